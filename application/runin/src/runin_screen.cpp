/*
 * Passes drawing calls to the installed screen and drops them when none is installed.
 */
#include "runin_screen.h"

#include <atomic>

namespace {

std::atomic<const runin_screen_ops*> g_screen{nullptr};

}  // namespace

void runin_install_screen(const runin_screen_ops* ops)
{
    g_screen.store(ops);
}

void runin_screen_background(uint8_t r, uint8_t g, uint8_t b)
{
    // Loaded once, so the check and the call use the same ops.
    const runin_screen_ops* ops = g_screen.load();
    if (ops != nullptr && ops->setBackground != nullptr) {
        ops->setBackground(r, g, b);
    }
}

void runin_screen_text(runin_label label, const char* text)
{
    const runin_screen_ops* ops = g_screen.load();
    if (ops != nullptr && ops->setText != nullptr && label >= 0 && label < RUNIN_LABEL_COUNT) {
        ops->setText(label, text != nullptr ? text : "");
    }
}

void runin_screen_row(int row, const char* text)
{
    // Row 9 would be RUNIN_LABEL_STATUS, so a tenth failed item is dropped and does not overwrite
    // the status text.
    if (row >= 0 && row < 9) {
        runin_screen_text(static_cast<runin_label>(RUNIN_LABEL_ROW0 + row), text);
    }
}
