// The UI utilities that show language texts, with the real language table
// and the real info manager's slots over its image: alarm information,
// lights, service-item texts with the right-to-left layout, and the
// climate-timer row.
#include "alarm_info.h"
#include "cbs_service.h"
#include "climate_timer.h"
#include "font_by_tag.h"
#include "info_manager.h"
#include "lang.h"
#include "test_lang_files.h"
#include "lang_lookup.h"
#include "ui_harness.h"
#include "vehicle_predicates.h"

#include "im_init.h"
#include "info_manager_slots.h"

#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

using namespace keytest::ui;
using langtest::Entry;

namespace {

// Runs the text helpers against a language table written for each test and vehicle bytes poked
// into the info manager's image. The fixture fills the slots, zeroes the image and loads
// baseTexts(); a test then encodes its input with alarm(), clock() or serviceItem(), calls a
// helper and reads back a buffer or a label. Tests that need other texts copy the base list,
// change it and load it again through useTexts(). The image, the slots and the current language
// are shared between tests, so TearDown puts them back.
constexpr unsigned kLang = 2;
// Longer than the 50-byte buffers. Being one repeated letter, it shows the exact place of a cut by
// its length alone.
const std::string kLong(80, 'L');

uint8_t* image()
{
    return reinterpret_cast<uint8_t*>(&getInfoManager()->image);
}

// The order matters: the clock test replaces element 0 (AM) and the right-to-left test erases
// element 16 ("In %0"). An entry inserted before either would make those tests change the wrong
// text, so add new ones at the end.
std::vector<Entry> baseTexts()
{
    return {
        {"LS_AC_LABEL_AM", "AM"},
        {"LS_AC_LABEL_PM", "PM"},
        {"LS_DWA_SENSOR_NAME_DRIVER_DOOR", "Driver door"},
        {"LS_DWA_SENSOR_NAME_TILT_SENSOR", "Tilt sensor"},
        {"LS_DWA_SENSOR_NAME_INTERIOR_PRETECTION", "Interior"},
        {"LS_DWA_SENSOR_NAME_ERROR", "Error"},
        {"LS_DWA_SENSOR_NAME_SIGNAL_UNFILLED", "Unfilled"},
        {"LS_DWA_SENSOR_NAME_PANIC_ALARM", kLong + kLong + kLong + kLong},
        {"LS_LIGHTHERO_RIGHT_PARKING", "Right parking"},
        {"LS_LIGHTHERO_LEFT_PARKING", "Left parking"},
        {"LS_LIGHTHERO_SIDE", kLong},
        {"LS_SERVICEHERO_MOTOR", "Engine oil"},
        {"LS_SERVICEHERO_VEHICLE", kLong},
        {"LS_SERVICEHERO_BREAKFLUID", "Brake fluid"},
        {"LS_SC_KM", "km"},
        {"LS_SC_MILE", "mi"},
        {"LS_SC_IN", "In %0"},
        {"LS_SC_SINCE", "Since %0"},
        {"LS_DATE_SINCE", "Since %0"},
        {"LS_DATE_SINCENODATA", "No data"},
        {"LS_SC_KMNUM", "0", "", "NorvaneX", "20"},
        {"LS_DATENUM", "0", "", "NorvaneX", "20"},
        {"LS_AC_LABEL_WEEK_SU", "Su"},
        {"LS_AC_LABEL_WEEK_SA", "Sa"},
        {"LS_AC_LABEL_WEEK_MON", "Mon", "", "NorvaneX", "16", "70", "30"},
        {"LS_AC_LABEL_SETTIMER_NUM", "1", "", "NorvaneX", "24", "5", "2"},
        {"LS_AC_LABEL_TIMEOVERVIEW_AM", "am", "", "NorvaneX", "12", "40", "0"},
    };
}

// The old language is reset before the new file is written and selected. A failed ASSERT leaves
// just this function, so the calling test carries on with whatever language is then current.
void useTexts(std::vector<Entry> texts)
{
    langtest::resetLanguage();
    langtest::writeLang(kLang, texts);
    ASSERT_EQ(0, set_current_lang_by_id(kLang));
}

class UtilTexts : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        im_fill_slots_137_to_224();
        im_fill_slots_238_to_366();
        memset(image(), 0, sizeof getInfoManager()->image);
        useTexts(baseTexts());
    }
    void TearDown() override
    {
        memset(image(), 0, sizeof getInfoManager()->image);
        // Filling this range again restores slot 214, which the distance test replaces with its
        // own function.
        im_fill_slots_137_to_224();
        langtest::resetLanguage();
        UiTest::TearDown();
    }
    // The alarm section: sensor id, alarm time and whether an alarm is flagged.
    void alarm(int sensor, int hour, int minute, bool triggered)
    {
        // The id is split over two bytes: bits 3 to 5 go here and the low three into the top of
        // the next byte. Sensor 9 gives 1 here and 1 << 5 there. The flag is inverted: bit 3 is
        // set when no alarm is flagged.
        image()[395] = static_cast<uint8_t>(((sensor >> 3) & 7) | (triggered ? 0 : 1 << 3));
        // The constant 3 in bits 1 and up is what the record returns as alarmValueA.
        image()[396] = static_cast<uint8_t>((sensor & 7) << 5 | 3 << 1);
        // The minute is split the same way: 45 gives 5 here and 5 in the top three bits of byte
        // 398. The fields reach 63 minutes and 31 hours, which leaves room for the invalid 60 and
        // 24 of the time test.
        image()[397] = static_cast<uint8_t>((minute >> 3) & 7);
        image()[398] = static_cast<uint8_t>((minute & 7) << 5 | (hour & 0x1F));
    }
    void clock(int format)
    {
        // The format sits in the high nibble, and the low nibble is cleared with it.
        image()[9] = static_cast<uint8_t>(format << 4);
    }
    LiteLabel* label(LiteBox* parent, int x, int y, int w, int h)
    {
        LiteLabel* l = nullptr;
        const DFBRectangle rect{x, y, w, h};
        // EXPECT and not ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value.
        EXPECT_EQ(DFB_OK, lite_new_label(parent, &rect, nullptr, 16, &l));
        return l;
    }
    LiteWindow* win()
    {
        // Opened on first use, so tests that need no labels create no window. Later calls in the
        // same test get the same one.
        if (win_ == nullptr) {
            win_ = window(0, 0, 240, 320, true, 255, DFBColor{0xFF, 0, 0, 0});
        }
        return win_;
    }
    LiteWindow* win_ = nullptr;
};

