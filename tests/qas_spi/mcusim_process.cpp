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
    const std::string program = keytest::binDir() + "/mcusim";
    _pid = fork();
    if (_pid == 0) {
        setenv("KEY_ROOT", boardDir.c_str(), 1);
        execl(program.c_str(), "mcusim", "--script", scriptPath.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    const auto t0 = std::chrono::steady_clock::now();
    struct stat st;
    while (std::chrono::steady_clock::now() - t0 < std::chrono::seconds(10)) {
        if (stat((boardDir + "/dev/spidev1.0").c_str(), &st) == 0 && S_ISSOCK(st.st_mode)) {
            _serving = true;
            break;
        }
        int status = 0;
        if (waitpid(_pid, &status, WNOHANG) == _pid) {
            _pid = -1;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

McusimProcess::~McusimProcess()
{
    kill();
}

void McusimProcess::kill()
{
    if (_pid > 0) {
        ::kill(_pid, SIGKILL);
        waitpid(_pid, nullptr, 0);
        _pid = -1;
    }
}

int McusimProcess::terminate()
{
    if (_pid <= 0) {
        return -1;
    }
    ::kill(_pid, SIGTERM);
    int status = 0;
    const pid_t r = waitpid(_pid, &status, 0);
    _pid = -1;
    return r > 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string McusimProcess::log() const
{
    std::ifstream in(_board + "/var/log/mcusim.log");
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

}  // namespace linktest
