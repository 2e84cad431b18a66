/*
 * Runs the simulator as a child process on a board directory. The constructor writes the script,
 * starts the program and polls until its SPI socket appears, the process ends or ten seconds pass;
 * callers check serving() before using the link.
 */
#include "mcusim_process.h"

#include "temp_board.h"

#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

namespace linktest {

McusimProcess::McusimProcess(const std::string& boardDir, const std::string& script) : _board(boardDir)
{
    const std::string scriptPath = boardDir + "/tmp/mcusim.script";
    std::ofstream(scriptPath) << script;
    keytest::ProgramSpec spec;
    spec.program = keytest::binDir() + "/mcusim";
    spec.argv = {"mcusim", "--script", scriptPath};
    spec.env = {"KEY_ROOT=" + boardDir};
    if (_program.start(spec) != 0) {
        return;
    }
    const auto t0 = std::chrono::steady_clock::now();
    struct stat st;
    while (std::chrono::steady_clock::now() - t0 < std::chrono::seconds(10)) {
        // A socket left behind by kill() also passes, so after a restart this alone does not prove
        // that the new process serves.
        if (stat((boardDir + "/dev/spidev1.0").c_str(), &st) == 0 && S_ISSOCK(st.st_mode)) {
            _serving = true;
            break;
        }
        if (!_program.running()) {
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

McusimProcess::~McusimProcess() = default;

void McusimProcess::kill()
{
    _program.kill();
}

int McusimProcess::terminate(int sig)
{
    if (_program.pid() <= 0) {
        return -1;
    }
    const int status = _program.stop(sig, -1);
    // Death by a signal also gives -1; only a normal exit yields its status.
    return status != -1 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string McusimProcess::log() const
{
    std::ifstream in(_board + "/var/log/mcusim.log");
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

}  // namespace linktest