TEST_F(UtilTexts, AlarmRecordFillsOnlyWhileAnAlarmIsFlagged)
{
    alarm(2, 7, 45, true);
    DwaInfo* info = get_dwa_info();
    EXPECT_EQ(1, info->alarmTriggered);
    EXPECT_STREQ("Driver door", info->sensorName);
    EXPECT_EQ(7, info->alarmHour);
    EXPECT_EQ(45, info->alarmMinute);
    EXPECT_EQ(3, info->alarmValueA);
    // 45 * 60 + 7 * 3600 is 27900 seconds since midnight.
    EXPECT_EQ(45 * 60 + 7 * 3600, info->alarmSecondOfDay);
    EXPECT_EQ(1, info->notInteriorSensor);
    EXPECT_EQ(1, info->notTiltSensor);

    // Different sensor and time, but not flagged: the flag drops to 0 while the old hour 7 and the
    // old name stay in the record.
    alarm(9, 10, 5, false);
    info = get_dwa_info();
    EXPECT_EQ(0, info->alarmTriggered);
    EXPECT_EQ(7, info->alarmHour) << "kept while no alarm is flagged";
    EXPECT_STREQ("Driver door", info->sensorName);

    alarm(9, 10, 5, true);
    info = get_dwa_info();
    EXPECT_STREQ("Tilt sensor", info->sensorName);
    // Both sensor flags are negative: 0 means that the alarm came from that sensor. Id 9 clears
    // this one and id 8 the interior one.
    EXPECT_EQ(0, info->notTiltSensor);
    EXPECT_EQ(1, info->notInteriorSensor);
    alarm(8, 10, 5, true);
    EXPECT_EQ(0, get_dwa_info()->notInteriorSensor);
}

