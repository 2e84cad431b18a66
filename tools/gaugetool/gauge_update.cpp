/*
 * Plays the firmware stream into the gauge and returns it to service. gauge_update_firmware
 * unseals where needed, enters update mode, passes tokens one by one to the parser that drives the
 * bus, and leaves update mode. Start and finish belong together, since they switch the selected
 * address.
 */
#include "gauge_update.h"

#include "dffs_stream.h"
#include "gauge_flows.h"
#include "gauge_registers.h"
#include "key_root.h"

#include <memory>
#include <stdio.h>

namespace {

constexpr int kAtStartSelect = 237;
constexpr int kAtStartUpdateAddress = 240;
constexpr int kAtFinishUpdateAddress = 247;
constexpr int kAtFinishSelect = 253;

struct FileCloser {
    void operator()(FILE* f) const { fclose(f); }
};
using FilePtr = std::unique_ptr<FILE, FileCloser>;

// Returns true when the stream ran to its end.
bool playStream(Gauge& g, FILE* stream)
{
    DffsReader reader{stream};
    DffsParser parser;
    DffsToken token;
    // stop is tested first, so no further token is taken after a failed write or compare.
    while (!parser.stop && dffs_next_token(reader, token) == 1) {
        dffs_parse_token(g, parser, token);
    }
    // A read error looks like the end of the stream to the token reader; the
    // rest of the firmware was never played.
    if (!parser.stop && ferror(stream) != 0) {
        printf("read file failed\n");
        return false;
    }
    return !parser.stop;
}

}  // namespace

void gauge_update_start(Gauge& g)
{
    printf("Gasgauge Firmware Update:Start\n");
    gauge_select(g, kGaugeAddress, true, kAtStartSelect);
    g.bus.writeWord(kCmdControl, CTRL_ENTER_UPDATE_MODE);
    // The stream's byte transfers do not select an address themselves, so they depend on this
    // selection.
    gauge_select(g, kUpdateAddress, false, kAtStartUpdateAddress);
}

void gauge_update_finish(Gauge& g)
{
    printf("Gasgauge Firmware Update:Finish\n");
    gauge_select(g, kUpdateAddress, true, kAtFinishUpdateAddress);
    g.bus.writeByte(kCmdControl, 0x0F);
    g.bus.writeByte(kCmdUpdateExit1, 0x0F);
    g.bus.writeByte(kCmdUpdateExit2, 0x00);
    gauge_wait_ms(250);
    gauge_select(g, kGaugeAddress, true, kAtFinishSelect);
}

int gauge_update_firmware(Gauge& g)
{
    const std::string path = keyroot::resolve(kFirmwareStream);
    // Opened before the gauge is touched, so a missing file returns 1 without entering update
    // mode.
    FilePtr stream(fopen(path.c_str(), "rb"));
    if (!stream) {
        printf("open file failed\n");
        return 1;
    }
    confirm_control_status(g);
    gauge_unseal_if_sealed(g);

    gauge_update_start(g);
    // The result is kept until the end, so a stopped stream still gets the finish, reset and seal
    // steps.
    const bool played = playStream(g, stream.get());
    gauge_update_finish(g);

    gauge_reset(g);
    gauge_wait_ms(3000);
    gauge_it_enable(g);
    gauge_wait_ms(50);
    gauge_seal(g);
    gauge_wait_ms(50);
    confirm_control_status(g);

    if (g.itEnabled == 0) {
        gauge_restore_it_enable(g);
        // The restore may have unsealed the gauge to enable tracking, so it is sealed again.
        gauge_seal(g);
    }
    if (!played) {
        printf("Gasgauge Firmware Update:Failed\n");
        return 1;
    }
    return 0;
}
