/*
 * Runs the real gaugetool as a child process against a simulated gauge and collects what it
 * printed. start() launches it with KEY_ROOT set to the rig's own board and its output going to a
 * file there; finish() waits for the exit and then reads that file, so it needs a start() before
 * it. The helpers at the end pick control words or a stretch of lines out of the gauge's
 * transcript.
 */
#include "gauge_rig.h"

#include <gtest/gtest.h>

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

namespace gaugetest {

namespace {

constexpr const char* kOutput = "/tmp/gaugetool.out";

}  // namespace

std::string toolPath()
{
    return keytest::binDir() + "/gaugetool";
}

GaugeRig::GaugeRig(bool serve)
{
    if (serve) {
        // EXPECT and not ASSERT, because a fatal assertion returns from the function, which a
        // constructor does not allow.
        EXPECT_EQ(0, server.start(board.path("/dev/i2c-1")));
    }
}

GaugeRig::~GaugeRig()
{
    // The tool goes first, so it is not left running against a bus whose server has stopped.
    tool_.kill();
    server.stop();
}

int spawnOnBoard(keytest::Program& child, const std::string& boardDir, const std::string& program,
                 const std::vector<std::string>& args, const std::string& outPath)
{
    if (boardDir.empty()) {
        ADD_FAILURE() << "no board";
        return EINVAL;
    }
    // O_TRUNC drops an earlier run's output, and O_CLOEXEC keeps the descriptor out of other
    // children started meanwhile.
    const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (out < 0) {
        ADD_FAILURE() << outPath << ": " << strerror(errno);
        return errno;
    }
    keytest::ProgramSpec spec;
    spec.program = program;
    spec.argv.push_back(program);
    spec.argv.insert(spec.argv.end(), args.begin(), args.end());
    // The child's board, never the host: KEY_ROOT is replaced, not inherited.
    spec.env = {"KEY_ROOT=" + boardDir};
    spec.stdoutFd = out;
    const int rc = child.start(spec);
    close(out);
    if (rc != 0) {
        ADD_FAILURE() << program << ": " << strerror(rc);
    }
    return rc;
}

int waitExit(keytest::Program& child)
{
    return keytest::exitCode(child.wait());
}

void GaugeRig::start(const std::vector<std::string>& args)
{
    ASSERT_EQ(-1, tool_.pid()) << "tool already running";
    spawnOnBoard(tool_, board.dir(), toolPath(), args, board.path(kOutput));
}

ToolRun GaugeRig::finish()
{
    ToolRun r;
    if (tool_.pid() <= 0) {
        ADD_FAILURE() << "tool not started";
        // The result keeps status -1 and empty output, which no finished run reports as its
        // status.
        return r;
    }
    r.status = waitExit(tool_);
    r.out = board.read(kOutput);
    return r;
}

ToolRun GaugeRig::run(const std::vector<std::string>& args)
{
    start(args);
    return finish();
}

RigSet::~RigSet()
{
    // Pops from the back because the vector's own destructor promises no order.
    while (!rigs_.empty()) {
        rigs_.pop_back();
    }
}

GaugeRig& RigSet::add(bool serve)
{
    // Held by pointer, so references handed out earlier stay valid when the vector grows.
    rigs_.push_back(std::make_unique<GaugeRig>(serve));
    return *rigs_.back();
}

// Only writes to command 00 match, so a control word sent to both 00 and 01 is counted once.
std::vector<unsigned> controlWords(const std::vector<std::string>& transfers)
{
    std::vector<unsigned> words;
    for (const std::string& t : transfers) {
        // "w 55 00 0f00 0": a word has four digits, a byte two.
        if (t.compare(0, 8, "w 55 00 ") == 0 && t.size() > 13 && t[12] == ' ') {
            words.push_back(static_cast<unsigned>(strtoul(t.substr(8, 4).c_str(), nullptr, 16)));
        }
    }
    return words;
}

std::vector<std::string> between(const std::vector<std::string>& transfers, const std::string& from,
                                 const std::string& to)
{
    std::vector<std::string> out;
    bool inside = false;
    for (const std::string& t : transfers) {
        if (!inside) {
            // The opening line only flips the flag. If `from` and `to` are equal, the next such
            // line closes the stretch; if `to` never comes, the rest is returned.
            inside = t == from;
            continue;
        }
        if (t == to) {
            break;
        }
        out.push_back(t);
    }
    return out;
}

}  // namespace gaugetest