TEST_F(UtilTexts, SensorNamesByIdAndBoundedCopy)
{
    // The upper 16 bits of the id are ignored, so 0x10002 reads as 2. 63 has a text of its own,
    // while 0, 14, 60 and 62 fall back to the error text.
    struct Case {
        uint32_t id;
        const char* text;
    } cases[] = {
        {2, "Driver door"}, {0x10002, "Driver door"}, {62, "Error"}, {63, "Unfilled"}, {0, "Error"},
        {14, "Error"},      {60, "Error"},            {8, "Interior"},
    };
    DwaInfo record;
    for (const Case& c : cases) {
        // Filling the record first means that a name left unwritten or unterminated cannot pass as
        // correct.
        memset(&record, 'x', sizeof record);
        _set_alarm_sensor_name(c.id, &record);
        EXPECT_STREQ(c.text, record.sensorName) << c.id;
    }
    memset(&record, 'x', sizeof record);
    // Id 12 has the 320-letter text. It must end inside the name field, which is why alarmMinute
    // is checked for its old fill byte.
    _set_alarm_sensor_name(12, &record);
    EXPECT_EQ(std::string(DWA_SENSOR_NAME_SIZE - 1, 'L'), record.sensorName) << "a long name is cut, never overflows";
    EXPECT_EQ('x', reinterpret_cast<char*>(&record.alarmMinute)[0]);

    EXPECT_TRUE(is_alarm_sensor_name_valid(1));
    // The low 16 bits are 12, the last id accepted here, since 13 is refused.
    EXPECT_TRUE(is_alarm_sensor_name_valid(0xFFFF000C));
    EXPECT_FALSE(is_alarm_sensor_name_valid(13));
    EXPECT_FALSE(is_alarm_sensor_name_valid(0));
}

TEST_F(UtilTexts, LastAlarmTimeByClockFormat)
{
    // Format 2 prints 24 hours. Format 1 adds AM or PM and subtracts 12 from 13 upwards, but
    // leaves midnight as 00 and noon as 12. The time is checked before the format: hour 25 gives
    // "-:-" even under format 3, while a valid time under format 0 leaves the buffer alone.
    struct Case {
        int format;
        int hour;
        int minute;
        const char* text;
    } cases[] = {
        {2, 0, 5, "00:05"},     {2, 23, 59, "23:59"},   {2, 24, 0, "-:-"},       {2, 12, 60, "-:-"},
        {1, 0, 5, "00:05 AM"},  {1, 11, 30, "11:30 AM"}, {1, 12, 0, "12:00 PM"}, {1, 13, 7, "01:07 PM"},
        {1, 23, 59, "11:59 PM"}, {1, 24, 0, "-:-"},      {0, 10, 10, "untouched"}, {3, 25, 0, "-:-"},
    };
    for (const Case& c : cases) {
        alarm(2, c.hour, c.minute, true);
        clock(c.format);
        char buffer[ALARM_TIME_SIZE] = "untouched";
        get_last_alarm_time(buffer);
        EXPECT_STREQ(c.text, buffer) << c.format << " " << c.hour << ":" << c.minute;
    }

    std::vector<Entry> longAmPm = baseTexts();
    longAmPm[0] = Entry("LS_AC_LABEL_AM", kLong);
    useTexts(longAmPm);
    alarm(2, 3, 4, true);
    clock(1);
    // Eight extra bytes behind the permitted size reveal a write past the end.
    char buffer[ALARM_TIME_SIZE + 8];
    memset(buffer, '#', sizeof buffer);
    get_last_alarm_time(buffer);
    // "03:04 " takes 6 bytes and the terminator 1, so 13 of the 20 are left for the AM text.
    EXPECT_EQ("03:04 " + std::string(ALARM_TIME_SIZE - 7, 'L'), std::string(buffer));
    EXPECT_EQ('#', buffer[ALARM_TIME_SIZE]) << "never past the 20 bytes";
}

