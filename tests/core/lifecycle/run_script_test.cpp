// scripts/run as a new user calls it, on this build: it ends by itself after
// --for and leaves the screenshot asked for.
#include "temp_board.h"

#include <gtest/gtest.h>

#include <png.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <set>
#include <string>
#include <vector>

namespace {

struct Picture {
    unsigned width = 0;
    unsigned height = 0;
    std::vector<uint8_t> rgba;
};

bool readPng(const std::string& path, Picture& out)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_file(&image, path.c_str()) == 0) {
        return false;
    }
    image.format = PNG_FORMAT_RGBA;
    out.width = image.width;
    out.height = image.height;
    out.rgba.resize(PNG_IMAGE_SIZE(image));
    return png_image_finish_read(&image, nullptr, out.rgba.data(), 0, nullptr) != 0;
}

TEST(RunScript, RunsTheKeyForTheGivenTimeAndLeavesANonBlankScreenshot)
{
    const std::string build = keytest::binDir() + "/..";
    const std::string cmd = std::string("'") + KEY_SOURCE_DIR + "/scripts/run' --no-build --build '" + build +
                            "' --for 12 --shot 10 > '" + build + "/run-script-test.out' 2>&1";
    const int status = system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(0, WEXITSTATUS(status));
    Picture shot;
    ASSERT_TRUE(readPng(build + "/run/screens/10.png", shot));
    EXPECT_EQ(240u, shot.width);
    EXPECT_EQ(320u, shot.height);
    std::set<uint32_t> colours;
    for (size_t i = 0; i + 3 < shot.rgba.size(); i += 4) {
        colours.insert(static_cast<uint32_t>(shot.rgba[i] << 16 | shot.rgba[i + 1] << 8 | shot.rgba[i + 2]));
    }
    EXPECT_GT(colours.size(), 2u) << "the status bar over the start screen, not one flat colour";
    Picture end;
    EXPECT_TRUE(readPng(build + "/run/screens/end.png", end));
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
