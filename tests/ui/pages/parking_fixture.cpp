#include "parking_fixture.h"

#include "keyapp_process.h"
#include "mcu_control.h"
#include "page_dump.h"

#include <gtest/gtest.h>

#include <stdio.h>

namespace keytest {

namespace {

constexpr const char* kOutOfRangeAnswer = "on 0x85 reply 0x8A 1 00 04\n";

// The sections of the vehicle, in range or not.
std::vector<vehicle::Frame> vehicleSections(bool inRange)
{
    vehicle::Coding coding;
    coding.language = 2;
    coding.rcpFitted = 1;
    vehicle::Config config;
    config.vehicleType = kParkingVehicleType;
    vehicle::Connection connection;
    connection.inRange = inRange ? 1 : 0;
    return {vehicle::connection(connection), vehicle::coding(coding), vehicle::config(config)};
}

}  // namespace

vehicle::Frame parkingStatus(unsigned stConn, unsigned textId)
{
    vehicle::RcpStatus s;
    s.stConn = stConn;
    s.textId = textId;
    return vehicle::rcpStatus(s);
}

long logStampOf(const std::string& log, const std::string& text, size_t from)
{
    const size_t at = log.find(text, from);
    if (at == std::string::npos) {
        return -1;
    }
    const size_t line = log.rfind('\n', at);
    const size_t start = line == std::string::npos ? 0 : line + 1;
    int h = 0, m = 0, s = 0, ms = 0;
    if (sscanf(log.c_str() + start + 11, "%d:%d:%d.%d", &h, &m, &s, &ms) != 4) {
        return -1;
    }
    return ((h * 60L + m) * 60L + s) * 1000L + ms;
}

long msBetween(long earlier, long later)
{
    constexpr long kDayMs = 24L * 60 * 60 * 1000;
    if (earlier < 0 || later < 0) {
        return -1;
    }
    return (later - earlier + kDayMs) % kDayMs;
}

void ParkingFixture::toParkingMain(bool inRange)
{
    ASSERT_NO_FATAL_FAILURE(start(inRange ? kInRange : kOutOfRangeAnswer));
    ASSERT_NE(std::string::npos, key->waitLog("show lockScreen", 0, 40000)) << key->log();
    for (const vehicle::Frame& section : vehicleSections(inRange)) {
        ASSERT_TRUE(sendSection(section)) << std::hex << section.id;
    }
    ASSERT_NO_FATAL_FAILURE(swipeToParking());
}

void ParkingFixture::toParkingMainByScript(const std::string& script)
{
    // The script goes on once the key's link is up: a test's key starts
    // slower than the run script's, and frames before that are lost.
    ASSERT_NO_FATAL_FAILURE(start("expect 0x85 30000\n" + script));
    ASSERT_NE(std::string::npos, key->waitLog("show lockScreen", 0, 40000)) << key->log();
    // The script's configuration has arrived.
    ASSERT_NE(std::string::npos, key->waitLog("RKE rkecmp action = 20,")) << key->log();
    ASSERT_NO_FATAL_FAILURE(swipeToParking());
}

void ParkingFixture::swipeToParking()
{
    // Called on a fresh start only: the lock screen of its first minute. The
    // parking page is the fifth of this vehicle's strip.
    const size_t from = 0;
    ASSERT_TRUE(page::goToMainPage(board.dir(), [&](const std::string& args) { return key->input(args); }, 4, from,
                                   40000))
        << key->log().substr(key->log().size() > 6000 ? key->log().size() - 6000 : 0);
    ASSERT_NE(std::string::npos, key->waitLog("Hero5: parkingButton:enabled", from));
}

size_t ParkingFixture::openDetail()
{
    const size_t from = key->log().size();
    // A tap on a main page counts when it lifts within 200 ms: on a busy
    // machine one may come late, and a second tap is needed.
    for (int tap = 0; tap < 3; ++tap) {
        EXPECT_EQ(0, key->input("tap 120 167"));
        const size_t entered = key->waitLog("Try to enter hero 14", from, 5000);
        if (entered != std::string::npos) {
            return key->waitLog("[rcp_pages.cpp]", entered);
        }
    }
    return std::string::npos;
}

size_t ParkingFixture::waitState(int stConn, size_t from)
{
    char line[64];
    snprintf(line, sizeof line, "Next State will be: 0x%02x", stConn);
    return key->waitLog(line, from);
}

size_t ParkingFixture::waitMain(size_t from, int timeoutMs)
{
    return key->waitLog("Try to enter hero 4", from, timeoutMs);
}

std::vector<std::string> ParkingFixture::buttonCodes()
{
    return keyFrames(frameLog(), 0xF5);
}

size_t ParkingFixture::keepSending(const vehicle::Frame& status, const std::string& text, size_t from, int rounds)
{
    std::string line = status.line();
    line.pop_back();
    for (int i = 0; i < rounds; ++i) {
        const size_t at = key->waitLog(text, from, 4000);
        if (at != std::string::npos) {
            return at;
        }
        std::string reply;
        mcusim::controlRequest(board.path("/run/mcusim.ctl"), line, reply);
    }
    return key->waitLog(text, from, 4000);
}

}  // namespace keytest
