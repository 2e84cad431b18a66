// The run-in activity: it opens the UI log, brings the MCU link up, builds
// the labels and starts the run; the run draws through the screen installed
// here over the activity's window.
#include "activity_prepare.h"
#include "key_root.h"
#include "qas_message.h"
#include "runin_clock.h"
#include "runin_log.h"
#include "runin_rect.h"
#include "runin_run_state.h"
#include "runin_screen.h"
#include "runin_sequencer.h"
#include "runin_state_files.h"
#include "runin_ui.h"

#include <lite/box.h>
#include <lite/label.h>
#include <lite/window.h>

#include <stdio.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
#include <string>

namespace {

// Sets up and tears down the run-in screen: runinOnCreate opens the log and the link, then
// initRuninLabels makes the labels, installs kScreen and only after that starts the run. From
// there the run draws through screenBackground and screenText, which look up the window and the
// labels in atomics and skip whatever is null. Each text shown is also copied into g_texts under
// g_textMutex, and runin_ui_label_text reads that copy, so its callers need no access to the
// toolkit. runinOnDestroy stops the run before it drops what the run uses.
struct colour_t {
    uint8_t r, g, b;
};

// The values index kPalette, so both lists must keep the same order: RED is 7 and picks the eighth
// entry, {255, 0, 0}.
enum runin_colour { WHITE, BLACK, BLUE, YELLOW, GREEN, DARK_GREEN, LIGHT_GREEN, RED, PINK };

constexpr colour_t kPalette[] = {
    {255, 255, 255}, {0, 0, 0},     {46, 133, 255}, {255, 255, 0}, {0, 255, 0},
    {0, 128, 0},     {204, 255, 204}, {255, 0, 0},  {255, 153, 204},
};

constexpr const char* kResultFont = "NORVANEXRG_1_0_2";
constexpr const char* kTextFont = "NORVANEBDCN_2_843";

struct label_row_t {
    runin_label label;
    runin_rect_t rect;
    const char* font;
    LiteFontStyle style;
    int size;
    runin_colour colour;
};

// initRuninLabels also indexes this table by label value for the failed title, so that row's
// position has to match its enum value.
constexpr label_row_t kLabels[] = {
    {RUNIN_LABEL_RESULT, {50, 130, 140, 60}, kResultFont, LITE_FONT_BOLD, 48, GREEN},
    {RUNIN_LABEL_FAILURE, {7, 130, 226, 60}, kResultFont, LITE_FONT_BOLD, 48, PINK},
    {RUNIN_LABEL_HEADING, {6, 4, 228, 26}, kTextFont, LITE_FONT_PLAIN, 22, BLACK},
    {RUNIN_LABEL_CURRENT_ITEM, {6, 30, 228, 26}, kTextFont, LITE_FONT_PLAIN, 22, BLACK},
    {RUNIN_LABEL_FAILED_TITLE, {6, 56, 228, 26}, kTextFont, LITE_FONT_PLAIN, 22, BLACK},
};
constexpr label_row_t kStatusLabel = {RUNIN_LABEL_STATUS, {6, 17, 228, 78}, kTextFont, LITE_FONT_PLAIN, 22, RED};
constexpr int kRows = 9;

std::atomic<LiteWindow*> g_window{nullptr};
std::atomic<LiteLabel*> g_labels[RUNIN_LABEL_COUNT];
std::string g_statusMessage;
// What each label shows, for the screen's readers.
std::mutex g_textMutex;
std::string g_texts[RUNIN_LABEL_COUNT];

void remember(runin_label label, const char* text)
{
    std::lock_guard<std::mutex> lock(g_textMutex);
    g_texts[label] = text;
}

// Publishes the label in g_labels as its last step, when font, colour and text are set. If the
// toolkit cannot create it, nothing is stored and nothing is remembered for it.
void makeLabel(LiteWindow* window, const label_row_t& row, const char* text)
{
    LiteLabel* label = nullptr;
    const DFBRectangle rect = toDfb(row.rect);
    if (lite_new_label(window->box, &rect, nullptr, row.size, &label) != DFB_OK) {
        return;
    }
    const colour_t& c = kPalette[row.colour];
    // DFBColor takes alpha first, so the 255 makes the text opaque.
    const DFBColor colour{255, c.r, c.g, c.b};
    lite_set_label_font(label, row.font, row.style, row.size, DFFA_NONE);
    lite_set_label_color(label, &colour);
    lite_set_label_text(label, text);
    remember(row.label, text);
    g_labels[row.label].store(label);
}

void screenBackground(uint8_t r, uint8_t g, uint8_t b)
{
    if (LiteWindow* window = g_window.load()) {
        lite_set_window_background_color(window, r, g, b, 255);
        lite_update_window(window);
    }
}

void screenText(runin_label label, const char* text)
{
    if (LiteLabel* l = g_labels[label].load()) {
        lite_set_label_text(l, text);
        remember(label, text);
        lite_update_box(LITE_BOX(l), nullptr);
    }
}

const runin_screen_ops kScreen = {screenBackground, screenText};

// The screen is uninstalled first, so that no new drawing comes in while the pointers are cleared.
// The toolkit's labels themselves are not destroyed here.
void forgetLabels()
{
    runin_install_screen(nullptr);
    for (auto& l : g_labels) {
        l.store(nullptr);
    }
    std::lock_guard<std::mutex> lock(g_textMutex);
    for (std::string& t : g_texts) {
        t.clear();
    }
    g_window.store(nullptr);
}

// A new UI log for a new run: after a finished run, or when no run was
// left in the middle of its reboots.
bool startsNewUiLog()
{
    const int finish = readStateKey(RUNIN_TEST_FINISH);
    if (finish == 1) {
        return true;
    }
    // A finish value above 1 or a positive reboot state keeps the old file: finish 0 with reboot
    // state 2 gives false, and the log survives the reboot.
    return finish <= 0 && readStateKey(RUNIN_REBOOT_STATE) <= 0;
}

}  // namespace

