/*
 * Turns gauge operations into transfers on the Gauge's bus. Operations at the normal address
 * select it first, write a control subcommand and, where an answer is wanted, read it back through
 * the control command. confirm_control_status sets sealed and itEnabled, which the conditional
 * unseal and the flows consult later. The byte functions select nothing, so their caller must
 * already have chosen the address.
 */
#include "gauge.h"

#include "gauge_keys.h"
#include "gauge_registers.h"

#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

namespace {

// Numbers printed with an addressing failure, one per operation.
constexpr int kAtStatus = 67;
constexpr int kAtUnseal = 107;
constexpr int kAtSeal = 128;
constexpr int kAtItEnable = 139;
constexpr int kAtReset = 150;
constexpr int kAtDumpInfo = 167;

constexpr unsigned kUnsealGapMs = 2;

// The gauge answers words as signed 16-bit values; a failed read (-1) stays -1.
unsigned signed16(int word)
{
    // The int16_t step sign-extends before printing with %x: 0x8001 appears as ffff8001, while
    // 0x0520 appears as 520.
    return static_cast<unsigned>(static_cast<int>(static_cast<int16_t>(word)));
}

int bit(int value, uint8_t mask)
{
    return (value & mask) != 0 ? 1 : 0;
}

struct InfoItem {
    uint16_t subcommand;
    // Goes to printf with one unsigned argument, so it must hold exactly one matching conversion
    // such as %x.
    const char* format;
};

constexpr InfoItem kInfoItems[] = {
    {CTRL_DEVICE_TYPE, "DEVICE_TYPE: %x\n"},
    {CTRL_FW_VERSION, "FW_VERSION: %x\n"},
    {CTRL_HW_VERSION, "HW_VERSION: %x\n"},
    {CTRL_DF_VERSION, "DF_VERSION: %x\n"},
};

// The done text reports that the command was issued; its effect shows only in a later status read.
void controlAt(Gauge& g, int number, uint16_t subcommand, const char* done)
{
    gauge_select(g, kGaugeAddress, true, number);
    gauge_control(g, subcommand);
    printf("%s\n", done);
}

}  // namespace

void gauge_wait_ms(unsigned long ms)
{
    // tv_nsec must stay below one second, hence the split: 3000 gives 3 s and 0 ns, 250 gives 0 s
    // and 250000000 ns.
    struct timespec left = {static_cast<time_t>(ms / 1000), static_cast<long>(ms % 1000) * 1000000L};
    // When a signal interrupts the sleep, nanosleep stores the remaining time in left, so the next
    // turn sleeps only the rest.
    while (nanosleep(&left, &left) != 0 && errno == EINTR) {
    }
}

void gauge_select(Gauge& g, uint8_t address, bool force, int number)
{
    const int rc = g.bus.selectAddress(address, force);
    if (rc != 0) {
        printf("ioctl failed %d at %d\n", rc, number);
        exit(1);
    }
}

int gauge_control(Gauge& g, uint16_t subcommand)
{
    g.bus.writeWord(kCmdControl, subcommand);
    return g.bus.writeWord(kCmdControlHigh, subcommand);
}

