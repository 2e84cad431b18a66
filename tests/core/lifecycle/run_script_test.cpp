// scripts/run as a new user calls it, on this build: it ends by itself after
// --for and leaves the screenshot asked for; with --window on a desktop (a
// virtual X server here) the key's window shows what the screenshot shows.
#include "picture.h"
#include "keyapp_process.h"
#include "program_start.h"
#include "temp_board.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace {

uint32_t bigEndian32(const unsigned char* p)
{
    return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | uint32_t{p[3]};
}

int lowestBit(uint32_t mask)
{
    int shift = 0;
    while (mask != 0 && (mask & 1u) == 0) {
        mask >>= 1;
        ++shift;
    }
    return shift;
}

// Reads a true-colour X window dump (xwd's file: a big-endian header, the
// window's name, the colour map, then the rows) as 0xRRGGBB pixels.
bool readXwd(const std::string& path, keytest::Picture& out)
{
    std::ifstream in(path, std::ios::binary);
    const std::vector<unsigned char> f((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (f.size() < 100) {
        return false;
    }
    auto field = [&](int i) { return bigEndian32(&f[static_cast<size_t>(i) * 4]); };
    const uint32_t headerSize = field(0);
    const uint32_t width = field(4), height = field(5), byteOrder = field(7), bitsPerPixel = field(11);
    const uint32_t bytesPerLine = field(12), redMask = field(14), greenMask = field(15), blueMask = field(16);
    const uint32_t colours = field(19);
    const size_t data = size_t{headerSize} + size_t{colours} * 12;
    if (bitsPerPixel != 32 || width == 0 || height == 0 || f.size() < data + size_t{bytesPerLine} * height) {
        return false;
    }
    out.width = static_cast<int>(width);
    out.height = static_cast<int>(height);
    out.pixels.clear();
    for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t x = 0; x < width; ++x) {
            const unsigned char* p = &f[data + size_t{y} * bytesPerLine + size_t{x} * 4];
            const uint32_t v = byteOrder == 0 ? uint32_t{p[3]} << 24 | uint32_t{p[2]} << 16 | uint32_t{p[1]} << 8 | p[0]
                                              : bigEndian32(p);
            const uint32_t r = (v & redMask) >> lowestBit(redMask);
            const uint32_t g = (v & greenMask) >> lowestBit(greenMask);
            const uint32_t b = (v & blueMask) >> lowestBit(blueMask);
            out.pixels.push_back(r << 16 | g << 8 | b);
        }
    }
    return true;
}

// The shell's program on cmd, started as tests start programs; see
// program_start.h.
keytest::ProgramSpec shell(const std::string& cmd)
{
    keytest::ProgramSpec spec;
    spec.program = "/bin/sh";
    spec.argv = {"sh", "-c", cmd};
    return spec;
}

// The shell's exit code on cmd, its output into out when given.
int runShell(const std::string& cmd, std::string* out = nullptr)
{
    return keytest::runProgram(shell(cmd), out);
}

bool fileHasText(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 && st.st_size > 0;
}

std::string firstLine(const std::string& path)
{
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    return line;
}

// An X server started with -displayfd, stopped with the test.
class XServer {
public:
    XServer(const std::string& command, const std::string& numberFile)
    {
        // A session of its own, apart from the test's terminal signals.
        const std::string cmd =
            "exec setsid " + command + " -displayfd 3 3>'" + numberFile + "' >/dev/null 2>&1";
        if (server_.start(shell(cmd)) != 0) {
            return;
        }
        for (int i = 0; i < 400 && !fileHasText(numberFile); ++i) {
            usleep(50 * 1000);
        }
        if (fileHasText(numberFile)) {
            display_ = ":" + firstLine(numberFile);
        }
    }
    ~XServer() { server_.stop(SIGTERM, -1); }
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;
    const std::string& display() const { return display_; }

private:
    keytest::Program server_;
    std::string display_;
};

