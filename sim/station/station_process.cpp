/*
 * Runs one program for a board: start ends the previous program before launching the next, and the
 * destructor ends whatever is left, so a program does not outlive its StationProcess.
 */
#include "station_process.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

namespace simstation {

namespace {

constexpr int kGraceMs = 2000;

}  // namespace

StationProcess::~StationProcess()
{
    stop();
}

int StationProcess::start(const std::string& boardDir, const std::string& program,
                          const std::vector<std::string>& args, const std::string& outputFile)
{
    if (boardDir.empty() || boardDir[0] != '/' || program.empty()) {
        return EINVAL;
    }
    // Comes before the output file is opened, so a start that fails there has already ended the
    // previous program.
    stop();
    const int out = open(outputFile.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (out < 0) {
        return errno;
    }
    const int null = open("/dev/null", O_RDONLY | O_CLOEXEC);
    keytest::ProgramSpec spec;
    spec.program = program;
    spec.argv.push_back(program);
    spec.argv.insert(spec.argv.end(), args.begin(), args.end());
    spec.env = extraEnv_;
    spec.env.push_back("KEY_ROOT=" + boardDir);
    spec.stdinFd = null;
    spec.stdoutFd = out;
    spec.stderrFd = out;
    const int rc = program_.start(spec);
    // The station's own copies go whether or not the start worked, so repeated starts leave no
    // descriptors open.
    close(out);
    if (null >= 0) {
        close(null);
    }
    return rc;
}

void StationProcess::stop()
{
    program_.stop(SIGTERM, kGraceMs);
}

}  // namespace simstation
