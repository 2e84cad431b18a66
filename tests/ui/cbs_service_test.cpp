// Service items over the info manager's service section: display status,
// warnings, dates and distances, and the detail page's layout.
#include "cbs_service.h"
#include "info_manager.h"
#include "log_output.h"
#include "ui_harness.h"

#include "im_init.h"

#include <stdlib.h>
#include <string.h>

#include <fstream>
#include <string>

using namespace keytest::ui;

namespace {

// Feeds hand-made service entries into the info manager's image and checks what the service
// functions make of them, then checks the detail page's rows and scroll bar on real widgets. The
// item tests go through serviceItems(), which writes raw bytes, so they also pin the byte layout
// the getters read. They share two globals, the image and row 4 of cbs_id_tag, which the
// ServiceItems fixture puts back before and after each test. The layout tests need the window from
// ScreenTest before their list can be made, and rows() must run before a row is adjusted.
uint8_t* cbsSection()
{
    return getInfoManager()->image.cbs;
}

// The fields follow the order of the initializer lists in the tests; serviceItems() packs them
// into the first three bytes of an entry.
struct Entry {
    int id;
    uint8_t vehicleStatus;  // 1 due soon, 2 overdue
    uint8_t showBits;       // status bits 0-1: 0 shows the item
    uint8_t value;          // 192: the sensor is broken
};

// A service section listing these entries, from entry 1 on.
void serviceItems(std::initializer_list<Entry> entries)
{
    // Clearing first keeps entries of an earlier, longer list from lingering behind the new ones.
    // The size is taken from the member, since cbsSection() returns a pointer and would give only
    // a pointer's size.
    memset(cbsSection(), 0, sizeof getInfoManager()->image.cbs);
    int e = 0;
    for (const Entry& entry : entries) {
        // Entries follow the section's head at a fixed stride, so entry 0 starts at CBS_HEAD_SIZE.
        // The list must fit the section.
        uint8_t* p = cbsSection() + CBS_HEAD_SIZE + e * CBS_ENTRY_SIZE;
        // The status sits above the two show bits: status 2 with show bits 1 gives 2 << 2 | 1 = 9.
        // Show bits above 3 would spill into the status.
        p[0] = static_cast<uint8_t>(entry.vehicleStatus << 2 | entry.showBits);
        p[1] = static_cast<uint8_t>(entry.id);
        p[2] = entry.value;
        ++e;
    }
}

class ServiceItems : public ::testing::Test {
protected:
    void SetUp() override
    {
        im_fill_slots_137_to_224();
        im_fill_slots_238_to_366();
        memset(&getInfoManager()->image, 0, sizeof getInfoManager()->image);
        // ShownItemsAndWarningCount rewrites this row of a global table, so it is set here and
        // again in TearDown to keep the tests independent of their order.
        cbs_id_tag[4].id = CBS_ID_VEHICLE_CHECK;
    }
    void TearDown() override
    {
        memset(&getInfoManager()->image, 0, sizeof getInfoManager()->image);
        cbs_id_tag[4].id = CBS_ID_VEHICLE_CHECK;
    }
};

TEST_F(ServiceItems, DisplayStatusPerItemWithTheVehicleCheckUnderEitherId)
{
    // The vehicle check is listed only as 100, yet asking for 17 must give the same overdue
    // status. Items 6 and 7 both carry 192, but only 6 comes out broken, so the value alone does
    // not decide it. Item 2 is absent and reads as OK.
    serviceItems({{1, 1, 0, 0}, {3, 2, 0, 0}, {6, 0, 0, 192}, {100, 2, 0, 0}, {35, 0, 0, 0}, {7, 0, 0, 192}});
    struct Case {
        int id;
        int status;
    } cases[] = {
        {1, CBS_STATUS_NEAR},     {3, CBS_STATUS_OVERDUE}, {6, CBS_STATUS_BROKEN}, {17, CBS_STATUS_OVERDUE},
        {100, CBS_STATUS_OVERDUE}, {35, CBS_STATUS_OK},     {7, CBS_STATUS_OK},     {2, CBS_STATUS_OK},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.status, getCBSStatus(c.id)) << "id " << c.id;
    }
    EXPECT_TRUE(isCBSBroken(6));
    EXPECT_FALSE(isCBSBroken(3)) << "an item without a sensor is never broken";
    EXPECT_STREQ("yellow", getCBSDisplayStatus(CBS_STATUS_OVERDUE)->colour);
    EXPECT_STREQ("LS_STATUSHERO_CBS_MESSAGE_OVERDUE", getCBSDisplayStatus(CBS_STATUS_OVERDUE)->statusTag);
    EXPECT_STREQ("grey", getCBSDisplayStatus(CBS_STATUS_BROKEN)->colour);
    EXPECT_STREQ("LS_STATUSHERO_CBS_MESSAGE_REQUIRED", getCBSDisplayStatus(CBS_STATUS_NEAR)->statusTag);
    EXPECT_STREQ("green", getCBSDisplayStatus(CBS_STATUS_OK)->colour);
    EXPECT_STREQ("green", getCBSDisplayStatus(9)->colour);
}