TEST(RunScript, TheWindowOnADesktopWithoutGlxShowsWhatTheScreenshotShows)
{
    // A run folder of its own beside this build's programs.
    keytest::TempBoard scratch;
    const std::string build = scratch.path("/build");
    ASSERT_EQ(0, mkdir(build.c_str(), 0755));
    ASSERT_EQ(0, symlink(keytest::binDir().c_str(), (build + "/bin").c_str()));
    // The desktop, with its GLX configurations.
    XServer desktop("Xvfb -screen 0 640x480x24 -nolisten tcp", scratch.path("/desktop-display"));
    ASSERT_NE("", desktop.display()) << "Xvfb did not start";
    const std::string out = build + "/run-script-test.out";
    const std::string cmd = "DISPLAY=" + desktop.display() + " '" + KEY_SOURCE_DIR + "/scripts/run' --window --no-build --build '" +
                            build + "' --for 40 --shot 10 > '" + out + "' 2>&1";
    keytest::Program run;
    ASSERT_EQ(0, run.start(shell(cmd)));
    const std::string shot = build + "/run/screens/10.png";
    for (int i = 0; i < 600 && !fileHasText(shot); ++i) {
        usleep(50 * 1000);
    }
    // The window as the X server shows it, right after the key's own
    // screenshot.
    const std::string nested = ":" + firstLine(build + "/run/nested-display");
    const std::string dump = build + "/window.xwd";
    const int dumped = runShell("xwd -root -silent -display " + nested + " > '" + dump + "' 2>/dev/null");
    EXPECT_EQ(0, keytest::exitCode(run.wait())) << out;
    ASSERT_EQ(0, dumped) << "no X dump of " << nested;
    keytest::Picture headless;
    ASSERT_TRUE(keytest::readPng(shot, headless));
    keytest::Picture window;
    ASSERT_TRUE(readXwd(dump, window));
    ASSERT_EQ(240, window.width);
    ASSERT_EQ(320, window.height);
    const std::set<uint32_t> colours(window.pixels.begin(), window.pixels.end());
    EXPECT_GT(colours.size(), 2u) << "the key's screen, not one flat colour";
    // The lock screen stands still by then; an animated arrow may differ
    // by a few pixels between the two pictures.
    size_t same = 0;
    for (size_t i = 0; i < window.pixels.size(); ++i) {
        same += window.pixels[i] == (headless.pixels[i] & 0xFFFFFFu) ? 1 : 0;
    }
    EXPECT_GE(same * 100, window.pixels.size() * 95) << same << " of " << window.pixels.size() << " pixels agree";
    // The nested server ended with the run.
    EXPECT_NE(0, runShell("xwd -root -silent -display " + nested + " > /dev/null 2>&1"));
}

TEST(RunScript, RunsTheKeyForTheGivenTimeAndLeavesANonBlankScreenshot)
{
    const std::string build = keytest::binDir() + "/..";
    const std::string cmd = std::string("'") + KEY_SOURCE_DIR + "/scripts/run' --no-build --build '" + build +
                            "' --for 12 --shot 10 > '" + build + "/run-script-test.out' 2>&1";
    ASSERT_EQ(0, runShell(cmd));
    keytest::Picture shot;
    ASSERT_TRUE(keytest::readPng(build + "/run/screens/10.png", shot));
    EXPECT_EQ(240, shot.width);
    EXPECT_EQ(320, shot.height);
    const std::set<uint32_t> colours(shot.pixels.begin(), shot.pixels.end());
    EXPECT_GT(colours.size(), 2u) << "the status bar over the start screen, not one flat colour";
    keytest::Picture end;
    EXPECT_TRUE(keytest::readPng(build + "/run/screens/end.png", end));
}

TEST(RunScript, ABadOptionIsNamedAndNothingStarts)
{
    const std::string cmd = std::string("'") + KEY_SOURCE_DIR + "/scripts/run' --no-build --frobnicate 2>&1";
    std::string out;
    EXPECT_EQ(2, runShell(cmd, &out));
    EXPECT_EQ("scripts/run: unknown option: --frobnicate\n", out);
}

// A build folder of its own whose programs are this build's: its run folder
// does not meet the other runs'.
std::string ownBuild(const keytest::TempBoard& dir)
{
    const std::string build = dir.dir() + "/build";
    const bool made = mkdir(build.c_str(), 0755) == 0 && symlink(keytest::binDir().c_str(), (build + "/bin").c_str()) == 0;
    return made ? build : "";
}

// scripts/run's exit status and what it wrote.
int runScript(const std::string& args, std::string& out)
{
    const std::string cmd = std::string("'") + KEY_SOURCE_DIR + "/scripts/run' --no-build " + args + " 2>&1";
    const int code = runShell(cmd, &out);
    return code >= 0 && code < 128 ? code : -1;
}

