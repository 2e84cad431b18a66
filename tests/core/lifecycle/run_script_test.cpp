// scripts/run as a new user calls it, on this build: it ends by itself after
// --for and leaves the screenshot asked for.
#include "picture.h"
#include "keyapp_process.h"
#include "temp_board.h"

#include <gtest/gtest.h>

#include <stdio.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <set>
#include <string>
#include <vector>

namespace {

TEST(RunScript, RunsTheKeyForTheGivenTimeAndLeavesANonBlankScreenshot)
{
    const std::string build = keytest::binDir() + "/..";
    const std::string cmd = std::string("'") + KEY_SOURCE_DIR + "/scripts/run' --no-build --build '" + build +
                            "' --for 12 --shot 10 > '" + build + "/run-script-test.out' 2>&1";
    const int status = system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(0, WEXITSTATUS(status));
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
    FILE* p = popen(cmd.c_str(), "r");
    ASSERT_NE(nullptr, p);
    char buf[256] = {};
    const size_t n = fread(buf, 1, sizeof buf - 1, p);
    const int status = pclose(p);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(2, WEXITSTATUS(status));
    EXPECT_EQ("scripts/run: unknown option: --frobnicate\n", std::string(buf, n));
}

// A build folder of its own whose programs are this build's: its run folder
// does not meet the other runs'.
std::string ownBuild(const keytest::TempBoard& dir)
{
    const std::string build = dir.dir() + "/build";
    const std::string cmd = "mkdir -p '" + build + "' && ln -s '" + keytest::binDir() + "' '" + build + "/bin'";
    return system(cmd.c_str()) == 0 ? build : "";
}

// scripts/run's exit status and what it wrote.
int runScript(const std::string& args, std::string& out)
{
    const std::string cmd = std::string("'") + KEY_SOURCE_DIR + "/scripts/run' --no-build " + args + " 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    if (p == nullptr) {
        return -1;
    }
    char buf[512];
    size_t n = 0;
    out.clear();
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) {
        out.append(buf, n);
    }
    const int status = pclose(p);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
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

}  // namespace