// Returns a copy made under the lock. A value outside the enum's range gives an empty string
// instead of reading past g_texts.
std::string runin_ui_label_text(runin_label label)
{
    if (label < 0 || label >= RUNIN_LABEL_COUNT) {
        return "";
    }
    std::lock_guard<std::mutex> lock(g_textMutex);
    return g_texts[label];
}

int runinOnCreate(int, activity_t* activity)
{
    if (onCreateSanityCheck(activity) != 0) {
        return 1;
    }
    g_window.store(activity->window);
    g_statusMessage.clear();
    const char* uiLog = runin_state_files[RUNIN_FILE_UI_LOG];
    // The old file has to go before the log is opened; unlinking it afterwards would leave the run
    // writing to a file without a name.
    if (startsNewUiLog()) {
        unlink(keyroot::resolve(uiLog).c_str());
    }
    // Without a UI log no run is started: the status label with the message is all that gets
    // built, and creation still returns 0.
    if (runin_open_ui_log() != 0) {
        runin_print("[UI]Open UI log file failed!!!\n");
        char message[128];
        snprintf(message, sizeof message, "Open %s file failed!", uiLog);
        g_statusMessage = message;
        makeLabel(activity->window, kStatusLabel, g_statusMessage.c_str());
        return 0;
    }
    install_linux_api();
    if (qas_spi_init() != 0) {
        g_runin.linkUp.store(false);
        runin_log_ui("[UI]qas spi init failed!!!\n");
        return 1;
    }
    g_runin.linkUp.store(true);
    runin_sleep_ms(200);
    notification_shutdown(3);
    runin_sleep_ms(100);
    initRuninLabels(activity);
    return 0;
}

void initRuninLabels(activity_t* activity)
{
    LiteWindow* window = activity->window;
    if (readStateKey(RUNIN_ITEM_COUNT) == 1) {
        runin_log_ui("[UI]RUNIN_ITEM_COUNT = 1\n");
    } else if (readStateKey(RUNIN_REBOOT_AFTER) == 1) {
        runin_log_ui("[UI]RUNIN_REBOOT_AFTER = 1\n");
    } else {
        const colour_t& y = kPalette[YELLOW];
        lite_set_window_background_color(window, y.r, y.g, y.b, 255);
    }
    for (const label_row_t& row : kLabels) {
        makeLabel(window, row, "");
    }
    for (int i = 0; i < kRows; ++i) {
        label_row_t row = kLabels[RUNIN_LABEL_FAILED_TITLE];
        row.label = static_cast<runin_label>(RUNIN_LABEL_ROW0 + i);
        // The rows follow the title without a gap: it ends at 56 + 26 = 82, where row 0 starts,
        // and row 8 starts at 82 + 26 * 8 = 290 and ends at 316.
        row.rect.y = 82 + 26 * i;
        makeLabel(window, row, "");
    }
    makeLabel(window, kStatusLabel, g_statusMessage.c_str());
    lite_update_window(window);
    runin_install_screen(&kScreen);
    startRuninProcess();
}

void runinOnDestroy(activity_t*)
{
    runin_stop_run();
    forgetLabels();
    runin_close_test_log();
    runin_close_ui_log();
    // The link is released only if runinOnCreate recorded that it came up.
    if (g_runin.linkUp.load()) {
        qas_spi_uninit();
    }
}