TEST_F(UtilTexts, LightsInTheirOrderWithBoundedText)
{
    char text[64];
    EXPECT_FALSE(is_lighting_on(text));
    image()[0] = 0x07;  // right and left parking and side lights
    EXPECT_TRUE(is_lighting_on(text));
    EXPECT_STREQ("Right parking", text);
    // Dropping the lowest bit each time exposes the next light: right parking comes before left
    // parking, and the side lights are last.
    image()[0] = 0x06;
    EXPECT_TRUE(is_lighting_on(text));
    EXPECT_STREQ("Left parking", text);
    image()[0] = 0x04;
    memset(text, '#', sizeof text);
    EXPECT_TRUE(is_lighting_on(text));
    // The text is limited to 50 bytes, 49 letters and the terminator, although this buffer has 64.
    EXPECT_EQ(std::string(49, 'L'), text);
    EXPECT_EQ('#', text[50]);
    // The caller may pass null to ask for the state without a text.
    EXPECT_TRUE(is_lighting_on(nullptr));
}

TEST_F(UtilTexts, TextWidthGrowsWithTheText)
{
    int narrow = 0;
    int wide = 0;
    EXPECT_EQ(0, getTextWidthBytag("LS_SC_KM", "km", &narrow));
    EXPECT_EQ(0, getTextWidthBytag("LS_SC_KM", "km km km", &wide));
    EXPECT_GT(narrow, 0);
    EXPECT_GT(wide, narrow);
    int bigger = 0;
    EXPECT_EQ(0, getTextWidthBytag("LS_SC_KMNUM", "km", &bigger));
    EXPECT_GT(bigger, narrow) << "size 20 against 16";
    // No width is negative, so -5 still standing proves that a null tag or a null text left the
    // result unwritten.
    int untouched = -5;
    getTextWidthBytag(nullptr, "km", &untouched);
    getTextWidthBytag("LS_SC_KM", nullptr, &untouched);
    EXPECT_EQ(-5, untouched);
    EXPECT_EQ(0, getTextWidthBytag("LS_SC_KM", "km", nullptr));
}

TEST_F(UtilTexts, FontsByTagReachLabelsAndTextButtonsOnly)
{
    std::vector<Entry> texts = baseTexts();
    texts.push_back(Entry("BIG", "x", "", "NorvaneX", "40"));
    texts.push_back(Entry("SMALL", "x", "", "NorvaneX", "10"));
    texts.push_back(Entry("TITLE", "x", "", "NorvaneX", "20"));
    useTexts(texts);
    LiteLabel* l = label(win()->box, 0, 0, 120, 60);
    lite_set_label_text(l, "one two three four five six");
    updateFontTypeByTag(l, "SMALL");
    // Counted before the font changes: in the same 120 pixels the text must wrap into more lines
    // at size 40 than at size 10.
    const int smallLines = lite_get_label_total_lines(l);
    updateTextFontTypeByTag(LITE_BOX(l), "BIG");
    EXPECT_GT(lite_get_label_total_lines(l), smallLines);

    LiteTextButton* button = nullptr;
    const DFBRectangle rect{0, 100, 100, 30};
    ASSERT_EQ(DFB_OK, lite_new_text_button(win()->box, &rect, "ok", nullptr, &button));
    updateTextFontTypeByTag(LITE_BOX(button), "BIG");
    // A plain box and null have no font to set; these calls pass by returning.
    updateTextFontTypeByTag(win()->box, "BIG");
    updateTextFontTypeByTag(nullptr, "BIG");

    // A one-line title moves down to the middle of its two lines.
    LiteLabel* title = label(win()->box, 10, 50, 200, 40);
    lite_set_label_text(title, "Oil");
    setup_cbs_details_title_alignment(title, "TITLE");
    // Half of font size 20 plus 4 moves the single line from 50 to 64.
    EXPECT_EQ(50 + 20 / 2 + 4, LITE_BOX(title)->rect.y);
    LiteLabel* twoLines = label(win()->box, 10, 50, 200, 40);
    lite_set_label_text(twoLines, "Oil\nchange");
    setup_cbs_details_title_alignment(twoLines, "TITLE");
    EXPECT_EQ(50, LITE_BOX(twoLines)->rect.y);
}

