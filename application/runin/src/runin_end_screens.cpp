// The screens that end a run: dark green with "PASS", or red with
// "FAILURE" and the names of the failed items.
#include "runin_sequencer.h"

#include "runin_log.h"
#include "runin_run_state.h"
#include "runin_screen.h"
#include "runin_state_files.h"

#include <stdio.h>
#include <string.h>

// Blanks the heading and the item line so that no text from the running items remains beside the
// verdict.
void passScreen()
{
    runin_log_ui("[UI]passScreen()\n");
    runin_screen_background(0, 128, 0);
    runin_screen_text(RUNIN_LABEL_HEADING, "");
    runin_screen_text(RUNIN_LABEL_CURRENT_ITEM, "");
    runin_screen_text(RUNIN_LABEL_RESULT, "PASS");
}

// Lists the failed slots, then blanks the lines it did not use, because rows may still hold text
// from the run. With no failed slot the heading stays and no line is cleared.
void failureScreen()
{
    runin_log_ui("[UI]failureScreen()\n");
    runin_screen_background(255, 0, 0);
    runin_screen_text(RUNIN_LABEL_FAILURE, "FAILURE");
    runin_screen_text(RUNIN_LABEL_HEADING, "Failed:");
    int count = 0;
    // Falls back to the total count while no run size has been set.
    const int size = g_runin.runSize.load() > 0 ? g_runin.runSize.load() : g_runin.totalCount.load();
    for (int s = 0; s < size && s < RUNIN_TEST_ITEM_SLOTS; ++s) {
        const runin_test_item_t& item = g_test_item[s];
        // A slot without a result has not been judged and is not listed; only the exact text
        // "FAIL" counts.
        if (item.testResult == nullptr || strcmp(item.testResult, "FAIL") != 0) {
            continue;
        }
        ++count;
        runin_log_ui("[UI]countFailedItems = %d\n", count);
        const char* name = item.textItem != nullptr ? item.textItem : "";
        // The first two names go to labels and the rest to rows, so the third failure lands in row
        // 0 and the fourth in row 1.
        if (count == 1) {
            runin_screen_text(RUNIN_LABEL_CURRENT_ITEM, name);
        } else if (count == 2) {
            runin_screen_text(RUNIN_LABEL_FAILED_TITLE, name);
        } else {
            runin_screen_row(count - 3, name);
        }
    }
    // Kept for later decisions: chargingTestResult reads this number when it picks the end screen.
    g_runin.countFailedItems.store(count);
    if (count == 1) {
        runin_screen_text(RUNIN_LABEL_FAILED_TITLE, "");
        for (int row = 0; row < 9; ++row) {
            runin_screen_row(row, "");
        }
    } else if (count >= 2) {
        // Starts at the first unused row: four failures fill rows 0 and 1, so clearing begins at
        // row 2.
        for (int row = count - 2; row < 9; ++row) {
            runin_screen_row(row, "");
        }
    }
}

// Replaces the list of failed items with the file behind the state fault. It copes with there
// being no fault path: the name is then left blank.
void stateFailureScreen()
{
    const char* path = runin_state_fault();
    char reason[160];
    // A path too long for the buffer is cut short rather than overrunning it.
    snprintf(reason, sizeof reason, "Open %s file failed!", path != nullptr ? path : "");
    runin_log_ui("[UI]stateFailureScreen(): %s\n", reason);
    runin_screen_background(255, 0, 0);
    runin_screen_text(RUNIN_LABEL_RESULT, "");
    runin_screen_text(RUNIN_LABEL_FAILURE, "FAILURE");
    runin_screen_text(RUNIN_LABEL_HEADING, "Failed:");
    // The status label's red does not show on red: the file is named in
    // the black lines of the failed items.
    const char* slash = path != nullptr ? strrchr(path, '/') : nullptr;
    runin_screen_text(RUNIN_LABEL_CURRENT_ITEM, "State file failed:");
    // Shows only the part after the last slash; a path without a slash leaves the line empty.
    runin_screen_text(RUNIN_LABEL_FAILED_TITLE, slash != nullptr ? slash + 1 : "");
    for (int row = 0; row < 9; ++row) {
        runin_screen_row(row, "");
    }
    runin_screen_text(RUNIN_LABEL_STATUS, "");
}
