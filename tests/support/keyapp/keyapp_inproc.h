// keyapp brought up inside the test's own process, as its main brings it
// up: startUpSystem (logging, crash handler, thread runner, lifecycle
// thread), the main thread's supervisor (check_threads) on a thread of its
// own, the lifecycle walking PowerOff -> StartUp -> StartUpMain -> RunMain
// and the UI's real bring-up on the way. The MCU is played in this process
// (mcu(); the frames the key sent are logged in the board's
// /var/log/mcusim.log as the mcusim program logs them, for keyFrames() of
// keyapp_process.h), and the key's log goes to the board's /tmp/keyapp.log
// with keyapp's usual levels.
//
// The pages are a link choice: keytest_keyapp_inproc links the recording
// pages (recording_pages.h) for the UI framework's tests,
// keytest_keyapp_pages keyapp's own pages (uipages) for the pages' tests.
//
// How to use it (the test program links one of the two):
//
//   #include "keyapp_inproc.h"
//   TEST(Thing, Does)
//   {
//       ASSERT_TRUE(keytest::keyapp::start());       // waits for RunMain
//       ASSERT_TRUE(keytest::uicore::onUi([] { ... }));  // on the UI thread
//       keytest::ui::touch(getMainWindow(), ...);     // input, ui_harness.h
//       keytest::ui::pixel(x, y);                     // the screen
//       keytest::keyapp::waitLog("some line");        // the key's log
//   }
//
// One bring-up per process: the lifecycle cannot be taken down and started
// again. ctest runs every test of a program in a process of its own, each on
// a fresh board (test_main), and so does the program itself when it is run
// with more than one test (test_alone.h); a second start() in the same
// process returns what the first one did. As in keyapp, whose main never returns, the
// threads run to the end: after the last test the process ends before its
// statics are destroyed.
//
// A case that ends the process (power-off: the recorded reboot exits) runs
// in a child: inChild() forks before anything is started in this process,
// the body calls start() there, and the test reads the wait status and the
// board afterwards.
#pragma once

#include "mcu_simulator.h"
#include "vehicle_frames.h"

#include <stdint.h>

#include <functional>
#include <string>
#include <vector>

namespace keytest {
namespace keyapp {

struct Start {
    // The MCU answers the key's connection request: the vehicle is in range.
    bool inRange = true;
    // Further answers of the MCU to the key's frames.
    std::vector<mcusim::ReplyRule> replies;
    // Keep the key awake: the inactivity timer set to an hour once the UI
    // runs, so no suspend comes between a test's steps. Off, the key
    // suspends after 15 s without input as it does on the device.
    bool keepAwake = true;
    // Also wait until the pre-creation thread has built every page.
    bool waitAllBuilt = true;
};

// Brings keyapp up on the process's board and waits for RunMain (and the
// pages). False when a step failed or did not come within timeoutMs.
bool start(const Start& how = Start{}, int timeoutMs = 60000);
bool started();
// Sets the inactivity timer to an hour again, as start() does. The lock
// screen sets its own time-outs when it comes and goes (30 s once left), so
// a test that unlocks and then takes longer calls this after the unlock.
void keepAwake();

// The MCU at the other end of the link (after start()).
mcusim::McuSimulator& mcu();

// The parking codes (the first byte of each 0xF5 frame) the MCU received so
// far, retries included, in the order they came.
std::vector<uint8_t> parkingCodes();
// Waits until code is among the parking codes from index from on. False
// when it did not come within timeoutMs.
bool waitParkingCode(uint8_t code, size_t from = 0, int timeoutMs = 20000);

// Sends one section's frame (vehicle_frames.h) from the in-process MCU.
// True once the info manager queued its change event and the UI thread
// delivered it to every listener; false when the section equals the stored
// one (no event comes) or on time-out.
bool sendSection(const vehicle::Frame& frame, int timeoutMs = 20000);

// One line of mcusim's script run by the in-process MCU (a reply rule of
// vehicle::reply() or vehicle::noReply(), with or without its newline);
// false when the line is not understood or fails.
bool mcuLine(const std::string& line);

// The board folder, and a path on it.
std::string board();
std::string boardPath(const std::string& devicePath);

// The key's log so far.
std::string log();
// Waits until the log holds text at or after the byte offset from; returns
// the offset just after it, or std::string::npos.
size_t waitLog(const std::string& text, size_t from = 0, int timeoutMs = 20000);
// The lifecycle state the log last reported a change to, -1 before any.
int lifecycleState();
// Waits until the lifecycle has changed to state after the log offset from;
// returns the offset after that line, or std::string::npos.
size_t waitLifecycle(int state, size_t from = 0, int timeoutMs = 30000);

// A board attribute turned into a FIFO whose buffer is full: the key's next
// write to it blocks (the lifecycle thread stays in that step) until
// release() empties the buffer. The file comes back as an empty file on
// destruction.
class BlockedNode {
public:
    explicit BlockedNode(const std::string& devicePath);
    ~BlockedNode();
    BlockedNode(const BlockedNode&) = delete;
    BlockedNode& operator=(const BlockedNode&) = delete;

    bool ok() const { return fd_ >= 0; }
    // Empties the buffer: the blocked write goes through, and so does every
    // later one while the buffer has room.
    void release();
    // What the key wrote since release(), without waiting.
    std::string written();

private:
    std::string path_;
    int fd_ = -1;
    std::string got_;
};

// Runs body in a forked child and waits for it; its wait status, or -1 on
// time-out (the child is killed). The child ends with 1 when a check failed
// in it, else 0 when body returns. Only before start() in this process.
int inChild(const std::function<void()>& body, int timeoutMs = 60000);

}  // namespace keyapp
}  // namespace keytest
