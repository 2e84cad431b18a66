// The info manager as keyapp runs it, on the test's simulated board: the
// MCU link on the real OS adaptation against the MCU simulator (in this
// process, or mcusim as its own process), the toolkit's loop pumped by a UI
// thread of its own, the recording stand-in of the UI's services, and the
// info manager itself once the test calls initInfoManager().
//
// The info manager lives for the process: a scenario that needs a fresh
// record starts the rig in a fresh process (imtest::inFreshProcess).
#pragma once

#include "mcu_simulator.h"
#include "program_start.h"

#include <pthread.h>
#include <stdint.h>

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace keytest {

class InfoManagerRig {
public:
    struct Options {
        // Open the toolkit headless and pump a window's loop, as the UI
        // thread pumps the main window's; else pump the time-out queue only.
        bool toolkit = false;
        // Play the MCU with the mcusim program instead of in this process.
        bool mcusimProcess = false;
        // The script mcusim runs (mcusim_main's script lines).
        std::string script;
    };

    InfoManagerRig();
    explicit InfoManagerRig(const Options& options);
    ~InfoManagerRig();
    InfoManagerRig(const InfoManagerRig&) = delete;
    InfoManagerRig& operator=(const InfoManagerRig&) = delete;

    // Starts the simulator, the link and the UI thread. False on failure.
    bool start();
    void stop();

    // The in-process simulator (not with mcusimProcess).
    mcusim::McuSimulator& mcu() { return *mcu_; }
    pthread_t uiThread() const { return uiThread_; }

    // A data frame from the MCU. 0 or an errno.
    int send(uint16_t id, const std::vector<uint8_t>& payload);

    // Payloads of the frames the key sent with this id, oldest first.
    std::vector<std::vector<uint8_t>> sent(uint16_t id);
    // The same, with a frame the key sent again after a hand-shake it took
    // for failed (a poll answered late on a busy machine) counted once.
    std::vector<std::vector<uint8_t>> sentWithoutRetries(uint16_t id);
    bool waitForSent(uint16_t id, const std::vector<uint8_t>& payload, int timeoutMs = 3000);
    size_t countSent(uint16_t id, const std::vector<uint8_t>& payload);
    void clearSent();

    static bool waitUntil(const std::function<bool()>& done, int timeoutMs = 3000);

private:
    void pump();

    Options options_;
    std::unique_ptr<mcusim::McuSimulator> mcu_;
    keytest::Program mcusim_;
    std::string controlPath_;
    bool linkUp_ = false;
    std::thread ui_;
    pthread_t uiThread_{};
    std::atomic<bool> pumping_{false};
    void* window_ = nullptr;
};

}  // namespace keytest
