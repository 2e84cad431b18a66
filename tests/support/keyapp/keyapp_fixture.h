// The tests' start of keyapp as a person runs it: mcusim and keyapp as
// children on a fresh board, the frames the key sent read back from
// mcusim's log byte for byte.
#pragma once

#include "keyapp_process.h"
#include "mcu_simulator.h"
#include "mcusim_process.h"
#include "temp_board.h"
#include "vehicle_frames.h"

#include <gtest/gtest.h>

#include <stdint.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace keytest {

constexpr const char* kBacklight = "/sys/class/backlight/mxs-bl/brightness";
constexpr const char* kBattStatus = "/sys/class/power_supply/bq27500-0/status";
constexpr const char* kBattCapacity = "/sys/class/power_supply/bq27500-0/capacity";
constexpr const char* kBattSoh = "/sys/class/power_supply/bq27500-0/soh";
constexpr const char* kUsbOnline = "/sys/class/power_supply/usb/online";
constexpr const char* kPowerState = "/sys/power/state";
constexpr const char* kPswitchLock = "/sys/zol/pswitch_lock";
constexpr const char* kWatchdog = "/dev/watchdog";
// mcusim's answer to the key's connection check: the vehicle in range.
constexpr const char* kInRange = "on 0x85 reply 0x8A 1 00 05\n";
constexpr int kOnOffKey = 116;

// The frames the key sent, from mcusim's log ("rx <ms> <bytes...>"), a
// frame sent again after a hand-shake taken for failed folded into the
// first.
std::vector<mcusim::KeyFrame> loggedKeyFrames(const std::string& mcusimLog);
// Index of the first frame of id with exactly this payload at or after
// from; -1 if none.
int findFrame(const std::vector<mcusim::KeyFrame>& frames, uint16_t id, const std::vector<uint8_t>& payload,
              size_t from = 0);
// The frame the key must send, with the alive counter the key stamped: as
// mcusim logs it, each byte two hex digits.
std::string frameHex(uint8_t alive, uint16_t id, uint8_t type, const std::vector<uint8_t>& payload);

bool contains(const std::string& text, const std::string& part);
// True as soon as done() holds, polled every 20 ms up to timeoutMs.
bool waitFor(const std::function<bool()>& done, int timeoutMs = 20000);

class KeyappFixture : public ::testing::Test {
protected:
    void SetUp() override { board.write(kBacklight, "0\n"); }
    // A sanitizer build of keyapp reports into the board's keyapp.err.
    void TearDown() override;

    // Starts mcusim with script, then keyapp.
    void start(const std::string& script = kInRange);
    // start(), then waits for the run state.
    void startToRun(const std::string& script = kInRange);
    std::string frameLog() const { return board.read("/var/log/mcusim.log"); }
    std::vector<mcusim::KeyFrame> frames() const { return loggedKeyFrames(frameLog()); }
    // Waits until mcusim has logged the frames that done() looks for: the
    // key ends a frame a moment before mcusim logs it.
    bool waitFrames(const std::function<bool(const std::vector<mcusim::KeyFrame>&)>& done) const;
    // Expects the frame at index to be exactly id, type and payload.
    void expectFrame(const std::vector<mcusim::KeyFrame>& frames, int index, uint16_t id, uint8_t type,
                     const std::vector<uint8_t>& payload) const;
    // Sends one section's frame (vehicle_frames.h) through mcusim's control
    // socket. True once the info manager queued its change event; false
    // when the section equals the stored one (no event comes) or on
    // time-out.
    bool sendSection(const vehicle::Frame& frame, int timeoutMs = 20000) const;
    // What "/sys/power/state" holds; empty while the key never wrote it.
    std::string powerState() const;
    // A short press of the on/off key.
    void pressOnOff() const;

    TempBoard board;
    std::unique_ptr<linktest::McusimProcess> mcu;
    std::unique_ptr<KeyappProcess> key;
};

}  // namespace keytest
