// The key's small operations: formats from the vehicle's coding, the SKU
// and the language.
#include "infomanager_fixture.h"

#include "im_formats.h"
#include "im_language.h"
#include "im_sku.h"
#include "temp_board.h"
#include "ui_services_fake.h"

#include "key_root.h"

#include <gtest/gtest.h>

#include <string.h>
#include <unistd.h>

namespace {

using namespace imtest;
namespace fake = keytest::services;

// Returns a reference into the live image, so an assignment changes what the format functions read
// next. The tests that use it put their bytes back to 0, as the image outlives a single test.
uint8_t& coding(int byte)
{
    return image()[byte];
}

TEST(CodingFormats, DateFormatByTheCodingsDateFormatId)
{
    const char* const expected[16] = {
        "%Y/%m/%d", "%d.%m.%Y", "%m/%d/%Y", "%d/%m/%Y", "%d-%m-%Y", "%Y.%m.%d", "%Y/%m/%d", "%Y-%m-%d",
        "%Y-%m-%d", "%Y-%m-%d", "%Y-%m-%d", "%Y-%m-%d", "%Y-%m-%d", "%Y-%m-%d", "%Y-%m-%d", "%Y-%m-%d",
    };
    for (int id = 0; id < 16; ++id) {
        coding(8) = static_cast<uint8_t>(0xF0 | id);  // the high nibble is not the format's
        EXPECT_STREQ(expected[id], get_date_format()) << id;
    }
    coding(8) = 0;
}

TEST(CodingFormats, ClockUnitAndDistanceSettings)
{
    struct Case {
        uint8_t byte9, byte11;
        bool twelveHour;
        const char* timeFormat;
        int unit, distance;
    };
    // The rows follow bit fields. In byte 9 the top two bits give the unit (00 and 01 give 1, 10
    // gives 2, 11 gives 3) and bits 4 and 5 select the 12-hour clock only as 01. Thus 0x90 is unit
    // 2 with a 12-hour clock. In byte 11 only the top bits 10 give distance 2, so 0xC0 still gives
    // 1.
    const Case cases[] = {
        {0x00, 0x00, false, "%H:%M", 1, 1}, {0x10, 0x80, true, "%I:%M", 1, 2},
        {0x20, 0x40, false, "%H:%M", 1, 1}, {0x40, 0xC0, false, "%H:%M", 1, 1},
        {0x90, 0x3F, true, "%I:%M", 2, 1},  {0xC0, 0x80, false, "%H:%M", 3, 2},
    };
    for (const Case& c : cases) {
        coding(9) = c.byte9;
        coding(11) = c.byte11;
        SCOPED_TRACE(std::to_string(c.byte9) + " " + std::to_string(c.byte11));
        EXPECT_EQ(c.twelveHour, is_12hr_time_format());
        EXPECT_STREQ(c.timeFormat, get_time_format());
        EXPECT_EQ(c.unit, get_coding_unit_b9());
        EXPECT_EQ(c.distance, get_distance_unit());
    }
    coding(9) = 0;
    coding(11) = 0;
}

TEST(CodingFormats, CurrentTimeTextFollowsTheClockSetting)
{
    keytest::TempBoard board;
    struct timeval tv = {localTime(2021, 5, 6, 15, 4, 0), 0};
    ASSERT_EQ(0, keyroot::setTimeOfDay(&tv));
    char text[16];
    coding(9) = 0x10;
    // The result is the text's length without the terminator: "03:04" has 5 characters.
    EXPECT_EQ(5, get_current_time_str(text, sizeof text));
    EXPECT_STREQ("03:04", text);
    coding(9) = 0;
    // Only the coding changed, so the setting must be looked up on each call and not kept from the
    // first.
    get_current_time_str(text, sizeof text);
    EXPECT_STREQ("15:04", text);
}

class Sku : public ::testing::Test {
protected:
    keytest::TempBoard board;
};

TEST_F(Sku, LastCharacterSelectsRemoteParkingAndUsRegion)
{
    struct Case {
        const char* attribute;  // null: no attribute
        bool rcp, us;
    };
    // The character before the newline decides: 4 gives both features, 0 only parking, 8 only the
    // US region, 5 neither. A line with nothing but a newline still yields an SKU that is not
    // null, unlike a missing attribute.
    const Case cases[] = {
        {"XYZ4\n", true, true},  {"XYZ5\n", false, false}, {"XYZ8\n", false, true},
        {"XYZ0\n", true, false}, {nullptr, false, false},  {"4\n", true, true},
        {"\n", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attribute != nullptr ? c.attribute : "none");
        if (c.attribute != nullptr) {
            writeFile("/sys/class/power_supply/bq27500-0/sku_id", c.attribute);
        } else {
            // The board is shared by all rows, so the file of the row before has to be removed.
            unlink(keyroot::resolve("/sys/class/power_supply/bq27500-0/sku_id").c_str());
        }
        // Read once per run: each SKU in a fresh process.
        inFreshProcess([&] {
            EXPECT_EQ(c.rcp, is_rcp_sku());
            EXPECT_EQ(c.us, is_us_region());
            EXPECT_EQ(c.attribute == nullptr, get_sku_id() == nullptr);
        });
    }
}

TEST_F(Sku, LongAttributeIsCutAndTerminatedWithinTheField)
{
    const std::string forty = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789XYZ4";
    writeFile("/sys/class/power_supply/bq27500-0/sku_id", forty);
    inFreshProcess([&] {
        const char* sku = get_sku_id();
        ASSERT_NE(nullptr, sku);
        EXPECT_EQ(forty.substr(0, IM_SKU_SIZE - 1), std::string(sku));
        // strnlen stops at the field's size, so a missing terminator would show as IM_SKU_SIZE
        // instead of one less, without reading beyond the field.
        EXPECT_EQ(static_cast<size_t>(IM_SKU_SIZE - 1), strnlen(getInfoManager()->sku, IM_SKU_SIZE));
        writeFile("/sys/class/power_supply/bq27500-0/sku_id", "XYZ4\n");
        EXPECT_EQ(forty.substr(0, IM_SKU_SIZE - 1), std::string(get_sku_id())) << "read once per run";
    });
}

TEST(Language, VehicleLanguageOrOnceTheDefault)
{
    // The fallback is used once per process, so a fresh one keeps other tests from having spent
    // it.
    inFreshProcess([&] {
        fake::reset();
        set_lang_by_rke_value(7);
        EXPECT_EQ(7u, getLanguageID());
        EXPECT_STREQ("lang7", getLanguageStr());
        EXPECT_EQ(1u, fake::countOf("set_current_lang_by_id"));

        fake::clearCalls();
        // From here each language counts as invalid: 50 leads to the default, id 2, while 51 leads
        // to no call at all and the count stays at 1.
        fake::setLangValid(false);
        set_lang_by_rke_value(50);
        ASSERT_EQ(1u, fake::countOf("set_current_lang_by_id"));
        EXPECT_EQ((std::vector<long long>{2}), fake::callsOf("set_current_lang_by_id")[0].args);
        set_lang_by_rke_value(51);
        EXPECT_EQ(1u, fake::countOf("set_current_lang_by_id")) << "the default only once per run";
        EXPECT_EQ(2u, getLanguageID());

        fake::setLangValid(true);
        // 9 is valid but its load fails, so the id may change only after a successful switch;
        // otherwise getLanguageID would give 9.
        fake::setLangSwitchResult(-1);
        set_lang_by_rke_value(9);
        EXPECT_EQ(2u, getLanguageID()) << "a failed load leaves the language in use";
    });
}

}  // namespace
