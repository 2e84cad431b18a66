/*
 * Takes a run from process start to its final screen, across the restarts that the reboot test
 * causes. startRuninProcess() decides from the state files whether to resume or begin anew and
 * fills the slots. test_thread_handler() then walks them: updateTestingScreen() runs a slot's
 * loops, and the handler writes the profile section and chooses the next slot. Progress lives in
 * g_runin and g_test_item while the process runs and in the state files between starts, so it must
 * be stored before a restart is released. The charging test takes the last slot and goes on
 * outside the loop.
 */
#include "runin_sequencer.h"

#include "runin_clock.h"
#include "runin_list.h"
#include "runin_log.h"
#include "runin_outside.h"
#include "runin_profile.h"
#include "runin_run_state.h"
#include "runin_screen.h"
#include "runin_spec_table.h"
#include "runin_state_files.h"

#include "key_root.h"

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

#include <string>

namespace {

const char* file(runin_state_file f)
{
    return runin_state_files[f];
}

void removeFile(runin_state_file f)
{
    unlink(keyroot::resolve(file(f)).c_str());
}

bool isReboot(const runin_test_item_t& item)
{
    return item.enumItem == RUNIN_SYSTEM_STATE_REBOOT && item.textItem != nullptr;
}

// A reboot entry listed without loops is an entry without loops like any
// other: it ends the item phase. Line n of "test_list.txt" is slot n - 1.
bool runsReboot(int slot)
{
    return isReboot(g_test_item[slot]) &&
           readStateValueAtLine(runin_state_files[RUNIN_FILE_TEST_LIST], "Reboot test", slot + 1) > 0;
}

bool isCharging(const runin_test_item_t& item)
{
    return item.enumItem == RUNIN_CHARGING_TEST && item.textItem != nullptr;
}

const char* nameOf(const runin_test_item_t& item)
{
    return item.textItem != nullptr ? item.textItem : "";
}

bool validSlot(int slot)
{
    return slot >= 0 && slot < RUNIN_TEST_ITEM_SLOTS;
}

// Whether the profile can be written: an existing one opens for appending, a
// missing one may be made in its folder. Nothing is created here: the
// profile is replaced whole at each write, so it never stands empty, without
// its header, when the power fails before the header is in.
bool canAppend(const char* path)
{
    const std::string full = keyroot::resolve(path);
    const int fd = open(full.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    if (fd >= 0) {
        close(fd);
        return true;
    }
    if (errno != ENOENT) {
        return false;
    }
    const size_t slash = full.rfind('/');
    // Making a file needs write and search permission on its folder: "/a/b" checks "/a", "/b"
    // checks "/" and a bare name checks ".".
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : full.substr(0, slash);
    return access(folder.c_str(), W_OK | X_OK) == 0;
}

void showStatus(const char* path)
{
    char text[160];
    snprintf(text, sizeof text, "Open %s file failed!", path);
    runin_screen_text(RUNIN_LABEL_STATUS, text);
}

// A failed item on the screen while testing: the title, then rows 0 to 8.
void showFailedWhileTesting(const char* name)
{
    // The caller raises countFailedItems first, so the first failure has count 1 and goes to row
    // 0. A tenth gives row 9, which runin_screen_row() drops.
    const int count = g_runin.countFailedItems.load();
    runin_screen_text(RUNIN_LABEL_FAILED_TITLE, "Failed:");
    runin_screen_row(count - 1, name);
}

void setUpChargingSlot()
{
    // The charging slot is the last one: a total of 5 puts it in slot 4. A missing total reads as
    // -2 and gives -3, which validSlot() refuses.
    const int slot = readStateKey(RUNIN_TOTAL_COUNT) - 1;
    if (!validSlot(slot)) {
        return;
    }
    const runin_spec_t& row = runin_spec_table[RUNIN_CHARGING_ROW];
    g_test_item[slot].textItem = row.textItem;
    g_test_item[slot].enumItem = row.enumItem;
    g_test_item[slot].testCount = 1;
    writeStateKey(RUNIN_CHG_TEST, 0);
    runin_log_ui("[UI]RUNIN_CHARGING_TEST\n");
}

// The lines of "test_process.txt": each slot below the charging slot with
// its loops left, the given slot with left.
void rewriteProcessFile(int current, int left)
{
    std::string lines;
    const int slots = readStateKey(RUNIN_TOTAL_COUNT) - 1;
    char line[96];
    for (int s = 0; s < slots && s < RUNIN_TEST_ITEM_SLOTS; ++s) {
        if (g_test_item[s].textItem == nullptr) {
            continue;
        }
        // left is passed separately because a reboot slot's testCount is only 1 while its loop
        // runs; its real remainder is in RUNIN_REBOOT_COUNT.
        const int n = formatStateLine(line, sizeof line, g_test_item[s].textItem,
                                      s == current ? left : g_test_item[s].testCount);
        if (n > 0) {
            lines.append(line, static_cast<size_t>(n));
        }
    }
    rewriteStateLines(file(RUNIN_FILE_TEST_PROCESS), lines.data(), lines.size());
}

void recountFailedFromResults(int before)
{
    // Counting starts from 0, so a repeated call does not count a failure twice. A slot passes
    // only when the value read is 1; any other value is a failure.
    g_runin.countFailedItems.store(0);
    for (int s = 0; s < before && validSlot(s); ++s) {
        runin_test_item_t& item = g_test_item[s];
        const int v = readStateValueAtLine(file(RUNIN_FILE_TEST_RESULT), nameOf(item), s + 1);
        item.testResult = v == 1 ? "PASS" : "FAIL";
        if (v != 1) {
            ++g_runin.countFailedItems;
            showFailedWhileTesting(nameOf(item));
        }
        g_runin.lastCountedSlot.store(s);
    }
}

// The end of a run that cannot keep its state: FAILURE with the file that
// failed, once, and the hand-over as after any run.
void endOfRunWithoutState()
{
    // endOfRun() uses the same flag, so the two cannot both show a final screen and hand over.
    if (!g_runin.completed.exchange(true)) {
        stateFailureScreen();
        startPmqServer();
    }
    g_runin.loopStop.store(true);
}

// The end of a run without a waiting charging test: completion block,
// screen, RUNIN_TEST_FINISH and the removals, then the hand-over.
void endOfRun()
{
    if (runin_state_fault() != nullptr) {
        endOfRunWithoutState();
        return;
    }
    // Slots run before a restart left their verdicts only in the result file, so a resumed run
    // counts failures from there before it chooses the final screen.
    if (g_runin.loadProcessFile.load() == 0) {
        recountFailedFromResults(g_runin.processTestIndex.load());
    }
    const int rebootCount = readStateKey(RUNIN_REBOOT_COUNT);
    if (rebootCount == 0 || rebootCount == RUNIN_STATE_MISSING) {
        if (readStateKey(RUNIN_ITEM_COUNT) == 0) {
            writeStateKey(RUNIN_ITEM_COUNT, 1);
        } else if (readStateKey(RUNIN_CHG_TIMER) == 1) {
            runin_log_ui(g_runin.countFailedItems.load() < 1
                             ? "[UI]test_thread_handler::RUNIN_CHG_TIMER=1 (passScreen)\n"
                             : "[UI]test_thread_handler::RUNIN_CHG_TIMER=1 (failureScreen)\n");
        } else if (!g_runin.completed.exchange(true)) {
            runin_write_profile_completion();
            if (g_runin.countFailedItems.load() < 1) {
                passScreen();
            } else {
                failureScreen();
            }
            // Stored before the removals: if they are interrupted, the next start finds 1, removes
            // what is left and begins a new run.
            writeStateKey(RUNIN_TEST_FINISH, 1);
            removeStateFiles();
            removeFile(RUNIN_FILE_TEST_INDEX);
            removeFile(RUNIN_FILE_REBOOT_AFTER);
            startPmqServer();
        }
    }
    g_runin.loopStop.store(true);
}

}  // namespace

// Chooses between three starts: after a finished run, or without a pending reboot loop, the old
// files are removed, while a restart by the reboot test keeps them. The return value of
// load_test_process_file() decides the rest: 0 means that the slots were rebuilt and only the
// delays are still to load, anything else that the list is read afresh.
void startRuninProcess()
{
    if (readStateKey(RUNIN_TEST_FINISH) == 1) {
        runin_log_ui("[UI]check reboot state::run-in test finished\n");
        removeFile(RUNIN_FILE_RESULT_LOG);
        removeFile(RUNIN_FILE_TEST_LOG);
        removeStateFiles();
        removeFile(RUNIN_FILE_TEST_FINISH);
        runin_sleep(3);
    } else if (readStateKey(RUNIN_REBOOT_STATE) == 1) {
        runin_log_ui("[UI]check reboot state::run-in reboot test\n");
        writeStateKey(RUNIN_REBOOT_STATE, 0);
    } else {
        runin_log_ui("[UI]check reboot state::run-in other test\n");
        removeFile(RUNIN_FILE_RESULT_LOG);
        removeStateFiles();
        removeFile(RUNIN_FILE_TEST_FINISH);
        removeFile(RUNIN_FILE_TEST_LOG);
        removeFile(RUNIN_FILE_TEST_INDEX);
        removeFile(RUNIN_FILE_REBOOT_AFTER);
        runin_sleep(3);
    }
    g_runin.loadProcessFile.store(load_test_process_file(file(RUNIN_FILE_TEST_PROCESS)));
    if (g_runin.loadProcessFile.load() != 0) {
        runin_log_ui("[UI]g_test_item[0].textItem=%s\n",
                     g_test_item[0].textItem != nullptr ? g_test_item[0].textItem : "(null)");
        load_test_xml_file();
        runin_log_ui("[UI]load_test_xml_file OK\n");
        // One more than the entries with loops, for the charging slot: 4 entries give 5, with
        // charging in slot 4.
        writeStateKey(RUNIN_TOTAL_COUNT, g_runin.loopedEntries.load() + 1);
    } else {
        load_test_delay_file(file(RUNIN_FILE_TEST_DELAY));
    }
    // RUNIN_RESULT_LOG is 1 once the header is written, so a run resumed after that starts its
    // threads without calling the charger check.
    if (readStateKey(RUNIN_RESULT_LOG) == 1 || check_chargerping_test_item() == 0) {
        runin_start_threads();
    } else {
        dischargingTimeRemainder();
    }
}

void test_thread_handler()
{
    const int runSize = readStateKey(RUNIN_TOTAL_COUNT);
    g_runin.runSize.store(runSize);
    g_runin.totalCount.store(runSize);
    if (runin_open_test_log() != 0) {
        runin_log_ui("[UI]Open runin test log file failed!!!\n");
        showStatus(file(RUNIN_FILE_TEST_LOG));
        return;
    }
    if (!canAppend(file(RUNIN_FILE_RESULT_LOG))) {
        runin_log_ui("[UI]Open result file failed!!!\n");
        showStatus(file(RUNIN_FILE_RESULT_LOG));
        return;
    }
    const int index = readStateKey(RUNIN_TEST_IDX);
    g_runin.testItemIndex.store(index == RUNIN_STATE_MISSING ? 0 : index);
    if (index == RUNIN_STATE_MISSING) {
        writeStateKey(RUNIN_TEST_IDX, g_runin.testItemIndex.load());
    }
    // Keeps the header to one per run: the key is set after the header is written, and a process
    // that resumes finds 1 and only adds sections.
    if (readStateKey(RUNIN_RESULT_LOG) != 1) {
        writeChargingData();
        runin_write_profile_header(readStateKey(RUNIN_TOTAL_COUNT));
        writeStateKey(RUNIN_RESULT_LOG, 1);
    } else if (validSlot(g_runin.testItemIndex.load()) && isReboot(g_test_item[g_runin.testItemIndex.load()])) {
        runin_log_ui("[UI]test_thread_handler::rbtCount = %d\n", readStateKey(RUNIN_REBOOT_COUNT));
    }

    while (!g_runin.loopStop.load() && g_runin.testItemIndex.load() < runSize) {
        if (runin_state_fault() != nullptr) {
            break;
        }
        const int i = g_runin.testItemIndex.load();
        if (!validSlot(i)) {
            break;
        }
        runin_test_item_t& item = g_test_item[i];
        updateTestingScreen(i);
        if (g_runin.loopStop.load()) {
            break;
        }
        if (runsReboot(i)) {
            if (readRebootTestLoops() != 0) {
                const char* result = readStateKey(RUNIN_REBOOT_RESULT) == 1 ? "PASS" : "FAIL";
                if (g_runin.testRebootCount.load() == 0) {
                    const int total = readStateKey(RUNIN_REBOOT_TESTCOUNT);
                    runin_write_profile_section(readStateKey(RUNIN_TEST_IDX) + 1, nameOf(item), total,
                                                g_runin.testRebootCount.load(), result, false);
                    item.testCount = 0;
                    // Prepares the next reboot entry: RUNIN_REBOOT_IDX is the slot that
                    // addProcessItem() found in progress, and its loops become the new count and
                    // total. After the last entry it still names this slot, whose testCount was
                    // just set to 0, so the count stays 0.
                    if (readStateKey(RUNIN_REBOOTING_NUM) < readStateKey(RUNIN_REBOOT_NUMS) + 1) {
                        const int rebootIdx = readStateKey(RUNIN_REBOOT_IDX);
                        runin_log_ui("[UI]RUNIN_REBOOTING_NUM<RUNIN_REBOOT_NUMS::RUNIN_REBOOT_IDX = %d\n", rebootIdx);
                        const int loops = validSlot(rebootIdx) ? g_test_item[rebootIdx].testCount : 0;
                        writeStateKey(RUNIN_REBOOT_COUNT, loops);
                        writeStateKey(RUNIN_REBOOT_TESTCOUNT, loops);
                    }
                    writeStateKey(RUNIN_REBOOT_STATE, 0);
                    // The last list slot is total - 2: with a total of 5, a last reboot entry in
                    // slot 3 means that charging comes next.
                    if (readStateKey(RUNIN_TOTAL_COUNT) == readStateKey(RUNIN_REBOOT_PREIDX) + 2) {
                        setUpChargingSlot();
                    }
                }
            }
        } else if (isCharging(item)) {
            runin_log_ui("[UI]CHARGING::testItemIndex=%d\n", i);
            if (readStateKey(RUNIN_CHG_TIMER) != 1) {
                writeStateKey(RUNIN_CHG_TEST, 1);
                g_runin.currentFailures.store(0);
            }
            // The charging test goes on from its timer; the loop ends here.
            break;
        } else if (item.testCount != 0) {
            runin_write_profile_section(readStateKey(RUNIN_TEST_IDX) + 1, nameOf(item), item.testCount,
                                        item.testFailedCount,
                                        checkTestResult(nameOf(item), item.testFailedCount, item.testCount), false);
            g_runin.currentFailures.store(0);
            // With 0 a second pass over this slot writes no second section, and later rewrites of
            // the process file record no loops left for it.
            item.testCount = 0;
        } else {
            // A missing RUNIN_REBOOT_TEST (an empty list) counts as 0.
            const int rebootTest = readStateKey(RUNIN_REBOOT_TEST);
            if (rebootTest == 0 || rebootTest == RUNIN_STATE_MISSING) {
                setUpChargingSlot();
            }
        }

        const int chgTest = readStateKey(RUNIN_CHG_TEST);
        if (chgTest != 0) {
            if (readStateKey(RUNIN_REBOOT_STATE) == 1) {
                break;  // the reboot thread restarts the device
            }
            // The stored index stops at the last list slot. With a total of 5 and RUNIN_CHG_TEST
            // still missing, an ordinary slot 3 is passed twice: the first pass runs it and leaves
            // testCount at 0, the second finds that 0 and, when RUNIN_REBOOT_TEST is 0 or missing,
            // sets up the charging slot, after which the index becomes 4.
            if (g_runin.testItemIndex.load() < readStateKey(RUNIN_TOTAL_COUNT) - 2) {
                ++g_runin.testItemIndex;
                writeStateKey(RUNIN_TEST_IDX, g_runin.testItemIndex.load());
            }
            if (chgTest == 1) {
                ++g_runin.testItemIndex;
            }
        } else {
            g_runin.testItemIndex.store(readStateKey(RUNIN_TOTAL_COUNT) - 1);
        }
        if (!runin_sleep(2)) {
            break;
        }
    }
    // A break for the charging timer or a pending restart leaves the index below runSize, so
    // without a fault neither end is taken and the run stays open. The fault is tested first
    // because the normal end depends on state keys.
    if (runin_state_fault() != nullptr && !g_runin.loopStop.load()) {
        endOfRunWithoutState();
    } else if (g_runin.testItemIndex.load() >= runSize && !g_runin.loopStop.load()) {
        endOfRun();
    }
    g_runin.loopStop.store(true);
}

// Draws the slot, counts earlier failures and runs the loops, leaving the verdict in testResult
// and the state files. An ordinary slot runs its loops in one call; a reboot slot runs one loop
// per process start, because the device restarts after it.
void updateTestingScreen(int i)
{
    if (!validSlot(i)) {
        return;
    }
    runin_test_item_t& item = g_test_item[i];
    const bool reboot = runsReboot(i);
    if (reboot) {
        int left = readStateKey(RUNIN_REBOOT_COUNT);
        // First visit to a reboot entry: its loops are stored both as the loops left and as the
        // total. With 3 loops the starts see 3, 2 and 1; the start that sees 0 runs nothing and
        // leaves the section to the handler.
        if (left == RUNIN_STATE_MISSING) {
            writeStateKey(RUNIN_REBOOT_COUNT, item.testCount);
            writeStateKey(RUNIN_REBOOT_TESTCOUNT, item.testCount);
            left = item.testCount;
        }
        g_runin.testRebootCount.store(left);
        if (left == 0) {
            return;
        }
        item.testCount = 1;
    }
    if (readStateKey(RUNIN_REBOOT_AFTER) == 1) {
        writeStateKey(RUNIN_REBOOT_AFTER, 0);
    }
    runin_screen_background(255, 255, 0);
    char heading[64];
    snprintf(heading, sizeof heading, "Testing:  Capacity %d%s", runin_battery_capacity(), "%");
    runin_screen_text(RUNIN_LABEL_HEADING, heading);
    runin_screen_text(RUNIN_LABEL_CURRENT_ITEM, nameOf(item));

    // Verdicts from before the restart are gone from memory, so they are read back. This also
    // fills testResult, which the last reboot loop writes out again below.
    if (g_runin.loadProcessFile.load() == 0) {
        g_runin.processTestIndex.store(g_runin.testItemIndex.load());
        recountFailedFromResults(i);
    } else if (i > 0 && g_runin.lastCountedSlot.load() < i - 1) {
        // Each failed slot is counted and listed once, however often the
        // loop passes the slot after it.
        g_runin.lastCountedSlot.store(i - 1);
        const runin_test_item_t& previous = g_test_item[i - 1];
        if (previous.testResult != nullptr && strcmp(previous.testResult, "FAIL") == 0) {
            ++g_runin.countFailedItems;
            showFailedWhileTesting(nameOf(previous));
        }
    }

    if (isCharging(item)) {
        testingItemFunction(item.enumItem);
        return;
    }
    runin_log_item_timestamp(nameOf(item));
    const int loops = item.testCount;
    for (int loop = 0; loop < loops; ++loop) {
        if (runin_clock_stopped()) {
            return;
        }
        g_runin.testItemFinalResult.store(1);
        const bool passed = testingItemFunction(item.enumItem) == RESULT_PASS;
        if (!passed) {
            ++g_runin.currentFailures;
            item.testFailedCount = g_runin.currentFailures.load();
        }
        // When runin_sleep() returns false, the item is left before its result is stored or a
        // restart is released.
        if (item.testDelay != 0 && !runin_sleep(item.testDelay)) {
            return;
        }
        if (reboot) {
            // Tells the next start to resume; without it startRuninProcess() would remove the
            // state files.
            writeStateKey(RUNIN_REBOOT_STATE, 1);
            // The verdict is carried across restarts: a failure in loop 2 stores 0, and loop 3
            // takes over that 0 even when it passes.
            const int stored = readStateKey(RUNIN_REBOOT_RESULT);
            if (stored == RUNIN_STATE_MISSING) {
                g_runin.testItemFinalResult.store(passed ? 1 : 0);
                writeStateKey(RUNIN_REBOOT_RESULT, g_runin.testItemFinalResult.load());
            } else {
                g_runin.testItemFinalResult.store(stored);
            }
        }
        if (!passed) {
            g_runin.testItemFinalResult.store(0);
            runin_log_ui("[UI]testItemFinalResult=%d\n", 0);
        }
        const bool lastLoop = loop == loops - 1;
        if (!reboot && lastLoop) {
            // The screen shows what the profile records: the pass ratio.
            item.testResult = checkTestResult(nameOf(item), item.testFailedCount, item.testCount);
        } else if (reboot && readStateKey(RUNIN_REBOOT_COUNT) == 0) {
            item.testResult = g_runin.testItemFinalResult.load() == 1 ? "PASS" : "FAIL";
        }
        if (reboot) {
            const int final = g_runin.testItemFinalResult.load();
            writeStateKey(RUNIN_REBOOT_RESULT, final);
            if (g_runin.testRebootCount.load() == 1) {
                writeStateKey(RUNIN_REBOOT_AFTER, 1);
                const int rebootingNum = readStateKey(RUNIN_REBOOTING_NUM);
                // Moving the number on is how addProcessItem() recognises this entry as done. With
                // 2 entries it goes from 1 to 2 after the first; after the second, 2 < 2 fails and
                // the slot is kept as RUNIN_REBOOT_PREIDX.
                if (rebootingNum < readStateKey(RUNIN_REBOOT_NUMS)) {
                    writeStateKey(RUNIN_REBOOTING_NUM, rebootingNum + 1);
                } else {
                    writeStateKey(RUNIN_REBOOT_PREIDX, readStateKey(RUNIN_REBOOT_IDX));
                }
                std::string lines;
                char line[96];
                const int rebootIdx = readStateKey(RUNIN_REBOOT_IDX);
                // Lines follow slot order, with unnamed slots included, because
                // recountFailedFromResults() looks up slot s at line s + 1. A slot without a
                // verdict is written as 0.
                for (int s = 0; s < rebootIdx && validSlot(s); ++s) {
                    const runin_test_item_t& t = g_test_item[s];
                    const int ok = t.testResult != nullptr && strcmp(t.testResult, "PASS") == 0 ? 1 : 0;
                    const int n = formatStateLine(line, sizeof line, nameOf(t), ok);
                    if (n > 0) {
                        lines.append(line, static_cast<size_t>(n));
                    }
                }
                const int n = formatStateLine(line, sizeof line, nameOf(item), final);
                if (n > 0) {
                    lines.append(line, static_cast<size_t>(n));
                }
                rewriteStateLines(file(RUNIN_FILE_TEST_RESULT), lines.data(), lines.size());
            }
            const int left = g_runin.testRebootCount.load();
            if (left > 0) {
                writeStateKey(RUNIN_REBOOT_COUNT, left - 1);
                // The restart is released only when the stored count really went down; otherwise
                // the same loop would repeat after each start. rebootTestStart comes last, since
                // reboot_system() may restart the device as soon as it sees 1.
                if (readStateKey(RUNIN_REBOOT_COUNT) == left - 1) {
                    rewriteProcessFile(i, left - 1);
                    g_runin.rebootTestStart.store(1);
                    runin_log_ui("[UI]rebootTestStart = %d\n", 1);
                }
            }
        } else if (lastLoop) {
            const bool pass = strcmp(checkTestResult(nameOf(item), item.testFailedCount, item.testCount), "PASS") == 0;
            appendStateValue(file(RUNIN_FILE_TEST_RESULT), pass ? 1 : 0, nameOf(item));
            // The last loop leaves 0, as in 5 - 4 - 1 for 5 loops, so a resumed run does not
            // repeat the slot.
            rewriteProcessFile(i, item.testCount - loop - 1);
        }
    }
}
