// The UI utilities over the real info manager's record and the headless
// toolkit: UI-state classes, vehicle predicates, boxes, the touch queue and
// the button states of the content dumps.
#include "box_geometry.h"
#include "info_manager.h"
#include "numbers.h"
#include "standin_images.h"
#include "ui_harness.h"
#include "ui_state_class.h"
#include "vehicle_predicates.h"
#include "widget_state.h"

#include "im_init.h"

#include <string.h>

#include <string>

using namespace keytest::ui;


namespace {

// Checks the UI helpers in two ways: raw bytes written into the info manager's image are read back
// through predicates, and boxes drawn in a headless window are probed by pixel. image() exposes
// the shared record as plain bytes, so each vehicle test stores a bit pattern first and then calls
// the predicate that decodes it. VehicleData zeroes that record around its tests, while Boxes
// works on the window its base class provides and leaves the record alone. The state and number
// tests need neither fixture.
uint8_t* image()
{
    return reinterpret_cast<uint8_t*>(&getInfoManager()->image);
}

// The info manager's slots over its image, without the link.
class VehicleData : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The slots are filled before the predicates run, and the image is zeroed so that a byte a
        // test does not set reads as 0.
        im_fill_slots_137_to_224();
        im_fill_slots_238_to_366();
        memset(image(), 0, sizeof getInfoManager()->image);
    }
    // The image belongs to the shared info manager and outlives the fixture, so bytes left here
    // would leak into a later test.
    void TearDown() override { memset(image(), 0, sizeof getInfoManager()->image); }
};

