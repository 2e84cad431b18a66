// The run-in rig: the key on the bench as the run-in line sees it. It
// starts the real burnin on a board with the DirectFB arguments the board's
// programs use, keeps the MCU simulator serving, and plays the boot: when a
// restart of the board ends burnin (a new "reboot" line in the board's
// command log) it starts burnin again; a power-off ends the run. The rig's
// own environment never carries the board's KEY_ROOT, so a restart of the
// board never ends the rig.
#pragma once

#include "station_process.h"

#include <stdint.h>

#include <string>
#include <utility>
#include <vector>

namespace simstation {

class RuninRig {
public:
    // binDir holds burnin and mcusim.
    RuninRig(std::string boardDir, std::string binDir);
    ~RuninRig();
    RuninRig(const RuninRig&) = delete;
    RuninRig& operator=(const RuninRig&) = delete;

    // Starts mcusim and waits until it serves. 0 or an errno.
    int startMcu(const std::vector<std::string>& args = {});
    StationProcess& mcu() { return mcu_; }
    // Starts burnin; its output is appended to "/var/log/burnin.out".
    int start();
    StationProcess& program() { return burnin_; }

    enum class State {
        Running,     // burnin runs
        Restarted,   // the board restarted and burnin was started again
        PoweredOff,  // burnin ended with 0 after recording the power-off
        Ended,       // burnin ended otherwise (see exitStatus)
    };
    // One look: restarts burnin after a board restart.
    State poll();
    // The power is cut and comes back: burnin and the board's other
    // programs end by SIGKILL at once, and the boot starts burnin again.
    int powerCut();
    // Polls until burnin powers off, ends, or timeoutMs passed (Running).
    // Restarts along the way are played and counted.
    State runUntilEnd(int timeoutMs);
    // Polls until text appears in burnin's output or timeoutMs passed.
    bool waitForOutput(const std::string& text, int timeoutMs);

    // Starts of burnin so far.
    int starts() const { return starts_; }
    int exitStatus() const { return burnin_.exitStatus(); }
    std::string output() const;
    // A file of the board, whole ("" when missing).
    std::string boardFile(const std::string& devicePath) const;
    // "reboot" lines of the board's command log.
    int restarts() const;
    // A file of the board as each restart left it (the contents at each
    // restart since the first call for that path).
    const std::vector<std::string>& restartFiles(const std::string& devicePath);

    // Runs keyinput of the bin folder with args on the board; its exit
    // status, or -1.
    int keyinput(const std::vector<std::string>& args);
    // A screenshot through the Print key: the composed screen as 0xRRGGBB,
    // row by row (240 x 320). False when none came within timeoutMs.
    bool screenshot(std::vector<uint32_t>& pixels, int timeoutMs = 10000);

    // A frame the key handed to mcusim: its id and payload.
    struct McuFrame {
        uint16_t id;
        std::vector<uint8_t> payload;
    };
    // Every frame of mcusim's log, acknowledgements (0x9A) left out.
    std::vector<McuFrame> mcuFrames() const;

    // Ends burnin, every other program of the board and mcusim.
    void stopAll();

private:
    std::string board_;
    std::string bin_;
    StationProcess burnin_;
    StationProcess mcu_;
    int starts_ = 0;
    int seenRestarts_ = 0;
    // Each file of the board at each restart: path, then one entry a restart.
    std::vector<std::pair<std::string, std::vector<std::string>>> atRestart_;
};

}  // namespace simstation