// The service section: one entry per item with its status byte and the
// signed distance byte.
void serviceItem(int entry, int id, uint8_t vehicleStatus, int distance, int scaleIndex = 1)
{
    uint8_t* p = getInfoManager()->image.cbs + CBS_HEAD_SIZE + entry * CBS_ENTRY_SIZE;
    // Status in bits 2 and 3, scale index from bit 4: scale 1 with status 2 gives 0x18.
    p[0] = static_cast<uint8_t>(scaleIndex << 4 | vehicleStatus << 2);
    p[1] = static_cast<uint8_t>(id);
    // Goes through int8_t so that negative distances keep their two's complement byte: -12 becomes
    // 0xF4.
    p[2] = static_cast<uint8_t>(static_cast<int8_t>(distance));
}

TEST_F(UtilTexts, ServiceWarningsNameTheFirstItemDue)
{
    char text[60];
    EXPECT_FALSE(is_cbs_warning_occurred(text));
    serviceItem(0, 3, 1, 5);
    // Item 1 stands second in the vehicle's list but still wins over item 3.
    serviceItem(1, 1, 2, 5);
    EXPECT_TRUE(is_cbs_warning_occurred(text));
    EXPECT_STREQ("Engine oil", text) << "row order of the table, not of the vehicle";
    CbsWarning warning;
    memset(&warning, '#', sizeof warning);
    EXPECT_TRUE(is_cbs_warnings_occurred(&warning));
    EXPECT_STREQ("Engine oil", warning.text);
    // The status belongs to the item that is named: 2 from item 1, not the 1 of item 3.
    EXPECT_EQ(2, warning.status);
    EXPECT_TRUE(is_cbs_warnings_occurred(nullptr));

    serviceItem(2, 100, 1, 5);
    memset(text, '#', sizeof text);
    EXPECT_TRUE(is_cbs_warning_occurred(text));
    EXPECT_EQ("Engine oil", std::string(text));
    // With item 3 erased and item 1 back at status 0, item 100 is the one still due, and its long
    // text can show the cut.
    memset(getInfoManager()->image.cbs + CBS_HEAD_SIZE, 0, CBS_ENTRY_SIZE);
    serviceItem(1, 1, 0, 5);
    EXPECT_TRUE(is_cbs_warning_occurred(text)) << "the vehicle check, reported as 100";
    EXPECT_EQ(std::string(49, 'L'), text);
    // Still the fill from before the previous call, which wrote no further than "Engine oil".
    EXPECT_EQ('#', text[50]);
}

float gDistance = 0;
// Takes the place of slot 214 and returns gDistance for every item, so the test can supply a
// distance that the service bytes do not give.
float fixedDistance(int)
{
    return gDistance;
}

