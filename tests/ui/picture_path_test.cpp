// Picture paths: the folder and the file name, joined once, never with "//".
#include "picture_path.h"

#include <gtest/gtest.h>

#include <string.h>

#include <string>

namespace {

// Checks picture paths made in two ways: picturePath joins the folder and a name in a constant
// expression, while picturePathf formats the name into the caller's buffer and returns 0, or -1
// with an empty string. The constants also feed a constexpr table and a static_assert, so part of
// the check is done by the compiler, and the run-time cases go through one table and one loop.
constexpr auto kSeparator = picturePath("separator.png");
constexpr auto kX = picturePath("x.png");
constexpr const char* kTable[] = {kSeparator, kX};
static_assert(sizeof kSeparator.text == sizeof "/usr/local/share/zol/image/separator.png");

TEST(PicturePath, MadeWhenCompiledItIsTheFolderAndTheName)
{
    EXPECT_STREQ("/usr/local/share/zol/image/separator.png", kSeparator);
    EXPECT_STREQ("/usr/local/share/zol/image/x.png", kTable[1]);
    EXPECT_STREQ("/usr/local/share/zol/image/button_standard_pressed.png",
                 static_cast<const char*>(picturePath("button_standard_pressed.png")));
    EXPECT_STREQ("/usr/local/share/zol/image/y.png", static_cast<const char*>(picturePath("//y.png")));
}

struct FormattedCase {
    const char* name;
    size_t size;
    const char* format;
    int number;
    int result;
    const char* path;
};

// Precision 0 prints no digits for the value 0, so "/%.0d/" gives a name of slashes alone and
// "%.0d" gives no name at all; both must fail.
const FormattedCase kFormatted[] = {
    {"numbered", 64, "keybattery_%02d.png", 7, 0, "/usr/local/share/zol/image/keybattery_07.png"},
    {"exactly fits", sizeof "/usr/local/share/zol/image/a_1.png", "a_%d.png", 1, 0,
     "/usr/local/share/zol/image/a_1.png"},
    {"one byte short", sizeof "/usr/local/share/zol/image/a_1.png" - 1, "a_%d.png", 1, -1, ""},
    {"only the folder fits", sizeof kPictureFolder, "a_%d.png", 1, -1, ""},
    {"not even the folder", 8, "a_%d.png", 1, -1, ""},
    {"a leading slash", 64, "//a_%d.png", 1, 0, "/usr/local/share/zol/image/a_1.png"},
    {"only slashes", 64, "/%.0d/", 0, -1, ""},
    {"an empty name", 64, "%.0d", 0, -1, ""},
};

TEST(PicturePath, MadeAtRunTimeItIsWholeOrEmpty)
{
    for (const FormattedCase& c : kFormatted) {
        char out[80];
        // The fill leaves no terminator anywhere, so the empty string expected after a failure has
        // to be written by picturePathf itself.
        memset(out, 'x', sizeof out);
        EXPECT_EQ(c.result, picturePathf(out, c.size, c.format, c.number)) << c.name;
        EXPECT_STREQ(c.path, out) << c.name;
        EXPECT_EQ(std::string::npos, std::string(out).find("//")) << c.name;
    }
    EXPECT_EQ(-1, picturePathf(nullptr, 64, "a.png"));
    // Size 0 leaves no room even for a terminator, so the byte must keep its value.
    char none[1] = {'x'};
    EXPECT_EQ(-1, picturePathf(none, 0, "a.png"));
    EXPECT_EQ('x', none[0]);
}

}  // namespace