TEST_F(ServiceItems, ShownItemsAndWarningCount)
{
    // Item 2 is overdue but hidden by its show bits, and item 3 is shown with status 0, so neither
    // counts as a warning. That leaves 1 and 100.
    serviceItems({{1, 1, 0, 0}, {2, 2, 1, 0}, {100, 1, 0, 0}, {3, 0, 0, 0}});
    EXPECT_TRUE(isShowCBS(1));
    EXPECT_FALSE(isShowCBS(2)) << "status bits 0-1 set";
    EXPECT_TRUE(isShowCBS(17)) << "listed as 100";
    EXPECT_TRUE(isShowCBS(100));
    EXPECT_FALSE(isShowCBS(35)) << "not listed";
    EXPECT_EQ(2, get_cbs_warning_message_count()) << "1 and the vehicle check; 2 is not shown";
    // With the row switched to the other id the count must stay at 2, neither losing the vehicle
    // check nor counting it twice.
    cbs_id_tag[4].id = CBS_ID_VEHICLE_CHECK_ALT;
    EXPECT_EQ(2, get_cbs_warning_message_count()) << "the row rewritten to 100 reads the combined status";
    EXPECT_EQ(0, getCBSUnit(1));
    EXPECT_EQ(0, getCBSUnit(17));
}

