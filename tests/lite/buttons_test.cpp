// Buttons and text buttons: the pressed picture between down and up, the
// press callback only on a release inside, enable state, stored strings.
#include "colours.h"
#include "png_fixture.h"
#include "ui_harness.h"

using namespace keytest::ui;

namespace {

using litetest::kRed;
using litetest::kGreen;
using litetest::kBlue;
constexpr uint32_t kGrey = argb(0xFF, 0x80, 0x80, 0x80);

// Written by the press callbacks and reset in SetUp(), so counts do not carry over between tests.
// Within a test the count keeps adding up, and later checks include earlier presses.
int gPresses = 0;
void* gPressedWith = nullptr;

class Buttons : public ScreenTest {
protected:
    void SetUp() override
    {
        // A fatal failure in the base only returns from the base, so it is checked here before the
        // rest of the setup relies on it.
        ASSERT_NO_FATAL_FAILURE(ScreenTest::SetUp());
        gPresses = 0;
        gPressedWith = nullptr;
        // Each state gets a colour of its own, so a single pixel tells which picture is showing.
        ASSERT_TRUE(writeSolidPng("btn_normal.png", 100, 60, kGreen));
        ASSERT_TRUE(writeSolidPng("btn_pressed.png", 100, 60, kRed));
        ASSERT_TRUE(writeSolidPng("btn_disabled.png", 100, 60, kGrey));
        ASSERT_TRUE(writeSolidPng("btn_hilite.png", 100, 60, kBlue));
    }

    // Gives either kind of button its four pictures and redraws it. The box's type decides which
    // setter, and so which cast, is valid.
    void faces(LiteBox* box)
    {
        // The order follows the state numbers: normal is 0, then pressed, highlighted and
        // disabled. The loop indexes this list by state, so it needs an entry for every state
        // below LITE_BS_MAX.
        const char* files[] = {"btn_normal.png", "btn_pressed.png", "btn_hilite.png", "btn_disabled.png"};
        for (int s = 0; s < LITE_BS_MAX; ++s) {
            if (box->type == LITE_TYPE_BUTTON) {
                lite_set_button_image(reinterpret_cast<LiteButton*>(box), static_cast<LiteButtonState>(s),
                                      imagePath(files[s]).c_str());
            } else {
                lite_set_text_button_image(reinterpret_cast<LiteTextButton*>(box), s, imagePath(files[s]).c_str());
            }
        }
        lite_update_box(box, nullptr);
    }