void confirm_control_status(Gauge& g)
{
    gauge_select(g, kGaugeAddress, true, kAtStatus);
    // Has to precede the reads below, which fetch the answer to this subcommand.
    gauge_control(g, CTRL_CONTROL_STATUS);
    const int b0 = g.bus.readByte(kCmdControl);
    const int b1 = g.bus.readByte(kCmdControlHigh);
    // The word is only printed; the flags are decoded from the two byte reads.
    const int word = g.bus.readWord(kCmdControl);
    const int fas = bit(b1, kStatusFas);
    const int ss = bit(b1, kStatusSs);
    const int vok = bit(b0, kStatusVok);
    const int qen = bit(b0, kStatusQen);
    // Either flag alone counts as sealed: a high byte of 0x40 (FAS) or 0x20 (SS) gives 1, and 0x00
    // gives 0.
    g.sealed = (fas != 0 || ss != 0) ? 1 : 0;
    g.itEnabled = qen;
    printf("Control status: 0x%x\n", signed16(word));
    printf("Control status byte0= 0x%x, INITCOMP:%d HIBERNATE:%d SNOOZE:%d SLEEP:%d\n"
           " LDMD:%d RUP_DIS:%d VOK:%d QEN:%d\n",
           static_cast<unsigned>(b0), bit(b0, kStatusInitcomp), bit(b0, kStatusHibernate),
           bit(b0, kStatusSnooze), bit(b0, kStatusSleep), bit(b0, kStatusLdmd), bit(b0, kStatusRupDis), vok,
           qen);
    printf("Control status byte1= 0x%x, FAS:%d SS:%d\n CCA:%d BCA:%d OCVCMDCOMP:%d OCVFAIL:%d \n",
           static_cast<unsigned>(b1), fas, ss, bit(b1, kStatusCca), bit(b1, kStatusBca),
           bit(b1, kStatusOcvCmdComp), bit(b1, kStatusOcvFail));
    printf("confirm_control_status : gas_seale %d gas_itenable %d FAS:%d SS:%d VOK:%d QEN:%d \n ", g.sealed,
           g.itEnabled, fas, ss, vok, qen);
}

// Leaves g.sealed as it was; a new status read is needed to see whether the keys took effect.
void gauge_unseal(Gauge& g)
{
    gauge_select(g, kGaugeAddress, true, kAtUnseal);
    const uint16_t words[] = {gauge_keys::kUnsealKey[0], gauge_keys::kUnsealKey[1], gauge_keys::kFullAccessKey[0],
                              gauge_keys::kFullAccessKey[1]};
    // The words go out in array order, the unseal pair before the full-access pair. The gap falls
    // between words only, so four words mean three waits of 2 ms.
    for (size_t i = 0; i < sizeof words / sizeof words[0]; ++i) {
        if (i != 0) {
            gauge_wait_ms(kUnsealGapMs);
        }
        gauge_control(g, words[i]);
    }
    printf("Gasgauge Unsealed Key1\n");
}

void gauge_unseal_if_sealed(Gauge& g)
{
    // Relies on the last status read; before the first one sealed is 0 and no key is sent.
    if (g.sealed == 1) {
        gauge_unseal(g);
        gauge_wait_ms(50);
    }
}

void gauge_seal(Gauge& g)
{
    controlAt(g, kAtSeal, CTRL_SEAL, "Gasgauge Seal Key");
}

void gauge_it_enable(Gauge& g)
{
    controlAt(g, kAtItEnable, CTRL_IT_ENABLE, "Gasgauge IT enable");
}

void gauge_reset(Gauge& g)
{
    controlAt(g, kAtReset, CTRL_RESET, "Gasgauge Reset");
}

void gauge_dump_info(Gauge& g)
{
    gauge_select(g, kGaugeAddress, true, kAtDumpInfo);
    printf("===== DUMP INFO 0x%x =====\n", static_cast<unsigned>(kGaugeAddress));
    for (const InfoItem& item : kInfoItems) {
        // All the answers come back through the same command, so each subcommand must be written
        // right before its own read.
        gauge_control(g, item.subcommand);
        printf(item.format, signed16(g.bus.readWord(kCmdControl)));
    }
    printf("=====================\n");
}

void gauge_read_bytes(Gauge& g, uint8_t reg, unsigned count)
{
    for (unsigned i = 0; i < count; ++i) {
        const unsigned r = reg + i;
        // A failed read returns -1 and prints as ffffffff, which no byte value can produce.
        printf("i2c_read %02x value=%02x\n", r, static_cast<unsigned>(g.bus.readByte(static_cast<uint8_t>(r))));
    }
}

int gauge_write_byte(Gauge& g, uint8_t reg, uint8_t value)
{
    const int ret = g.bus.writeByte(reg, value);
    if (ret != 0) {
        printf("i2c_write %02x value=%02x ret=%d\n", reg, value, ret);
    }
    return ret;
}

int gauge_compare_byte(Gauge& g, uint8_t reg, uint8_t value)
{
    // readByte gives 0 to 255 or -1, so a failed read never equals value and counts as a mismatch.
    return g.bus.readByte(reg) == value ? 0 : -1;
}