TEST_F(UtilTexts, DistanceLineAndItsNumberLabel)
{
    LiteLabel* line = label(win()->box, 0, 0, 200, 30);
    LiteLabel* number = label(win()->box, 0, 0, 10, 30);
    // The scale index picks the unit of the distance byte: 49 at index 0 is 490 km, 12 at index 1
    // is 1200 km and 3 at index 2 is 3000 km. The sign chooses between "In" and "Since", and the
    // number is printed without it.
    struct Case {
        int distance;
        int scale;
        bool miles;
        const char* text;
    } cases[] = {
        {12, 1, false, "In 1200km"},
        {-12, 1, false, "Since 1200km"},
        {49, 0, true, "In 300mi"},  // 490 km as 304.5 miles, rounded to 300
        {3, 2, true, "In 1800mi"},  // 3000 km as 1864 miles, rounded to 1800
    };
    for (const Case& c : cases) {
        serviceItem(0, 1, 0, c.distance, c.scale);
        // Bit 7 of byte 11 switches the unit to miles.
        image()[11] = c.miles ? 0x80 : 0;
        // Shown before each call, so finding it hidden afterwards proves that the helper did it:
        // in this layout the number is part of the line itself.
        lite_set_box_visible(LITE_BOX(number), 1);
        updateRangeText2(line, 1, number);
        EXPECT_STREQ(c.text, lite_get_label_sid(line)) << c.text;
        EXPECT_FALSE(lite_is_box_visible(LITE_BOX(number)));
        // A new label each time, so a line count above zero can come from this call alone.
        LiteLabel* single = label(win()->box, 0, 40, 200, 30);
        updateRangeText(single, 1);
        EXPECT_EQ(0, lite_get_label_total_lines(single) == 0) << c.text;
    }

    // No distance from the vehicle: the no-data text, even when overdue.
    serviceItem(0, 1, 0, -12, 1);
    image()[11] = 0;
    // Replaced for the rest of the test; TearDown fills the slot again.
    im_slot<214>(getInfoManager()) = fixedDistance;
    gDistance = -1.0f;
    lite_set_box_visible(LITE_BOX(number), 1);
    updateRangeText2(line, 1, number);
    EXPECT_STREQ("No data", lite_get_label_sid(line));
    EXPECT_FALSE(lite_is_box_visible(LITE_BOX(number)));
    updateRangeText2(line, 35, number);
    EXPECT_STREQ("No data", lite_get_label_sid(line)) << "an item the vehicle does not list";
}

TEST_F(UtilTexts, RightToLeftLayoutPlacesTheNumberOverItsGap)
{
    LiteLabel* line = label(win()->box, 0, 0, 200, 30);
    LiteLabel* number = label(win()->box, 0, 0, 10, 30);
    serviceItem(0, 1, 0, 12, 1);
    image()[10] = 10;  // vehicle language 10
    int w1 = 0;
    // Measured with the number's own tag, whose font is size 20, since the number label is drawn
    // with that font and not with the line's.
    getTextWidthBytag("LS_SC_KMNUM", "1200km", &w1);
    // The line keeps one space more than the number has characters, here 7, and the number label
    // is laid over them.
    const std::string gap(strlen("1200km") + 1, ' ');
    // A placeholder of 5 is the index of "%0" in "Noch %0 uebrig", which has text after it. With
    // "%0" at the end, standing alone, absent, or with no template at all, the number goes to the
    // right edge.
    struct Case {
        const char* tmpl;  // null: the language lacks the text
        std::string line;
        int placeholder;  // -1: the number sits at the right edge
    } cases[] = {
        {"In %0", "In " + gap, -1},
        {"Noch %0 uebrig", "Noch " + gap + " uebrig", 5},
        {"Remaining", "Remaining", -1},
        {nullptr, "", -1},
        {"%0", gap, -1},
    };
    for (const Case& c : cases) {
        std::vector<Entry> texts = baseTexts();
        // Removed by position, so it relies on the order in baseTexts(). Without this the base
        // text would remain beside the case's own, and the null case would still find one.
        texts.erase(texts.begin() + 16);  // the base "In %0"
        if (c.tmpl != nullptr) {
            texts.push_back(Entry("LS_SC_IN", c.tmpl));
        }
        useTexts(texts);
        // Hidden first, the reverse of the left-to-right tests, because here the helper has to
        // show the label.
        lite_set_box_visible(LITE_BOX(number), 0);
        updateRangeText2(line, 1, number);
        const char* tmpl = c.tmpl != nullptr ? c.tmpl : "(none)";
        EXPECT_EQ(c.line, lite_get_label_sid(line)) << "'" << tmpl << "'";
        EXPECT_TRUE(lite_is_box_visible(LITE_BOX(number)));
        EXPECT_STREQ("1200km", lite_get_label_sid(number));
        // The label is w1 + 1 wide, so this start makes it end exactly at the line's right edge,
        // 200.
        int x = 200 - w1 - 1;
        if (c.placeholder >= 0) {
            int w2 = 0;
            getTextWidthBytag("LS_SC_KM", c.line.c_str(), &w2);
            // The offset uses the line's average character width, in whole pixels. The line has 19
            // characters: if w2 were 152, each would count 8, and x would be 200 - 152 + 5 * 8 =
            // 88.
            x = 200 - w2 + c.placeholder * (w2 / static_cast<int>(c.line.size()));
        }
        EXPECT_EQ((DFBRectangle{x, 0, w1 + 1, 30}), LITE_BOX(number)->rect) << "'" << tmpl << "'";
    }
}