    // A failed assertion here ends only this helper; the test is marked as failed but carries on.
    void touchAt(Touch kind, int x, int y) { ASSERT_TRUE(deliver(win_, kind, x, y)); }
};

void onPress(LiteButton* b, void* data)
{
    ++gPresses;
    gPressedWith = data;
    (void)b;
}

void onTextPress(LiteTextButton* b, void* data)
{
    ++gPresses;
    gPressedWith = data;
    (void)b;
}

TEST_F(Buttons, PressedPictureShowsBetweenDownAndUpAndReleaseInsideFires)
{
    LiteButton* b = nullptr;
    const DFBRectangle rect{40, 110, 100, 60};
    ASSERT_EQ(DFB_OK, lite_new_button(win_->box, &rect, nullptr, &b));
    EXPECT_EQ(0x8001, LITE_BOX(b)->type);
    EXPECT_TRUE(LITE_BOX(b)->is_active);
    // Only the address of the tag is compared, to show that the pointer given at registration
    // reaches the callback.
    int tag = 7;
    lite_on_button_press(b, onPress, &tag);
    faces(LITE_BOX(b));
    EXPECT_EQ(kGreen, pixel(60, 130));

    // The button covers x 40 to 139 and y 110 to 169, so (60, 130) and (62, 131) are inside it and
    // (200, 250) is outside.
    touchAt(Touch::Down, 60, 130);
    EXPECT_EQ(kRed, pixel(60, 130));
    // The press alone must not call back; the count rises only at the release, which need not be
    // at the same point.
    EXPECT_EQ(0, gPresses);
    touchAt(Touch::Up, 62, 131);
    EXPECT_EQ(kGreen, pixel(60, 130));
    EXPECT_EQ(1, gPresses);
    EXPECT_EQ(&tag, gPressedWith);

    // Sliding off the button drops the pressed look; releasing outside
    // does not fire.
    touchAt(Touch::Down, 60, 130);
    touchAt(Touch::Move, 200, 250);
    // The look is already back to normal while the finger is still down outside.
    EXPECT_EQ(kGreen, pixel(60, 130));
    touchAt(Touch::Up, 200, 250);
    EXPECT_EQ(1, gPresses);

    // A release without a press on the button does nothing.
    touchAt(Touch::Down, 200, 250);
    touchAt(Touch::Move, 60, 130);
    touchAt(Touch::Up, 60, 130);
    EXPECT_EQ(1, gPresses);
}

// The page framework's way: the window's box takes every touch and hands
// down and up to the button under the finger itself, so a release may reach
// a button whose press belonged to an earlier touch.
int handToButtonUnder(LiteBox* root, int x, int y, DFBInputDeviceButtonIdentifier button, bool down)
{
    // Later children draw on top, so searching backwards finds the box the user sees first.
    for (int i = root->num_children - 1; i >= 0; --i) {
        LiteBox* b = root->children[i];
        const DFBRectangle& r = b->rect;
        // The right and bottom edges are exclusive: with x 40 and width 100, 139 is a hit and 140
        // is not.
        if (!b->is_visible || x < r.x || y < r.y || x >= r.x + r.w || y >= r.y + r.h) {
            continue;
        }
        // A visible box that is no button, or a disabled one, still ends the search, so the touch
        // does not fall through to a button underneath.
        if (b->is_active && (b->type == LITE_TYPE_BUTTON || b->type == LITE_TYPE_TEXT_BUTTON)) {
            LiteBoxMouseFunc f = down ? b->OnButtonDown : b->OnButtonUp;
            // Handlers expect coordinates relative to their own box, so (60, 130) on a button at
            // (40, 110) becomes (20, 20).
            f(b, x - r.x, y - r.y, button);
        }
        return 1;
    }
    return 1;
}

int pageDown(LiteBox* root, int x, int y, DFBInputDeviceButtonIdentifier button)
{
    return handToButtonUnder(root, x, y, button, true);
}

int pageUp(LiteBox* root, int x, int y, DFBInputDeviceButtonIdentifier button)
{
    return handToButtonUnder(root, x, y, button, false);
}

TEST_F(Buttons, ReleaseOfALaterTouchDoesNotFireAnEarlierPress)
{
    // The root box now gets every touch in the window, and the buttons are reached only through
    // pageDown() and pageUp().
    win_->box->catches_all_events = 1;
    win_->box->OnButtonDown = pageDown;
    win_->box->OnButtonUp = pageUp;
    LiteButton* b = nullptr;
    const DFBRectangle rect{40, 110, 100, 60};
    ASSERT_EQ(DFB_OK, lite_new_button(win_->box, &rect, nullptr, &b));
    lite_on_button_press(b, onPress, nullptr);
    faces(LITE_BOX(b));

    touchAt(Touch::Down, 60, 130);
    EXPECT_EQ(kRed, pixel(60, 130));
    touchAt(Touch::Up, 60, 130);
    EXPECT_EQ(1, gPresses);

    // Pressed, then released off the button: the page hands that release
    // to nothing, so the button still looks pressed.
    touchAt(Touch::Down, 60, 130);
    // No child lies at this point, so the button's release handler is not called and it keeps its
    // pressed state.
    touchAt(Touch::Up, 200, 250);
    EXPECT_EQ(kRed, pixel(60, 130));
    // A new touch starting beside the button and ending on it.
    touchAt(Touch::Down, 200, 250);
    // The button gets a release while it still looks pressed. It must return to its normal picture
    // without calling back, so the count stays at 1.
    touchAt(Touch::Up, 60, 130);
    EXPECT_EQ(1, gPresses);
    EXPECT_EQ(kGreen, pixel(60, 130));

    // A complete touch afterwards fires once more, so the dropped release leaves the button
    // usable.
    touchAt(Touch::Down, 60, 130);
    touchAt(Touch::Up, 60, 130);
    EXPECT_EQ(2, gPresses);
}

TEST_F(Buttons, DisabledButtonShowsItsDisabledPictureAndTakesNoPress)
{
    LiteButton* b = nullptr;
    const DFBRectangle rect{40, 110, 100, 60};
    ASSERT_EQ(DFB_OK, lite_new_button(win_->box, &rect, nullptr, &b));
    lite_on_button_press(b, onPress, nullptr);
    faces(LITE_BOX(b));
    // Starts as neither 0 nor 1, so the check proves that the getter wrote the value.
    int enabled = 5;
    ASSERT_EQ(DFB_OK, lite_get_button_enable(b, &enabled));
    EXPECT_EQ(1, enabled);

    // The picture changes without a redraw by the caller.
    lite_enable_button(b, 0);
    EXPECT_EQ(kGrey, pixel(60, 130));
    EXPECT_FALSE(LITE_BOX(b)->is_active);
    lite_get_button_enable(b, &enabled);
    EXPECT_EQ(0, enabled);
    touchAt(Touch::Down, 60, 130);
    touchAt(Touch::Up, 60, 130);
    EXPECT_EQ(0, gPresses);

    // A failing getter leaves the caller's value alone.
    enabled = 1;
    EXPECT_NE(DFB_OK, lite_get_button_enable(nullptr, &enabled));
    // The window's box is not a button, so the getter has to refuse it by its type and not only
    // catch null.
    EXPECT_NE(DFB_OK, lite_get_button_enable(reinterpret_cast<LiteButton*>(win_->box), &enabled));
    EXPECT_EQ(1, enabled);

    lite_enable_button(b, 1);
    lite_set_button_state(b, LITE_BS_HILITE);
    EXPECT_EQ(kBlue, pixel(60, 130));

    // An unset name, and even a null button, give an empty string, so callers need no null check
    // on the result.
    EXPECT_STREQ("", lite_get_button_image_name(b));
    lite_set_button_image_name(b, "btn_normal.png");
    EXPECT_STREQ("btn_normal.png", lite_get_button_image_name(b));
    EXPECT_STREQ("", lite_get_button_image_name(nullptr));
}

TEST_F(Buttons, TextButtonPressesLikeAButtonAndKeepsItsStrings)
{
    LiteTextButton* b = nullptr;
    const DFBRectangle rect{0, 219, 240, 91};
    ASSERT_EQ(DFB_OK, lite_new_text_button(win_->box, &rect, "OK", nullptr, &b));
    EXPECT_EQ(0x8008, LITE_BOX(b)->type);
    int tag = 3;
    lite_on_text_button_press(b, onTextPress, &tag);
    faces(LITE_BOX(b));

    EXPECT_STREQ("", lite_get_text_button_sid(b));
    EXPECT_STREQ("", lite_get_text_button_image_name(b));
    lite_set_text_button_sid(b, "LS_AIR_COND_OK");
    lite_set_text_button_image_name(b, "ok_cancel_btn.png");
    EXPECT_STREQ("LS_AIR_COND_OK", lite_get_text_button_sid(b));
    EXPECT_STREQ("ok_cancel_btn.png", lite_get_text_button_image_name(b));

    // The face around the caption (the caption sits in the middle).
    EXPECT_EQ(kGreen, pixel(5, 225));
    touchAt(Touch::Down, 120, 260);
    EXPECT_EQ(kRed, pixel(5, 225));
    // Un-pressing from the page goes back to the normal face, and the
    // release then fires nothing.
    lite_set_text_button_state(b, 0);
    EXPECT_EQ(kGreen, pixel(5, 225));
    touchAt(Touch::Up, 120, 260);
    EXPECT_EQ(0, gPresses);

    // The cancelled press leaves nothing behind: this full touch gives the first count of the
    // test.
    touchAt(Touch::Down, 120, 260);
    touchAt(Touch::Up, 120, 260);
    EXPECT_EQ(1, gPresses);
    EXPECT_EQ(&tag, gPressedWith);

    int enabled = 0;
    lite_get_text_button_enable(b, &enabled);
    EXPECT_EQ(1, enabled);
    lite_enable_text_button(b, 0);
    lite_get_text_button_enable(b, &enabled);
    EXPECT_EQ(0, enabled);
    EXPECT_EQ(kGrey, pixel(5, 225));
}

TEST_F(Buttons, CaptionIsCentredOrPlacedAtItsPosition)
{
    LiteTextButton* b = nullptr;
    const DFBRectangle rect{0, 100, 240, 60};
    // These bytes are the UTF-8 full block character, a solid rectangle, so a pixel inside the
    // caption has the text colour whatever the font's letter shapes are.
    ASSERT_EQ(DFB_OK, lite_new_text_button(win_->box, &rect, "\xE2\x96\x88", nullptr, &b));
    lite_set_text_button_font(b, "NORVANEXRG_1_0_5_CID", LITE_FONT_PLAIN, 20, static_cast<DFBFontAttributes>(128));
    lite_update_box(LITE_BOX(b), nullptr);
    const uint32_t white = argb(0xFF, 0xFF, 0xFF, 0xFF);
    // The button spans 240 by 60 from (0, 100), so its centre is (120, 130).
    EXPECT_EQ(white, pixel(120, 130));
    EXPECT_NE(white, pixel(5, 105));

    // Once a position is set the caption leaves the centre and starts near the left edge.
    lite_set_text_button_font_position(b, 3, 8, 1);
    lite_update_box(LITE_BOX(b), nullptr);
    EXPECT_NE(white, pixel(120, 130));
    bool nearCorner = false;
    // The exact left edge depends on the glyph's side spacing, so a short stretch of one row is
    // searched instead of one pixel.
    for (int x = 3; x < 20; ++x) {
        nearCorner = nearCorner || pixel(x, 120) == white;
    }
    EXPECT_TRUE(nearCorner);

    const DFBColor red{0xFF, 0xFF, 0, 0};
    lite_set_text_button_color(b, &red);
    // Two blocks make the caption wider, so the search below covers more columns, and only the new
    // colour counts as a hit.
    lite_set_text_button_caption(b, "\xE2\x96\x88\xE2\x96\x88");
    lite_update_box(LITE_BOX(b), nullptr);
    bool redSeen = false;
    for (int x = 3; x < 40; ++x) {
        redSeen = redSeen || pixel(x, 120) == kRed;
    }
    EXPECT_TRUE(redSeen);
}

}  // namespace
