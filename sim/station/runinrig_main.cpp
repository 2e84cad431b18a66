// runinrig: runs burnin on a simulated board as the run-in line would.
//
//   runinrig [--no-mcu] [--mcu-script FILE] <board folder>
//
// The board is laid beforehand (mkboard). mcusim serves the MCU's side
// unless --no-mcu; burnin is started again after every restart of the
// board; the rig stops when burnin powers off or ends, or on Ctrl-C, and
// then ends the board's programs. burnin's output is in
// <board>/var/log/burnin.out.
#include "runin_rig.h"

#include <limits.h>
#include <signal.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

#include <atomic>
#include <string>

namespace {

std::atomic<bool> g_stop{false};

void onSignal(int)
{
    g_stop.store(true);
}

std::string ownFolder()
{
    char path[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0) {
        return ".";
    }
    path[n] = '\0';
    std::string p(path);
    return p.substr(0, p.rfind('/'));
}

int usage()
{
    fprintf(stderr, "usage: runinrig [--no-mcu] [--mcu-script FILE] <board folder>\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
    bool withMcu = true;
    std::string script;
    std::string board;
    for (int i = 1; i < argc; ++i) {
        if (strcmp(argv[i], "--no-mcu") == 0) {
            withMcu = false;
        } else if (strcmp(argv[i], "--mcu-script") == 0 && i + 1 < argc) {
            script = argv[++i];
        } else if (argv[i][0] == '/' && board.empty()) {
            board = argv[i];
        } else {
            return usage();
        }
    }
    if (board.empty()) {
        return usage();
    }
    if (getenv("KEY_ROOT") != nullptr) {
        // A restart of the board would end the rig itself.
        fprintf(stderr, "runinrig: unset KEY_ROOT first\n");
        return 2;
    }
    signal(SIGINT, onSignal);
    signal(SIGTERM, onSignal);
    simstation::RuninRig rig(board, ownFolder());
    if (withMcu) {
        std::vector<std::string> args;
        if (!script.empty()) {
            args = {"--script", script};
        }
        if (int rc = rig.startMcu(args)) {
            fprintf(stderr, "runinrig: mcusim: %s\n", strerror(rc));
            return 1;
        }
    }
    if (int rc = rig.start()) {
        fprintf(stderr, "runinrig: burnin: %s\n", strerror(rc));
        return 1;
    }
    int result = 0;
    while (!g_stop.load()) {
        const simstation::RuninRig::State s = rig.runUntilEnd(200);
        if (s == simstation::RuninRig::State::PoweredOff) {
            printf("runinrig: powered off after %d start(s)\n", rig.starts());
            break;
        }
        if (s == simstation::RuninRig::State::Ended) {
            printf("runinrig: burnin ended (status 0x%x) after %d start(s)\n", rig.exitStatus(), rig.starts());
            result = 1;
            break;
        }
    }
    rig.stopAll();
    return result;
}