TEST_F(UtilTexts, DueDateLine)
{
    LiteLabel* line = label(win()->box, 0, 0, 200, 30);
    LiteLabel* number = label(win()->box, 0, 0, 10, 30);
    uint8_t* entry = getInfoManager()->image.cbs + CBS_HEAD_SIZE;
    entry[1] = 1;
    // Month 0 and month 15 both count as no date. 2060/12 is shown bare, while 2001/03 gets the
    // "Since" text.
    struct Case {
        int year;  // after 2000
        int month;
        const char* text;
    } cases[] = {
        {0, 0, "No data"},
        {30, 15, "No data"},  // month 15: no date
        {60, 12, "2060/12"},
        {1, 3, "Since 2001/03"},
    };
    for (const Case& c : cases) {
        entry[5] = static_cast<uint8_t>(c.year);
        // The month sits in the high nibble of byte 6, and the year after 2000 fills byte 5.
        entry[6] = static_cast<uint8_t>(c.month << 4);
        lite_set_box_visible(LITE_BOX(number), 1);
        updateDataText2(line, 1, number);
        EXPECT_STREQ(c.text, lite_get_label_sid(line)) << c.text;
        EXPECT_FALSE(lite_is_box_visible(LITE_BOX(number)));
    }
    // The entry still holds the loop's last case, 2001/03. Under language 12 the same date splits
    // into a line with an 8-space gap and a visible number label.
    image()[10] = 12;
    updateDataText2(line, 1, number);
    EXPECT_EQ("Since " + std::string(strlen("2001/03") + 1, ' '), lite_get_label_sid(line));
    EXPECT_STREQ("2001/03", lite_get_label_sid(number));
    EXPECT_TRUE(lite_is_box_visible(LITE_BOX(number)));
}

TEST_F(UtilTexts, DescriptionByStatusTakesTheHeightOfItsLines)
{
    std::vector<Entry> texts = baseTexts();
    texts.push_back(Entry("OK_TAG", "fine"));
    texts.push_back(Entry("OVERDUE_TAG", "over\ndue"));
    texts.push_back(Entry("NEAR_TAG", "soon\nsoon\nsoon"));
    texts.push_back(Entry("BROKEN_TAG", "broken"));
    texts.push_back(Entry("LS_VEHICLE_CHECKDESC_Y", "-", "", "NorvaneX", "20"));
    useTexts(texts);
    LiteLabel* desc = label(win()->box, 0, 0, 100, 10);
    // Status 0, 1 and 2 select the in-order, near and overdue tags, but a distance of -64 selects
    // the broken tag although the status is 0.
    struct Case {
        uint8_t status;
        int value;
        const char* sid;
        int lines;
    } cases[] = {{0, 5, "SID_OK_TAG", 1}, {2, 5, "SID_OVERDUE_TAG", 2}, {1, 5, "SID_NEAR_TAG", 3},
                 {0, -64, "SID_BROKEN_TAG", 1}};
    for (const Case& c : cases) {
        serviceItem(0, 2, c.status, c.value);
        updateDescriptionText(desc, 2, "OK_TAG", "OVERDUE_TAG", "NEAR_TAG", "BROKEN_TAG");
        EXPECT_STREQ(c.sid, lite_get_label_sid(desc));
        EXPECT_EQ(180, LITE_BOX(desc)->rect.w);
        // Each line adds 20 pixels, plus 2 for the whole label: one line gives 22 and three give
        // 62. The width goes from 100 to 180 whatever the text.
        EXPECT_EQ(c.lines * 20 + 2, LITE_BOX(desc)->rect.h) << c.sid;
    }
    serviceItem(0, 2, 0, -64);
    updateDescriptionTextNoBroken(desc, 2, "OK_TAG", "OVERDUE_TAG", "NEAR_TAG");
    EXPECT_EQ(22, LITE_BOX(desc)->rect.h) << "a broken sensor reads as in order";
}