TEST(UiStates, ClassesAndParentMainPages)
{
    // Indexed by state: 5 belongs to page 2, 6 to 13 to page 3, 14 to page 4, 15 and 19 to 28 to
    // page 1. The remaining sub-states fall back to 0.
    const int parents[38] = {0, 1, 2, 3, 4, 2, 3, 3, 3, 3, 3, 3, 3, 3, 4, 1, 0, 0, 0, 1,
                             1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    for (int s = 0; s < 38; ++s) {
        EXPECT_EQ(parents[s], getParentHeroState(s)) << "state " << s;
        EXPECT_EQ(s <= 4, isMainHero(s)) << s;
        EXPECT_EQ(s < 29, isHeroOrSubHeroPage(s)) << s;
        // The overlay range starts where the sub pages end and stops at 34; states 35 to 37 belong
        // to neither class.
        EXPECT_EQ(s >= 29 && s <= 34, isOverlayPage(s)) << s;
    }
    // States outside the table give page 0, yet -1 must not count as a main page, so a bare "at
    // most 4" test would not do.
    EXPECT_EQ(0, getParentHeroState(-1));
    EXPECT_EQ(0, getParentHeroState(1000));
    EXPECT_FALSE(isMainHero(-1));
    EXPECT_TRUE(isServiceHeroPage(15));
    EXPECT_FALSE(isServiceHeroPage(14));
    EXPECT_TRUE(isRcpDetailHeroPage(14));
    EXPECT_FALSE(isRcpDetailHeroPage(15));
}

TEST(Numbers, SignAndClamp)
{
    EXPECT_EQ(-1, sign(-7));
    EXPECT_EQ(0, sign(0));
    EXPECT_EQ(1, sign(3));
    // The expected floats are exactly representable, so comparing them with plain equality is
    // sound.
    EXPECT_EQ(0.0f, clamp(-0.5f, 0.0f, 1.0f));
    EXPECT_EQ(1.0f, clamp(6.0f, 0.0f, 1.0f));
    EXPECT_EQ(0.25f, clamp(0.25f, 0.0f, 1.0f));
}

TEST_F(VehicleData, MainPageCountFollowsTheParkingBit)
{
    EXPECT_EQ(4, main_hero_count());
    // 0xFB is 1111 1011: with bit 2 clear the count must stay 4, whatever the neighbouring bits
    // hold.
    image()[11] = 0xFB;
    EXPECT_EQ(4, main_hero_count()) << "every bit but 2";
    image()[11] = 0x04;
    EXPECT_EQ(5, main_hero_count());
    EXPECT_TRUE(is_rcp_assembled());
}

TEST_F(VehicleData, LockStateSecuresAndArmsTheAlarm)
{
    // Secure holds for 2, 4 and 6, the alarm for 4 to 7. State 8 has neither, so both answers
    // depend on the state's value and not on how large it is.
    struct Case {
        uint8_t lock;
        bool secure;
        bool alarm;
    } cases[] = {{0, false, false}, {1, false, false}, {2, true, false}, {3, false, false}, {4, true, true},
                 {5, false, true},  {6, true, true},   {7, false, true}, {8, false, false}};
    for (const Case& c : cases) {
        image()[3] = static_cast<uint8_t>(c.lock << 4);  // lock state: high nibble of byte 3
        EXPECT_EQ(c.secure, is_car_secure()) << int{c.lock};
        EXPECT_EQ(c.alarm, is_alarm_system_on()) << int{c.lock};
    }
}

TEST_F(VehicleData, AlarmTiltAndClimatePredicates)
{
    // The fixture's zeroed byte 395 already reads as a triggered alarm. The state sits from bit 3
    // upwards, so writing 1 there ends it.
    EXPECT_TRUE(is_alarm_triggered()) << "alarm state 0";
    image()[395] = 1 << 3;
    EXPECT_FALSE(is_alarm_triggered());
    EXPECT_FALSE(is_interior_tilt_sensor_on());
    image()[395] = 2 << 5;
    EXPECT_TRUE(is_interior_tilt_sensor_on());
    // The tilt field starts at bit 5 and must equal 2: the value 3 also has bit 6 set but reads as
    // off.
    image()[395] = 3 << 5;
    EXPECT_FALSE(is_interior_tilt_sensor_on());

    // Cooling needs the top two bits of byte 29 to be 10, so 0x80 counts while 0xC0 and 0x40 do
    // not. In byte 35, bit 1 is heating and bit 3 ventilation: 0x0A gives both, and 0x05 sets
    // their neighbours and gives none.
    struct Case {
        uint8_t b29;
        uint8_t b35;
        bool cooling;
        bool heating;
        bool ventilation;
    } cases[] = {
        {0x80, 0x00, true, false, false},  {0xC0, 0x00, false, false, false}, {0x00, 0x02, false, true, false},
        {0x00, 0x08, false, false, true},  {0x00, 0x0A, false, true, true},   {0x40, 0x05, false, false, false},
    };
    for (const Case& c : cases) {
        image()[29] = c.b29;
        image()[35] = c.b35;
        EXPECT_EQ(c.cooling, is_cooling_on()) << int{c.b29};
        EXPECT_EQ(c.heating, is_heating_on()) << int{c.b35};
        EXPECT_EQ(c.ventilation, is_ventilation_on()) << int{c.b35};
        EXPECT_EQ(c.cooling || c.heating || c.ventilation, util_is_ac_on());
    }
    image()[279] = 0x80;
    EXPECT_TRUE(isAcknowledgeOfHardkey());
    // All bits except the top one, to show that bit 7 alone decides.
    image()[279] = 0x7F;
    EXPECT_FALSE(isAcknowledgeOfHardkey());
}

TEST_F(VehicleData, ChargingModeConnectionAndStateOfCharge)
{
    // The mode comes from the high nibble of byte 12 and is renumbered: 0 becomes 2, 1 stays 1,
    // and both 2 and 3 become 0.
    const std::pair<uint8_t, int> modes[] = {{0, 2}, {1, 1}, {2, 0}, {3, 0}};
    for (const auto& m : modes) {
        image()[12] = static_cast<uint8_t>(m.first << 4);
        EXPECT_EQ(m.second, getVehicleChargingMode()) << int{m.first};
    }
    const std::pair<int32_t, bool> connections[] = {{0, true}, {1, true}, {2, false}, {-1, false}};
    for (const auto& c : connections) {
        im_set_connection_status(c.first);
        EXPECT_EQ(c.second, isKeyConnected()) << c.first;
    }
    // The loop leaves the status at its last case, and the fixture clears nothing beyond the
    // image, so it is set back here.
    im_set_connection_status(IM_CONNECTION_UNKNOWN);

    // The byte counts half percents and is rounded down: 101 gives 50 and 3 gives 1. Values above
    // 200 are held at 100.
    const std::pair<uint8_t, const char*> socs[] = {{255, "100"}, {200, "100"}, {3, "1"}, {0, "0"}, {101, "50"}};
    for (const auto& s : socs) {
        image()[19] = s.first;
        char text[8] = "xxxxxxx";
        EXPECT_EQ(0, getSocHvsStr(text, sizeof text));
        EXPECT_STREQ(s.second, text) << int{s.first};
    }
    EXPECT_EQ(-1, getSocHvsStr(nullptr, 8));
    // Two bytes hold one digit and the terminator, so "100" becomes "1" and the call still returns
    // 0.
    char small[2];
    image()[19] = 200;
    EXPECT_EQ(0, getSocHvsStr(small, sizeof small));
    EXPECT_STREQ("1", small) << "cut to the buffer";
}

class Boxes : public ScreenTest {};

TEST_F(Boxes, MovedAndResizedBoxesShowAtTheirNewPlace)
{
    activity_t act{};
    act.window = win_;
    LiteImage* sep = add_hero_title_seperator(&act, 100, false);
    ASSERT_NE(nullptr, sep);
    EXPECT_EQ((DFBRectangle{0, 100, 240, 3}), LITE_BOX(sep)->rect);
    EXPECT_STREQ("", lite_get_image_name(sep)) << "no name for the dump";
    const uint32_t colour = standin::colourOf("separator.png");
    EXPECT_EQ(colour, pixel(10, 101));

    LiteBox* box = LITE_BOX(sep);
    utilSetLiteBoxPosition(box, 0, 150);
    // The box is 3 rows high and now covers rows 150 to 152. Checking the old place as well proves
    // that it was repainted, not just that the rectangle changed.
    EXPECT_EQ(colour, pixel(10, 151));
    EXPECT_NE(colour, pixel(10, 101));
    // At (0, 150) the new size covers x 0 to 99 and y 150 to 159, so the probes hit the last pixel
    // inside and the first column outside.
    utilSetLiteBoxSize(box, 100, 10);
    EXPECT_EQ(colour, pixel(99, 159));
    EXPECT_NE(colour, pixel(100, 151));
    utilSetLiteBox(box, 20, 30, 40, 5);
    EXPECT_EQ(colour, pixel(20, 30));
    EXPECT_NE(colour, pixel(20, 151));
    // The shift is relative: 20 + 10 and 30 - 10 give (30, 20), with the size unchanged.
    boxShift(box, 10, -10);
    EXPECT_EQ((DFBRectangle{30, 20, 40, 5}), box->rect);
    EXPECT_EQ(colour, pixel(30, 20));
    EXPECT_NE(colour, pixel(20, 30));

    // A null box must be ignored; these calls pass by returning.
    utilSetLiteBoxPosition(nullptr, 1, 1);
    utilSetLiteBoxSize(nullptr, 1, 1);
    utilSetLiteBox(nullptr, 1, 1, 1, 1);
    boxShift(nullptr, 1, 1);

    LiteImage* headline = add_hero_title_seperator(&act, 200, true);
    ASSERT_NE(nullptr, headline);
    EXPECT_EQ((DFBRectangle{0, 200, 240, 56}), LITE_BOX(headline)->rect);
    // Row 255 is the last of the 56 rows that start at 200.
    EXPECT_EQ(standin::colourOf("headline_mainhero.png"), pixel(120, 255));
    act.window = nullptr;
    EXPECT_EQ(nullptr, add_hero_title_seperator(&act, 0, true));
}

TEST_F(Boxes, WindowPosition)
{
    LiteWindow* w = window(17, 33, 50, 50);
    EXPECT_EQ(17, getXPos(w));
    EXPECT_EQ(33, getYPos(w));
    lite_set_window_position(w, -240, 5);
    EXPECT_EQ(-240, getXPos(w));
    EXPECT_EQ(5, getYPos(w));
}

// The button handler is a plain function without a context argument, so it counts in a global that
// the test resets before use.
int gDowns = 0;

int countDown(LiteBox*, int, int, DFBInputDeviceButtonIdentifier)
{
    ++gDowns;
    return 1;
}

TEST_F(Boxes, TouchQueuedBeforeClearingNeverReachesAHandler)
{
    LiteBox* target = nullptr;
    // The target fills the 240 by 320 window, so a touch at either test position lands on it.
    ASSERT_EQ(DFB_OK, lite_new_box(&target, win_->box, 0, 0, 240, 320));
    target->OnButtonDown = countDown;
    gDowns = 0;
    ASSERT_TRUE(touch(win_, Touch::Down, 50, 50));
    ASSERT_TRUE(touch(win_, Touch::Up, 50, 50));
    ASSERT_TRUE(settle(win_));
    // Clearing has to come before the window is pumped, otherwise the queued touch at (50, 50)
    // could still reach the handler.
    clear_touch_events();
    pumpFor(win_, 50);
    EXPECT_EQ(0, gDowns);

    // This touch reaches the same target, which shows that the zero above came from the cleared
    // queue and not from an unreachable handler.
    ASSERT_TRUE(deliver(win_, Touch::Down, 60, 60)) << "later touches still arrive";
    deliver(win_, Touch::Up, 60, 60);
    EXPECT_EQ(1, gDowns);
}

TEST_F(Boxes, ButtonStatesForTheContentDump)
{
    LiteButton* button = nullptr;
    LiteTextButton* text = nullptr;
    const DFBRectangle rect{0, 0, 50, 20};
    ASSERT_EQ(DFB_OK, lite_new_button(win_->box, &rect, nullptr, &button));
    ASSERT_EQ(DFB_OK, lite_new_text_button(win_->box, &rect, "ok", nullptr, &text));
    char buffer[32];
    EXPECT_EQ(10, getButtonEnable(button, "Go", buffer, sizeof buffer));
    EXPECT_STREQ("Go:enabled", buffer);
    lite_enable_button(button, 0);
    EXPECT_EQ(11, getButtonEnable(button, "Go", buffer, sizeof buffer));
    EXPECT_STREQ("Go:disabled", buffer);
    // The button is still disabled here, so being invisible takes precedence over the enabled
    // state. The return value is the text's length, 12 for "Go:unvisible".
    lite_set_box_visible(LITE_BOX(button), 0);
    EXPECT_EQ(12, getButtonEnable(button, "Go", buffer, sizeof buffer));
    EXPECT_STREQ("Go:unvisible", buffer);

    EXPECT_EQ(11, getTextButtonEnable(text, "Set", buffer, sizeof buffer));
    EXPECT_STREQ("Set:enabled", buffer);
    lite_enable_text_button(text, 0);
    // The comma operator runs the call first and then hands the filled buffer to the comparison.
    EXPECT_STREQ("Set:disabled", (getTextButtonEnable(text, "Set", buffer, sizeof buffer), buffer));
    lite_set_box_visible(LITE_BOX(text), 0);
    char small[8];
    // Returns the 7 characters that fit beside the terminator, not the 13 of the full
    // "Set:unvisible".
    EXPECT_EQ(7, getTextButtonEnable(text, "Set", small, sizeof small));
    EXPECT_STREQ("Set:unv", small) << "cut to the buffer";
}

}  // namespace
