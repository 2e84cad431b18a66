// The firmware version readers over the board's version files.
#include "fw_version.h"
#include "temp_board.h"

#include <gtest/gtest.h>

#include <stdio.h>
#include <string.h>

#include <string>

namespace {

using Reader = void (*)(char*);

struct VersionCase {
    const char* name;
    Reader read;
    const char* path;
    const char* missing;
};

const VersionCase kCases[] = {
    {"key", getFwVersion, "/etc/fw_version", "Unknown Version"},
    {"new key", getNewFwVersion, "/fwtmp/newzolfw_ver", "Unknown Version"},
    {"mcu", getMcuFwVersion, "/factory/mcu", "-"},
};

// A version of up to 19 characters fits with its terminator, which is why the 40-character word
// further down must come back as exactly 19.
constexpr size_t kCallerSize = 20;
constexpr char kGuard = '#';

// Reads into 20 bytes inside a larger buffer whose bytes beyond the 20
// must stay untouched.
std::string readGuarded(Reader read, bool* guardIntact)
{
    char buf[kCallerSize + 16];
    memset(buf, kGuard, sizeof buf);
    read(buf);
    *guardIntact = true;
    for (size_t i = kCallerSize; i < sizeof buf; ++i) {
        *guardIntact = *guardIntact && buf[i] == kGuard;
    }
    // The bounded length keeps a reader that wrote no terminator from running into the guard
    // bytes: it gives a 20-character string, which fails the comparison.
    return std::string(buf, strnlen(buf, kCallerSize));
}

TEST(FwVersion, BoardVersionsAreReadAndNoFirmwareWaits)
{
    keytest::TempBoard board;
    char buf[kCallerSize];
    getFwVersion(buf);
    EXPECT_STREQ("2.0.7", buf);
    getMcuFwVersion(buf);
    EXPECT_STREQ("1.3.2", buf);
    getNewFwVersion(buf);
    EXPECT_STREQ("Unknown Version", buf);
}

TEST(FwVersion, MissingLongAndEmptyFiles)
{
    keytest::TempBoard board;
    for (const VersionCase& c : kCases) {
        SCOPED_TRACE(c.name);
        remove(board.path(c.path).c_str());
        bool intact = false;
        EXPECT_EQ(c.missing, readGuarded(c.read, &intact));
        EXPECT_TRUE(intact);

        board.write(c.path, std::string(40, 'v') + " second\n");
        EXPECT_EQ(std::string(19, 'v'), readGuarded(c.read, &intact));
        EXPECT_TRUE(intact) << "a long word stays inside the caller's 20 bytes";

        // The buffer starts out full of '#', so an empty result needs the reader to store a
        // terminator at index 0 even though it found no word.
        board.write(c.path, "");
        EXPECT_EQ("", readGuarded(c.read, &intact)) << "no old bytes for a file without a word";
        EXPECT_TRUE(intact);

        // Blanks and the newline before the word are skipped and the space after it ends it, so
        // the result is the bare word from the second line.
        board.write(c.path, "  \n 3.1.4-rc \n");
        EXPECT_EQ("3.1.4-rc", readGuarded(c.read, &intact));
    }
}

}  // namespace