TEST_F(UtilTexts, WeekdayNamesAndTheTimerRow)
{
    EXPECT_STREQ("Su", get_weekday_shortcut(0));
    EXPECT_STREQ("Sa", get_weekday_shortcut(6));
    // Valid days run from 0, Sunday, to 6, Saturday; either side of that gives null and not a
    // wrapped-around name.
    EXPECT_EQ(nullptr, get_weekday_shortcut(7));
    EXPECT_EQ(nullptr, get_weekday_shortcut(-1));

    LiteBox* row = nullptr;
    ASSERT_EQ(DFB_OK, lite_new_box(&row, win()->box, 0, 50, 240, 52));
    LiteImage* check = nullptr;
    LiteButton* checkButton = nullptr;
    LiteLabel* time = nullptr;
    LiteLabel* ampm = nullptr;
    LiteLabel* weekday = nullptr;
    LiteButton* select = nullptr;
    createTimerGroup(row, &check, &checkButton, &time, &ampm, &weekday, &select);
    ASSERT_NE(nullptr, check);
    ASSERT_NE(nullptr, select);
    // The 34-pixel check image is centred in the row of 52: (52 - 34) / 2 = 9. Its button has the
    // same rectangle, so the whole image reacts to touch.
    EXPECT_EQ((DFBRectangle{0, 9, 61, 34}), LITE_BOX(check)->rect);
    EXPECT_EQ((DFBRectangle{0, 9, 61, 34}), LITE_BOX(checkButton)->rect);
    // Starts at 60 and is 180 wide, so it reaches the row's right edge at 240.
    EXPECT_EQ((DFBRectangle{60, 0, 180, 52}), LITE_BOX(select)->rect);
    // Time and weekday take their positions from the language entries, (5, 2) and (70, 30), so
    // changing those numbers in baseTexts() breaks these checks.
    EXPECT_EQ(5, LITE_BOX(time)->rect.x);
    EXPECT_EQ(2, LITE_BOX(time)->rect.y);
    EXPECT_EQ(40, LITE_BOX(ampm)->rect.x);
    EXPECT_EQ(17, LITE_BOX(ampm)->rect.y);
    EXPECT_EQ(70, LITE_BOX(weekday)->rect.x);
    EXPECT_EQ(30, LITE_BOX(weekday)->rect.y);
    // Children in creation order: the set button lies over the labels.
    ASSERT_EQ(6, row->num_children);
    // The last child lies on top, so touches over the labels go to the set button.
    EXPECT_EQ(LITE_BOX(select), row->children[5]);

    align_info_timer("Mo", weekday, LITE_BOX(time));
    EXPECT_EQ(5, LITE_BOX(weekday)->rect.x) << "a narrow text lines up with the time";
    EXPECT_EQ(30, LITE_BOX(weekday)->rect.y);
    // A text too wide for the narrow case goes to x 26 instead of the time's 5; the height stays
    // at 30 in both cases.
    align_info_timer("Mo Tu We Th Fr Sa Su Mo Tu We Th", weekday, LITE_BOX(time));
    EXPECT_EQ(26, LITE_BOX(weekday)->rect.x);
    EXPECT_EQ(30, LITE_BOX(weekday)->rect.y);
}

}  // namespace
