/*
 * Checks two readers of board attributes against a temporary board: each table row rewrites the
 * same attribute file before the reader is called, and the case of a file that is absent comes
 * after the table.
 */
#include "hwid_variant.h"
#include "read_int_from_file.h"
#include "temp_board.h"

#include <gtest/gtest.h>

#include <climits>
#include <unistd.h>

namespace {

TEST(FactoryCommon, HardwareVariantFromTheIdentificationAttribute)
{
    keytest::TempBoard board;
    struct Case {
        const char* text;
        // Letter case and a suffix do not matter, so W614-B gives 614; the cut-off w61 and an
        // empty file fall back to 618.
        int variant;
    } cases[] = {
        {"w614\n", 614}, {"W614-B", 614}, {"w618\n", 618}, {"w61", 618}, {"", 618},
    };
    for (const Case& c : cases) {
        board.write("/sys/zol/hwid", c.text);
        EXPECT_EQ(c.variant, get_hwid_variant()) << c.text;
    }
    // The loop leaves its last, empty file behind, which would still give 618; only an absent one
    // gives 0.
    unlink(board.path("/sys/zol/hwid").c_str());
    EXPECT_EQ(0, get_hwid_variant());
}

TEST(FactoryCommon, IntegerFromATextFile)
{
    keytest::TempBoard board;
    struct Case {
        const char* text;
        // Text without a number gives 0, and 99999999999 is held at INT_MAX instead of wrapping.
        int value;
    } cases[] = {
        {"8388608\n", 8388608}, {"-5", -5}, {"abc", 0}, {"", 0}, {"99999999999", INT_MAX},
    };
    for (const Case& c : cases) {
        board.write("/sys/class/mtd/mtd0/size", c.text);
        EXPECT_EQ(c.value, read_int_from_file("/sys/class/mtd/mtd0/size")) << c.text;
    }
    // A file that cannot be read gives -1, unlike the 0 of an empty one.
    EXPECT_EQ(-1, read_int_from_file("/sys/class/mtd/mtd9/size"));
    EXPECT_EQ(-1, read_int_from_file(nullptr));
}

}  // namespace
