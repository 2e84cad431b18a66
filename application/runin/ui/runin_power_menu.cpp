// The power-off menu on the power-off window: "POWER OFF?" with OK and
// CANCEL. OK tells the MCU, leaves the start screen on and powers off 2 s
// later; CANCEL goes back to the run-in screen.
#include "runin_clock.h"
#include "runin_log.h"
#include "runin_outside.h"
#include "runin_rect.h"
#include "runin_sequencer.h"
#include "runin_ui.h"

#include <lite/box.h>
#include <lite/event_loop.h>
#include <lite/image.h>
#include <lite/label.h>
#include <lite/window.h>

namespace {

// Builds the power-off menu in a window and carries out its two buttons. loadWindow puts the
// overlay, the title and the buttons into the window's box, and a press then arrives in
// power_menu_ok or power_menu_cancel. OK does not cut the power itself: it shows the start screen
// and queues powerOffHandler as a window timeout, which goes on to do_poweroff_thread_handler and
// runin_power_off. CANCEL only asks stopPowerOffActivity to switch the state back.
constexpr const char* kOverlay = "/usr/local/share/zol/image/overlay_bg.png";
constexpr const char* kButton = "/usr/local/share/zol/image/button_cancel.png";
constexpr const char* kButtonPressed = "/usr/local/share/zol/image/button_cancel_pressed.png";
constexpr const char* kStartScreen = "/usr/local/share/zol/image/start_screen.png";
constexpr const char* kMenuFont = "NORVANEXRG_1_0_2";
constexpr const char* kTsForcePowerOff = "/sys/class/input/input1/tsForcePowerOff";
constexpr const char* kBlank = "/sys/class/graphics/fb0/blank";
constexpr const char* kLed = "/sys/class/leds/vkey_led/brightness";
constexpr int kPowerOffDelayMs = 2000;

constexpr DFBColor kWhite{255, 255, 255, 255};

struct menu_button_t {
    const char* caption;
    runin_rect_t rect;
    LiteTextButtonPressFunc press;
};

constexpr menu_button_t kButtons[] = {
    {"OK", {0, 149, 240, 91}, power_menu_ok},
    {"CANCEL", {0, 219, 240, 91}, power_menu_cancel},
};

// Each call adds a new image of 240 x 320 and removes nothing that the box already holds. An image
// that cannot be created is left out without an error.
void fullScreenImage(LiteWindow* window, const char* path)
{
    const DFBRectangle rect{0, 0, 240, 320};
    LiteImage* image = nullptr;
    if (lite_new_image(window->box, &rect, nullptr, &image) == DFB_OK) {
        lite_load_image(image, path);
    }
}

}  // namespace

void loadWindow(LiteWindow* window)
{
    runin_log_ui("[UI]%s\n", __func__);
    if (window == nullptr) {
        return;
    }
    // The overlay is added before the title and the buttons so that they are drawn over it.
    fullScreenImage(window, kOverlay);
    const DFBRectangle titleRect{0, 41, 240, 50};
    LiteLabel* title = nullptr;
    if (lite_new_label(window->box, &titleRect, nullptr, 26, &title) == DFB_OK) {
        lite_set_label_font(title, kMenuFont, LITE_FONT_PLAIN, 26, DFFA_NONE);
        lite_set_label_color(title, &kWhite);
        lite_set_label_alignment(title, LITE_LABEL_CENTER);
        lite_set_label_text(title, "POWER OFF?");
    }
    for (const menu_button_t& b : kButtons) {
        LiteTextButton* button = nullptr;
        const DFBRectangle rect = toDfb(b.rect);
        if (lite_new_text_button(window->box, &rect, b.caption, nullptr, &button) != DFB_OK) {
            continue;
        }
        lite_set_text_button_font(button, kMenuFont, LITE_FONT_PLAIN, 22, DFFA_NONE);
        lite_set_text_button_color(button, &kWhite);
        lite_set_text_button_image(button, LITE_BS_NORMAL, kButton);
        lite_set_text_button_image(button, LITE_BS_PRESSED, kButtonPressed);
        lite_set_text_button_image(button, LITE_BS_HILITE, kButton);
        lite_reinit_box_and_children(LITE_BOX(button));
        lite_on_text_button_press(button, b.press, nullptr);
    }
}

void power_menu_ok(LiteTextButton*, void*)
{
    runin_log_ui("[UI]Enter %s\n", __func__);
    sendPowerOffNotification();
    showStartScreen();
    // Queuing lets this handler return to the event loop while the start screen is on show. No
    // timeout id is kept, so nothing here can call the power-off back.
    lite_enqueue_window_timeout(kPowerOffDelayMs, powerOffHandler, 0, nullptr);
}

void power_menu_cancel(LiteTextButton*, void*)
{
    runin_log_ui("[UI]Enter %s\n", __func__);
    stopPowerOffActivity();
}

// Reuses the menu's own window, made fully opaque. The framebuffer is unblanked (0) last, when the
// image is already in the window; both attributes are written even if there is no window.
void showStartScreen()
{
    runin_write_attribute(kTsForcePowerOff, "1");
    LiteWindow* window = g_runinWindows.powerOff;
    if (window != nullptr) {
        fullScreenImage(window, kStartScreen);
        lite_set_window_opacity(window, 255);
        lite_update_window(window);
    }
    runin_write_attribute(kBlank, "0");
}

int powerOffHandler(int)
{
    runin_log_ui("[UI]Enter %s\n", __func__);
    // This wait comes on top of the queued delay, so the power goes at least 2000 + 100 ms after
    // OK.
    runin_sleep_ms(100);
    do_poweroff_thread_handler();
    return 0;
}

// Must not run on the menu's own thread, because it joins that thread; powerOffHandler calls it
// from the event loop's timeout.
void do_poweroff_thread_handler()
{
    runin_log_ui("[UI]%s\n", __func__);
    runin_write_attribute(kLed, "0");
    // The menu's thread has shown the menu and ended; it is joined before
    // the power goes, as at a normal end of the program.
    runin_join_power_off_thread();
    runin_power_off();
}