// Reads the whole file in one go. A file that cannot be opened gives an empty string, so the
// searches on it fail as ordinary expectations.
std::string logged(const std::string& file)
{
    std::ifstream in(file);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST_F(ServiceItems, DistancesRoundTowardZeroToTheirSteps)
{
    // The cases sit on both sides of each change of step: tens below 500, hundreds from 500,
    // thousands from 5000 and ten thousands from 50000. So 4999 drops to 4900, while 12345 drops
    // to 12000.
    const std::pair<int, int> cases[] = {{0, 0},         {9, 0},         {499, 490},     {500, 500},
                                         {4999, 4900},   {5000, 5000},   {12345, 12000}, {49999, 49000},
                                         {50000, 50000}, {99999, 90000}, {123456, 120000}};
    for (const auto& c : cases) {
        EXPECT_EQ(c.second, roundCBSRange(c.first)) << c.first;
    }
    const std::string file = std::string(getenv("KEY_ROOT")) + "/tmp/round.log";
    ASSERT_EQ(0, keylog::startOutput(file.c_str()));
    // A negative distance fits no step: it comes back unchanged and leaves a log line, which is
    // why the log output is redirected around this one call.
    EXPECT_EQ(-1234, roundCBSRange(-1234));
    keylog::stopOutput();
    // The line is matched in two pieces, so whatever stands between the brackets may change
    // without breaking the test.
    EXPECT_NE(std::string::npos, logged(file).find("[roundCBSRange]["));
    EXPECT_NE(std::string::npos, logged(file).find("]:Shouldn't end up here!!!!"));
}

TEST_F(ServiceItems, DueDateInEachDateFormat)
{
    // 0, 5 and 6 put the year first with a slash, 1 to 3 the month first, and 4 the month first
    // with a dash. 7 and 15 share the year-first dash form. The month is padded, 3 becoming 03.
    const std::pair<uint8_t, const char*> cases[] = {
        {0, "2026/03"}, {5, "2026/03"}, {6, "2026/03"}, {1, "03/2026"}, {2, "03/2026"},
        {3, "03/2026"}, {4, "03-2026"}, {7, "2026-03"}, {15, "2026-03"},
    };
    for (const auto& c : cases) {
        getInfoManager()->image.coding[0] = c.first;  // date format: low nibble of the coding's first byte
        char buffer[CBS_DATE_SIZE] = {};
        // This compares addresses, not text: the function must hand back the caller's own buffer.
        EXPECT_EQ(buffer, utilGetCBSDate(buffer, 2026, 3));
        EXPECT_STREQ(c.second, buffer) << "format " << int{c.first};
    }
    EXPECT_EQ(nullptr, utilGetCBSDate(nullptr, 2026, 3));
}

class DetailLayout : public ScreenTest {
protected:
    void SetUp() override
    {
        // A fatal failure inside the base SetUp only leaves that function; the macro makes this
        // one return too, before win_ is used.
        ASSERT_NO_FATAL_FAILURE(ScreenTest::SetUp());
        list_ = createSimpleList(win_->box, 0, 60, 240, 200);
    }
    void TearDown() override
    {
        // Tests that never call rows() leave these null, which free() accepts. Only the item
        // structs are released here, not their boxes.
        for (simpleListItem_t* item : items_) {
            free(item);
        }
        free(list_);
        UiTest::TearDown();
    }
    // Builds the three rows afresh, because adjusting changes both their heights and which of them
    // are listed, and the next case must start from 50, 50 and the given height.
    void rows(int description)
    {
        for (simpleListItem_t*& item : items_) {
            if (item != nullptr) {
                removeSimpleListItem(list_, item);
                // The box is reached through the item, so it has to go before the item is freed.
                lite_destroy_box(item->box);
                free(item);
            }
        }
        items_[0] = createSimpleListItemRect(list_, 0, 0, 240, 50);
        items_[1] = createSimpleListItemRect(list_, 0, 0, 240, 50);
        items_[2] = createSimpleListItemRect(list_, 0, 0, 240, description);
        for (simpleListItem_t* item : items_) {
            addSimpleListItem(list_, item);
        }
    }
    simpleList_t* list_ = nullptr;
    simpleListItem_t* items_[3] = {};
};

TEST_F(DetailLayout, RowsAndHeightsPerUnit)
{
    // The description grows by 10 once the rows in use, at their built heights, exceed 164. For
    // both units 50 + 50 + 65 = 165 turns 65 into 75, while 64 makes 164 and stays. The date row
    // ends at 30 alone, 24 beside a distance, and keeps 50 when unused.
    struct Case {
        int unit;
        int description;
        int count;
        int dateIndex;
        int distanceIndex;
        int dateHeight;
        int descriptionHeight;
    } cases[] = {
        {CBS_UNIT_NONE, 100, 1, -1, -1, 50, 100},
        {CBS_UNIT_NONE, 165, 1, -1, -1, 50, 175},      // alone above 164
        {CBS_UNIT_DISTANCE, 115, 2, -1, 0, 50, 125},   // 50 + 115 counted before the row becomes 30
        {CBS_UNIT_DISTANCE, 114, 2, -1, 0, 50, 114},   // 164 is not above
        {CBS_UNIT_DATE, 120, 2, 0, -1, 30, 130},
        {CBS_UNIT_BOTH, 65, 3, 0, 1, 24, 75},
        {CBS_UNIT_BOTH, 64, 3, 0, 1, 24, 64},
    };
    for (const Case& c : cases) {
        rows(c.description);
        adjustCBSListByUnit(c.unit, list_, items_);
        EXPECT_EQ(c.count, getSimpleListItemCount(list_)) << "unit " << c.unit;
        EXPECT_EQ(c.dateIndex, getSimpleListItemIndex(list_, items_[0])) << "unit " << c.unit;
        EXPECT_EQ(c.distanceIndex, getSimpleListItemIndex(list_, items_[1])) << "unit " << c.unit;
        EXPECT_EQ(c.count - 1, getSimpleListItemIndex(list_, items_[2])) << "description last";
        EXPECT_EQ(c.dateHeight, items_[0]->box->rect.h) << "unit " << c.unit;
        if (c.distanceIndex >= 0) {
            EXPECT_EQ(30, items_[1]->box->rect.h);
        }
        EXPECT_EQ(c.descriptionHeight, items_[2]->box->rect.h) << "unit " << c.unit << " from " << c.description;
        EXPECT_EQ(c.unit == CBS_UNIT_DATE || c.unit == CBS_UNIT_BOTH, lite_is_box_visible(items_[0]->box) != 0);
    }
    // The pages' item: no unit.
    rows(100);
    adjustCBSList(1, list_, items_);
    EXPECT_EQ(1, getSimpleListItemCount(list_));

    LiteBox* date = items_[0]->box;
    LiteBox* range = items_[1]->box;
    // The unit works as two bits: 1 shows the distance, 2 the date, 3 both. The same boxes run
    // through all four, so the distance is also seen going from shown back to hidden.
    const std::pair<int, std::pair<bool, bool>> shown[] = {
        {0, {false, false}}, {1, {false, true}}, {2, {true, false}}, {3, {true, true}}};
    for (const auto& s : shown) {
        adjustCBSVisiblityByUnit(s.first, date, range);
        EXPECT_EQ(s.second.first, lite_is_box_visible(date) != 0) << s.first;
        EXPECT_EQ(s.second.second, lite_is_box_visible(range) != 0) << s.first;
    }
}

TEST_F(DetailLayout, DescriptionScrollBarByLineCount)
{
    LiteLabel* label = nullptr;
    const DFBRectangle rect{0, 0, 200, 200};
    ASSERT_EQ(DFB_OK, lite_new_label(win_->box, &rect, nullptr, 16, &label));
    LiteImage* bar = nullptr;
    const DFBRectangle barRect{0, 0, 4, 10};
    ASSERT_EQ(DFB_OK, lite_new_image(win_->box, &barRect, nullptr, &bar));
    // Up to four lines need no bar. From five on the height falls by 16 a line until it stops at
    // 24, and the steps fit (94 - height) / (lines - 4): seven lines give 70 / 3 = 23.
    struct Case {
        const char* text;
        bool shown;
        int height;
        int step;
    } cases[] = {
        {"1\n2\n3\n4", false, 0, -1},
        {"1\n2\n3\n4\n5", true, 56, 38},
        {"1\n2\n3\n4\n5\n6", true, 40, 27},
        {"1\n2\n3\n4\n5\n6\n7", true, 24, 23},
        {"1\n2\n3\n4\n5\n6\n7\n8\n9", true, 24, 14},
    };
    for (const Case& c : cases) {
        lite_set_label_text(label, c.text);
        // The -1 shows whether the step was written; with four lines it must survive.
        int step = -1;
        // Made visible before each call, so a hidden bar afterwards is the function's doing.
        lite_set_box_visible(LITE_BOX(bar), 1);
        setup_cbs_details_scrollbar(bar, label, &step);
        EXPECT_EQ(c.shown, lite_is_box_visible(LITE_BOX(bar)) != 0) << c.text;
        EXPECT_EQ(c.step, step) << c.text;
        if (c.shown) {
            // The extra parentheses keep the commas in the braces from splitting the macro's
            // arguments.
            EXPECT_EQ((DFBRectangle{223, 178, 4, c.height}), LITE_BOX(bar)->rect);
        }
    }
}

}  // namespace
