// scripts/run as a new user calls it, on this build: it ends by itself after
// --for and leaves the screenshot asked for.
#include "picture.h"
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

}  // namespace