TEST(RunScript, ABoardFileOutsideTheBoardIsNamedAndNothingStarts)
{
    keytest::TempBoard dir;
    const std::string build = ownBuild(dir);
    ASSERT_FALSE(build.empty());
    struct Case {
        const char* word;
        const char* line;
    };
    const Case cases[] = {
        {"/sys/class/power_supply/usb/online", "scripts/run: --board needs PATH=TEXT, not: /sys/class/power_supply/usb/online\n"},
        {"sys/power/state=mem", "scripts/run: --board: not a device path: sys/power/state\n"},
        {"/sys/../../etc/passwd=x", "scripts/run: --board: a path outside the board: /sys/../../etc/passwd\n"},
        {"/no/such/folder/file=1", "scripts/run: --board: the board has no folder for /no/such/folder/file\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        std::string out;
        EXPECT_EQ(2, runScript("--build '" + build + "' --for 5 --board '" + c.word + "'", out));
        EXPECT_EQ(c.line, out);
        EXPECT_TRUE(keytest::readText(build + "/run/keyapp.log").empty());
        EXPECT_TRUE(keytest::readText(build + "/run/mcusim.out").empty());
    }
}

TEST(RunScript, BoardFilesLaidBeforeTheStartPutTheKeyOnItsCharger)
{
    keytest::TempBoard dir;
    const std::string build = ownBuild(dir);
    ASSERT_FALSE(build.empty());
    std::string out;
    EXPECT_EQ(0, runScript("--build '" + build + "' --for 8 --board /sys/class/power_supply/bq27500-0/status=Charging "
                           "--board /sys/class/power_supply/usb/online=1",
                           out))
        << out;
    EXPECT_EQ("1\n", keytest::readText(build + "/run/board/sys/class/power_supply/usb/online"));
    const std::string log = keytest::readText(build + "/run/keyapp.log");
    EXPECT_NE(std::string::npos, log.find("onEnterRunCharging")) << log.substr(0, 2000);
}

// Ctrl-C while the MCU simulator's script waits (here for ten minutes) ends
// the run at once: the key and the simulator stop, and the run says so.
TEST(RunScript, CtrlCDuringALongWaitOfTheMcuScriptEndsTheRunAtOnce)
{
    keytest::TempBoard dir;
    const std::string build = ownBuild(dir);
    ASSERT_FALSE(build.empty());
    const std::string script = dir.dir() + "/long-wait.mcu";
    std::ofstream(script) << "wait 600000\nframe 0x7a 1 00\n";
    const std::string outPath = dir.dir() + "/run.out";
    const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    ASSERT_GE(out, 0);
    keytest::ProgramSpec spec;
    spec.program = std::string(KEY_SOURCE_DIR) + "/scripts/run";
    spec.argv = {"scripts/run", "--no-build", "--build", build, "--script", script};
    spec.stdoutFd = out;
    spec.stderrFd = out;
    keytest::Program run;
    ASSERT_EQ(0, run.start(spec));
    close(out);
    for (int i = 0; i < 600 && keytest::readText(outPath).find("keyapp runs on") == std::string::npos; ++i) {
        usleep(100 * 1000);
    }
    ASSERT_NE(std::string::npos, keytest::readText(outPath).find("keyapp runs on")) << keytest::readText(outPath);
    // The key well under way, the script in its wait.
    sleep(2);
    ASSERT_EQ(0, kill(run.pid(), SIGINT));
    // The key's own stop and the closing screenshot take seconds under
    // emulation; the simulator's wait would take ten minutes.
    const int status = run.wait(30000);
    ASSERT_NE(-1, status) << "scripts/run still runs 30 s after Ctrl-C\n" << keytest::readText(outPath);
    EXPECT_EQ(0, keytest::exitCode(status));
    const std::string said = keytest::readText(outPath);
    EXPECT_NE(std::string::npos, said.find("keyapp ran until stopped")) << said;
    EXPECT_EQ("", keytest::readText(build + "/run/mcusim.out"));
    EXPECT_EQ(std::string::npos, keytest::readText(build + "/run/mcusim.log").find("tx ")) << "the script went on";
}

}  // namespace
