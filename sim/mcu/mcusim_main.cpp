// mcusim: the MCU of the key's SPI link on a simulated board, as a process
// of its own. It serves "$KEY_ROOT/dev/spidev1.0", runs a script of frames
// and faults, takes requests on a control socket, and writes every frame the
// key hands over to a log:
//
//   mcusim [--board DIR] [--script FILE] [--log FILE] [--control SOCKET]
//
// The board defaults to $KEY_ROOT; without either, mcusim refuses to run.
// The log defaults to $board/var/log/mcusim.log, one line a frame:
// "rx <ms since start> <hex bytes>" from the key, "tx ..." for scripted
// frames, "ctl <request> -> <reply>" for the control socket. The control
// socket (mcu_control.h) defaults to $board/run/mcusim.ctl and is up before
// the SPI node is. It serves until SIGTERM or SIGINT, and ends within
// milliseconds of either, also in the middle of a script's wait.
#include "mcu_control.h"
#include "mcu_script.h"
#include "mcu_simulator.h"

#include <errno.h>
#include <pthread.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>

namespace {

int usage()
{
    fprintf(stderr, "usage: mcusim [--board DIR] [--script FILE] [--log FILE] [--control SOCKET]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
    std::string board;
    std::string scriptPath;
    std::string logPath;
    std::string controlPath;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (i + 1 >= argc) {
            return usage();
        }
        if (a == "--board") {
            board = argv[++i];
        } else if (a == "--script") {
            scriptPath = argv[++i];
        } else if (a == "--log") {
            logPath = argv[++i];
        } else if (a == "--control") {
            controlPath = argv[++i];
        } else {
            return usage();
        }
    }
    if (board.empty()) {
        const char* root = getenv("KEY_ROOT");
        if (root == nullptr || root[0] == '\0') {
            fprintf(stderr, "mcusim: no board (set KEY_ROOT or pass --board)\n");
            return 2;
        }
        board = root;
    }
    while (board.size() > 1 && board.back() == '/') {
        board.pop_back();
    }
    if (logPath.empty()) {
        logPath = board + "/var/log/mcusim.log";
    }
    if (controlPath.empty()) {
        mkdir((board + "/run").c_str(), 0755);
        controlPath = board + "/run/mcusim.ctl";
    }

    std::vector<mcusim::ScriptLine> script;
    if (!scriptPath.empty()) {
        std::ifstream in(scriptPath);
        if (!in) {
            fprintf(stderr, "mcusim: cannot read %s\n", scriptPath.c_str());
            return 1;
        }
        std::stringstream text;
        text << in.rdbuf();
        std::vector<std::string> errors;
        script = mcusim::parseScript(text.str(), errors);
        if (!errors.empty()) {
            for (const std::string& e : errors) {
                fprintf(stderr, "mcusim: %s: %s\n", scriptPath.c_str(), e.c_str());
            }
            return 1;
        }
    }

    FILE* log = fopen(logPath.c_str(), "a");
    if (log == nullptr) {
        fprintf(stderr, "mcusim: cannot open %s: %s\n", logPath.c_str(), strerror(errno));
        return 1;
    }
    std::mutex logMutex;
    const int64_t startNs = mcusim::monotonicNs();
    auto logLine = [&](const char* dir, const std::vector<uint8_t>& bytes, int64_t atNs) {
        std::lock_guard<std::mutex> lock(logMutex);
        fprintf(log, "%s %lld %s\n", dir, static_cast<long long>((atNs - startNs) / 1000000),
                mcusim::toHex(bytes).c_str());
        fflush(log);
    };

    // The stop: SIGTERM and SIGINT are blocked in every thread (the mask is
    // set before the first one starts) and taken by one thread of their own,
    // which marks the stop and cancels the simulator's waits, so that a
    // script line waiting (wait, expect, a frame waiting for the key) returns
    // at once and the script ends there. A signal before that thread runs
    // stays pending until it does.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGINT);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    signal(SIGPIPE, SIG_IGN);

    mcusim::McuSimulator mcu(board);
    mcu.setFrameObserver([&](const mcusim::KeyFrame& f) { logLine("rx", f.bytes, f.atNs); });
    mcusim::ControlServer control(mcu, controlPath);
    control.setObserver([&](const std::string& request, const std::string& reply) {
        std::string firstLine = reply.substr(0, reply.find('\n'));
        std::lock_guard<std::mutex> lock(logMutex);
        fprintf(log, "ctl %lld %s -> %s\n", static_cast<long long>((mcusim::monotonicNs() - startNs) / 1000000),
                request.c_str(), firstLine.c_str());
        fflush(log);
    });
    int rc = control.start();
    if (rc != 0) {
        fprintf(stderr, "mcusim: cannot serve %s: %s\n", controlPath.c_str(), strerror(rc));
        fclose(log);
        return 1;
    }
    rc = mcu.start();
    if (rc != 0) {
        fprintf(stderr, "mcusim: cannot serve %s/dev/spidev1.0: %s\n", board.c_str(), strerror(rc));
        control.stop();
        fclose(log);
        return 1;
    }

    std::atomic<bool> stopping{false};
    std::thread signals([&] {
        int sig = 0;
        while (sigwait(&stopSignals, &sig) != 0) {
        }
        stopping = true;
        mcu.cancelWaits();
    });

    int status = 0;
    for (const mcusim::ScriptLine& line : script) {
        const int r = mcusim::runScriptLine(mcu, line);
        // A line the stop cut short is no error, and sent nothing.
        if (stopping && r != 0) {
            break;
        }
        if (line.words[0] == "frame" || line.words[0] == "raw") {
            std::string joined;
            for (size_t i = 1; i < line.words.size(); ++i) {
                joined += (i > 1 ? " " : "") + line.words[i];
            }
            std::lock_guard<std::mutex> lock(logMutex);
            fprintf(log, "tx %lld %s %s\n", static_cast<long long>((mcusim::monotonicNs() - startNs) / 1000000),
                    line.words[0].c_str(), joined.c_str());
            fflush(log);
        }
        if (stopping) {
            break;
        }
        if (r != 0) {
            fprintf(stderr, "mcusim: line %d: %s\n", line.number, strerror(r));
            std::lock_guard<std::mutex> lock(logMutex);
            fprintf(log, "error line %d: %s\n", line.number, strerror(r));
            fflush(log);
            status = 1;
        }
    }
    signals.join();
    control.stop();
    mcu.stop();
    for (const std::string& e : mcu.protocolErrors()) {
        std::lock_guard<std::mutex> lock(logMutex);
        fprintf(log, "protocol %s\n", e.c_str());
    }
    fclose(log);
    return status;
}
