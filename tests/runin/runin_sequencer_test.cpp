// Whole runs on virtual time: a fresh run to its hand-over, reboot entries
// across restarts, the charging and discharging phases, the end screens and
// the faults of the sequencer that are mended.
#include "runin_scenario.h"

#include "runin_run_state.h"
#include "runin_screen.h"
#include "runin_sequencer.h"
#include "runin_state_files.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <ctype.h>
#include <mutex>
#include <string>
#include <vector>

namespace {

using runintest::countOf;
using runintest::labelHistory;
using runintest::labelText;
using runintest::RuninScenario;

// Builds one line of a test list, so that entries joined with + make up a whole list. entry("CPU
// Loading", 2) gives <name>CPU Loading</name><loops>2</loops><delay>0</delay> and a line end.
std::string entry(const std::string& name, int loops, int delay = 0)
{
    return "<name>" + name + "</name><loops>" + std::to_string(loops) + "</loops><delay>" + std::to_string(delay) +
           "</delay>\n";
}

// The commands a finished run issues, in this order. Tests compare the whole vector, so an extra
// or reordered command fails them as well as a missing one.
const std::vector<std::string> kHandOver = {"modprobe g_serial", "mount -t jffs2 /dev/mtdblock3 /last_log/",
                                            "sleep 5", "/bin/pmq &"};

class RuninRun : public RuninScenario {
protected:
    // True once the last hand-over command has been issued. Recorded commands stay until
    // clearCommands(), so a test that starts a second run must clear them first, or this is true
    // at once because of the earlier run.
    bool finished() { return commandSeen("/bin/pmq &"); }
    // Asks for exactly one completion block: a second one turns this false again, and a runUntil()
    // waiting on it would not succeed.
    bool completedOnce() { return countOf(profile(), "[Test Complete Info]\n") == 1; }

    // The section numbers of the profile in order.
    std::string sectionNumbers()
    {
        // Joins the numbers with a space after each, so three sections give "1 2 3 " with a
        // trailing space. A skipped, repeated or misplaced section shows up in a single
        // comparison.
        std::string numbers;
        const std::string p = profile();
        for (size_t at = p.find("[Test Item "); at != std::string::npos; at = p.find("[Test Item ", at + 1)) {
            // 11 is the length of "[Test Item ". With "[Test Item 12]" at position 0 the bracket
            // closes at 13, and 13 - 0 - 11 = 2 characters give "12".
            numbers += p.substr(at + 11, p.find(']', at) - at - 11) + " ";
        }
        return numbers;
    }
};

TEST_F(RuninRun, AFreshRunRecordsEveryItemTheChargingTestAndHandsOverOnceUsbIsOnline)
{
    writeList(entry("CPU Loading", 2) + entry("BAT Temp", 1));
    // Set before start(), so that the run finds USB offline when it gets to the hand-over and has
    // to wait there.
    board.write("/sys/class/power_supply/usb/online", "0\n");
    start();
    // Both the completion block and the finish marker must be there before the commands are
    // checked. Otherwise the empty command list would only show that the items were still running.
    ASSERT_TRUE(runUntil([&] { return completedOnce() && exists("/factory/test_finish.txt"); }));
    EXPECT_TRUE(commands().empty()) << "nothing handed over before USB is online";
    board.write("/sys/class/power_supply/usb/online", "1\n");
    ASSERT_TRUE(runUntil([&] { return finished(); }));
    runin_stop_run();

    EXPECT_EQ(kHandOver, commands());
    // Two list entries plus the charging test, which the run adds by itself, make 3. The profile's
    // TEST_ITEM_NUMBER and its last section carry the same number.
    EXPECT_EQ(1u, countOf(uiLog(), "[UI]<RUNIN_TOTAL_COUNT>3,\n"));
    const std::string p = profile();
    EXPECT_EQ(1u, countOf(p, "[RUNIN Test Profile]\n"));
    EXPECT_EQ(1u, countOf(p, "TEST_ITEM_NUMBER = 3\n"));
    EXPECT_EQ("1 2 3 ", sectionNumbers());
    EXPECT_NE(std::string::npos, p.find("[Test Item 1]\nITEM_NAME = CPU Loading\nTEST_SPEC = 1.0\nLOOP_RESULT = 2/2\n"));
    EXPECT_NE(std::string::npos, p.find("[Test Item 3]\nITEM_NAME = Charging test\nTEST_SPEC = 1.0\n"
                                        "LOOP_RESULT = 1/1\nTEST_RESULT = PASS\n"));
    EXPECT_EQ(1u, countOf(p, "[Test Complete Info]\n"));
    EXPECT_EQ("<RUNIN_TEST_FINISH>1,\n", board.read("/factory/test_finish.txt"));
    EXPECT_EQ("PASS", labelText(RUNIN_LABEL_RESULT));
    EXPECT_TRUE(g_runin.runFinished.load());
    // The progress files have to go at the end of a run, while the finish marker checked above
    // stays behind.
    for (const char* gone : {"/factory/total_count.txt", "/factory/test_process.txt", "/factory/test_index.txt"}) {
        EXPECT_FALSE(exists(gone)) << gone;
    }
}

TEST_F(RuninRun, RebootEntriesRestartTheDeviceForEachLoopAndTheRunGoesOn)
{
    // One list with the restarts it must cause. rebootSections names the profile sections that
    // must belong to a reboot entry; sections also counts the charging test at the end.
    struct Case {
        const char* what;
        std::string list;
        int reboots;
        const char* sections;
        std::vector<int> rebootSections;
    };
    // Restarts are the sum of the loops of the reboot entries. In the last case 2 + 2 loops give 4
    // restarts, the three entries take sections 1 to 3 with the reboot entries at 1 and 3, and the
    // charging test takes section 4.
    const Case cases[] = {
        {"in the middle", entry("CPU Loading", 1) + entry("Reboot test", 2) + entry("BAT Temp", 1), 2, "1 2 3 4 ",
         {2}},
        {"last", entry("CPU Loading", 1) + entry("Reboot test", 2), 2, "1 2 3 ", {2}},
        {"twice", entry("Reboot test", 2) + entry("CPU Loading", 1) + entry("Reboot test", 2), 4, "1 2 3 4 ",
         {1, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one fixture, so the previous run is stopped and its in-memory state
        // reset before its files are taken away.
        runin_stop_run();
        runin_reset_run();
        for (int i = 0; i <= RUNIN_FILE_UI_LOG; ++i) {
            // The UI log is left out of the removal and emptied below instead, so the log counts
            // of each case start from zero.
            if (i != RUNIN_FILE_UI_LOG) {
                unlink(board.path(runin_state_files[i]).c_str());
            }
        }
        board.write("/factory/runinUi.log", "");
        // reboots() counts on over the cases, so each case compares only the difference from this
        // value.
        const int rebootsBefore = reboots();
        clearCommands();
        writeList(c.list);
        start();
        // One wait covers all restarts: the run has to come back after each of them by itself and
        // still reach a single completion block and the hand-over.
        ASSERT_TRUE(runUntil([&] { return completedOnce() && finished(); }));
        runin_stop_run();
        EXPECT_EQ(c.reboots, reboots() - rebootsBefore);
        // Whenever the device went down, the reboot state must have been stored as 1, since that
        // is what lets the next start go on with the run instead of beginning afresh.
        for (const std::string& state : rebootStates()) {
            EXPECT_EQ("<RUNIN_REBOOT_STATE>1,\n", state);
        }
        const std::string log = uiLog();
        EXPECT_EQ(static_cast<size_t>(c.reboots), countOf(log, "[UI]check reboot state::run-in reboot test\n"));
        // Only a lower bound: the state must go back to 0 at least once for each restart, and
        // further writes of 0 are allowed.
        EXPECT_LE(static_cast<size_t>(c.reboots), countOf(log, "[UI]<RUNIN_REBOOT_STATE>0,\n"));
        const std::string p = profile();
        // One header after several starts shows that a resumed run goes on with the same profile
        // rather than opening a new one.
        EXPECT_EQ(1u, countOf(p, "[RUNIN Test Profile]\n"));
        EXPECT_EQ(c.sections, sectionNumbers());
        // Both loops of a reboot entry must end up in one section as 2/2, although a restart lies
        // between them. Split sections or a lost loop count would fail here.
        for (int n : c.rebootSections) {
            EXPECT_NE(std::string::npos, p.find("[Test Item " + std::to_string(n) +
                                                "]\nITEM_NAME = Reboot test\nTEST_SPEC = 1.0\nLOOP_RESULT = 2/2\n"
                                                "TEST_RESULT = PASS\n"))
                << p;
        }
        EXPECT_EQ(1u, countOf(p, "ITEM_NAME = Charging test\n"));
    }
}

TEST_F(RuninRun, AStartAfterACompletedRunOrWithoutAPendingRebootStartsAfresh)
{
    // Leftovers of a completed run: the marker at 1, an old profile, an old log and a stale
    // progress file. The marker has to win, and none of the old text may reach the new run's
    // files.
    board.write("/factory/test_finish.txt", "<RUNIN_TEST_FINISH>1,\n");
    board.write("/factory/runin_result_log.txt", "old profile\n");
    board.write("/factory/runinTest.log", "old log\n");
    board.write("/factory/test_process.txt", "<CPU Loading>1,\n");
    writeList(entry("RTC test", 1));
    start();
    // Read straight after start(), without runUntil(): the way a start takes is decided and logged
    // by the time start() returns.
    EXPECT_EQ(1u, countOf(uiLog(), "[UI]check reboot state::run-in test finished\n"));
    ASSERT_TRUE(runUntil([&] { return finished(); }));
    runin_stop_run();
    EXPECT_EQ(std::string::npos, profile().find("old profile"));
    EXPECT_EQ(std::string::npos, board.read("/factory/runinTest.log").find("old log"));
    EXPECT_EQ("1 2 ", sectionNumbers());

    // Nothing pending: a fresh start over whatever stands there.
    runin_reset_run();
    // The first run's hand-over is still recorded, and finished() would see it before the second
    // run had done anything.
    clearCommands();
    // A marker of 0 with no reboot state means that the earlier run neither completed nor waits
    // for a restart. Index 5 lies beyond the one-entry list, so a run that took it over could not
    // yield the sections "1 2 ".
    board.write("/factory/test_finish.txt", "<RUNIN_TEST_FINISH>0,\n");
    board.write("/factory/test_index.txt", "<RUNIN_TEST_IDX>5,\n");
    start();
    EXPECT_EQ(1u, countOf(uiLog(), "[UI]check reboot state::run-in other test\n"));
    ASSERT_TRUE(runUntil([&] { return finished() && countOf(profile(), "[Test Complete Info]") == 1; }));
    EXPECT_EQ("1 2 ", sectionNumbers());
}

TEST_F(RuninRun, ChargingWaitsInTicksWithinItsBudget)
{
    // The world of one charging test and its outcome. ticks is the number of waiting steps the
    // phase takes before it decides, and hlTemp selects the high/low temperature mode with its own
    // list.
    struct Case {
        const char* what;
        int start;       // capacity while the items run
        int charging;    // capacity at the charging test
        int tickAt;      // capacity from the first tick on, or -1
        const char* rtcAtCharging;
        bool hlTemp;
        const char* result;
        int ticks;
    };
    // The RTC reads 1000 at the start. If it still does at the charging test, a capacity of 80 is
    // checked for ten ticks before the test fails. At 5000, 4000 seconds have gone by, more than
    // the 3000 logged as checkRtcTimer in the waiting cases, and the test fails without a tick.
    const Case cases[] = {
        {"90 passes at once", 95, 90, -1, "1000\n", false, "PASS", 0},
        {"ten ticks at 80 fail", 100, 80, -1, "1000\n", false, "FAIL", 10},
        {"a tick at 90 passes", 100, 80, 90, "1000\n", false, "PASS", 1},
        {"an RTC past the budget fails at once", 100, 80, -1, "5000\n", false, "FAIL", 0},
        {"high/low temperature passes at once", 100, 20, -1, "1000\n", true, "PASS", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        runin_stop_run();
        runin_reset_run();
        // The profile and the finish marker are unlinked separately as well, so that no case
        // begins with the outcome of the one before.
        removeStateFiles();
        unlink(board.path("/factory/test_finish.txt").c_str());
        unlink(board.path("/factory/runin_result_log.txt").c_str());
        board.write("/factory/runinUi.log", "");
        clearCommands();
        board.write("/var/lib/fw_env", c.hlTemp ? "is_hltemp_enable=1\n" : "is_hltemp_enable=0\n");
        // The mode decides which list file the run reads, so the entry has to go into the file
        // that matches the flag written just above.
        board.write(c.hlTemp ? "/factory/runinTest_HL_Temp.list" : "/factory/runinTest.list", entry("RTC test", 1));
        board.write("/sys/class/rtc/rtc0/since_epoch", "1000\n");
        setCapacity(c.start);
        // The callback keeps a pointer into cases, which outlives it: the callback is taken away
        // again before the loop moves on to the next case.
        const Case* current = &c;
        // The item that runs changes the world for the charging test.
        onTime([this, current](int64_t) {
            const std::string log = board.read("/factory/runinTest.log");
            // "Test Timestamp" shows that an item has begun, and the missing chargingTimeRemainder
            // line that the charging test has not. In between, the new capacity and RTC are set,
            // so the item phase starts with one set of values and the charging test sees the
            // other.
            if (log.find("Test Timestamp") != std::string::npos && countOf(uiLog(), "chargingTimeRemainder") == 0) {
                setCapacity(current->charging);
                board.write("/sys/class/rtc/rtc0/since_epoch", current->rtcAtCharging);
            }
            // Waits for the first tick to be logged, so that the check made on entering the phase
            // still sees 80 and only a later one sees 90. That gives the case its single tick.
            if (current->tickAt >= 0 && countOf(uiLog(), "[UI]<RUNIN_CHG_TIMER>1,\n") == 1) {
                setCapacity(current->tickAt);
            }
        });
        start();
        ASSERT_TRUE(runUntil([&] { return finished(); }));
        runin_stop_run();
        onTime(nullptr);
        const std::string log = uiLog();
        const std::string p = profile();
        // The result's first letter picks the other fields: PASS goes with 1.0 and 1/1, FAIL with
        // 0.0 and 0/1, as the charging test counts as a single loop.
        EXPECT_NE(std::string::npos,
                  p.find("ITEM_NAME = Charging test\nTEST_SPEC = " + std::string(c.result[0] == 'P' ? "1.0" : "0.0") +
                         "\nLOOP_RESULT = " + (c.result[0] == 'P' ? "1/1" : "0/1") + "\nTEST_RESULT = " + c.result))
            << p;
        EXPECT_EQ(1u, countOf(p, "[Test Complete Info]\n"));
        // Capacity is checked once on entering the phase and once more for each tick: 11 lines for
        // ten ticks, 2 for one tick and 1 where the phase decides at once.
        EXPECT_EQ(static_cast<size_t>(c.ticks) + 1, countOf(log, "[UI]checkChargingCapacity = "));
        EXPECT_EQ(1u, countOf(log, std::string("[UI]<RUNIN_CHG_RESULT>") + (c.result[0] == 'P' ? "1" : "0")));
        if (c.ticks > 0) {
            EXPECT_EQ(1u, countOf(log, "[UI]checkRtcTimer = 3000\n"));
            EXPECT_EQ(1u, countOf(log, "[UI]<RUNIN_CHG_TIMER>1,\n"));
        }
        // With the charging test as the only failed item, its name stands in the current-item
        // label of the end screen.
        if (c.result[0] == 'F') {
            EXPECT_EQ("FAILURE", labelText(RUNIN_LABEL_FAILURE));
            EXPECT_EQ("Charging test", labelText(RUNIN_LABEL_CURRENT_ITEM));
        }
        EXPECT_EQ(1u, countOf(log, "[UI]<RUNIN_TEST_FINISH>1,\n"));
    }
}

TEST_F(RuninRun, DischargingRunsTheBatteryDownBeforeTheItems)
{
    writeList(entry("Charger Ping", 1) + entry("CPU Loading", 1));
    // One above the 50 % at which the phase ends, so a single step down by the callback finishes
    // it.
    setCapacity(51);
    // The charger's state while the phase waits, seen from the timer thread:
    // virtual time may end the phase before the test's thread looks.
    std::mutex seenMutex;
    std::string chargerWhileDischarging;
    onTime([&](int64_t) {
        // The memtester command marks the phase as begun; before it there is no charger state
        // worth keeping.
        if (commandSeen("memtester 15360k 1&")) {
            std::lock_guard<std::mutex> lock(seenMutex);
            // Keeps the first reading only, and takes it before the capacity drops. Once the
            // battery reads 50 the phase may end and write 0 to the same node, which would hide
            // the 1 this test looks for.
            if (chargerWhileDischarging.empty()) {
                chargerWhileDischarging = board.read("/sys/class/power_supply/Charger/ic1_dis");
            }
            setCapacity(50);
        }
    });
    start();
    ASSERT_TRUE(runUntil([&] { return finished(); }));
    runin_stop_run();
    {
        std::lock_guard<std::mutex> lock(seenMutex);
        EXPECT_EQ("1", chargerWhileDischarging);
    }
    // The label is reused by the items that follow, so the discharging text can only be found in
    // the history, where it must come first.
    const std::vector<std::string> shown = labelHistory(RUNIN_LABEL_CURRENT_ITEM);
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ("Discharging: 51%", shown.front());
    EXPECT_EQ("0", board.read("/sys/class/power_supply/Charger/ic1_dis"));
    // The load has to be started ahead of all other commands of the run, the hand-over included.
    EXPECT_EQ("memtester 15360k 1&", commands().front());
    EXPECT_EQ("1 2 3 ", sectionNumbers());

    // At 50 % the phase is skipped, as it is on a resumed run.
    for (bool resumed : {false, true}) {
        SCOPED_TRACE(resumed ? "resumed" : "at 50 %");
        runin_reset_run();
        onTime(nullptr);
        removeStateFiles();
        unlink(board.path("/factory/test_finish.txt").c_str());
        // The resumed case uses 80 on purpose: at that level a fresh run would discharge, so only
        // the resume can be the reason for skipping the phase.
        setCapacity(resumed ? 80 : 50);
        if (resumed) {
            // Together these files describe a run already under way: a restart is pending, the
            // profile exists, and the total of 3 covers two entries and the charging test.
            board.write("/factory/reboot_state.txt", "<RUNIN_REBOOT_STATE>1,\n");
            board.write("/factory/create_log.txt", "<RUNIN_RESULT_LOG>1,\n");
            board.write("/factory/total_count.txt", "<RUNIN_TOTAL_COUNT>3,\n");
            board.write("/factory/test_process.txt", "<Charger Ping>0,\n<CPU Loading>1,\n");
            board.write("/factory/test_delay.txt", "<Charger Ping>0,\n<CPU Loading>0,\n");
            board.write("/factory/test_index.txt", "<RUNIN_TEST_IDX>1,\n");
        }
        clearCommands();
        const size_t before = 0;
        start();
        // Four commands are the length of the hand-over. A load command would come first, as seen
        // above, and so would be among those the loop below looks through.
        ASSERT_TRUE(runUntil([&] { return commands().size() >= before + 4; }));
        runin_stop_run();
        for (size_t i = before; i < commands().size(); ++i) {
            EXPECT_NE("memtester 15360k 1&", commands()[i]);
        }
    }
}

TEST_F(RuninRun, AnEntryWithoutLoopsEndsTheItemPhase)
{
    writeList(entry("CPU Loading", 1) + entry("BAT Temp", 0) + entry("RTC test", 1));
    start();
    ASSERT_TRUE(runUntil([&] { return finished(); }));
    runin_stop_run();
    // The entry with 0 loops uses up number 2 without writing a section, and the charging test
    // follows as 3. The RTC entry behind it is not reached, so neither the profile nor the test
    // log may mention it.
    EXPECT_EQ("1 3 ", sectionNumbers());
    EXPECT_EQ(std::string::npos, profile().find("RTC test"));
    EXPECT_EQ(0u, countOf(board.read("/factory/runinTest.log"), "Runin RTC test Test"));
}

TEST_F(RuninRun, HighLowTemperatureModePowersOffAfterTheRun)
{
    board.write("/var/lib/fw_env", "is_hltemp_enable=1\n");
    board.write("/factory/runinTest_HL_Temp.list", entry("CPU Loading", 1));
    start();
    // Waits for the power-off instead of the hand-over, since this mode ends by switching the
    // device off.
    ASSERT_TRUE(runUntil([&] { return powerOffs() == 1; }));
    EXPECT_EQ("0", board.read("/sys/class/leds/vkey_led/brightness"));
    EXPECT_EQ(1u, countOf(uiLog(), "[UI]sleepHandler Start!!!!!!!!\n"));
    EXPECT_TRUE(g_runin.runFinished.load());
    runin_stop_run();
    // Checked again after stopping, so that a second power-off issued on the way out would show.
    EXPECT_EQ(1, powerOffs());
}

TEST_F(RuninRun, TwelveFailedItemsShowElevenNames)
{
    const char* names[] = {"LCD Color",    "LCD BL Value",  "LED Brightness", "MCU Ping",
                           "NorFlash size", "NorFlash R/W", "BAT Capacity",   "BAT Voltage",
                           "BAT Current",  "BAT Temp",      "USB Charging",   "CPU Loading"};
    // Script ids parallel to names: names[i] is the item whose result ids[i] controls. Both arrays
    // must be changed together.
    const int ids[] = {0, 1, 21, 22, 2, 3, 4, 5, 6, 7, 8, 9};
    std::string list;
    for (int i = 0; i < 12; ++i) {
        list += entry(names[i], 1);
        // 2 scripts a failed loop and 1 a passed one. With one loop for each entry, a single 2
        // fails the item.
        script(ids[i], {2});
    }
    writeList(list);
    start();
    ASSERT_TRUE(runUntil([&] { return finished(); }));
    runin_stop_run();
    EXPECT_EQ(1u, countOf(uiLog(), "[UI]countFailedItems = 12\n"));
    EXPECT_EQ("FAILURE", labelText(RUNIN_LABEL_FAILURE));
    EXPECT_EQ("Failed:", labelText(RUNIN_LABEL_HEADING));
    EXPECT_EQ("LCD Color", labelText(RUNIN_LABEL_CURRENT_ITEM));
    EXPECT_EQ("LCD BL Value", labelText(RUNIN_LABEL_FAILED_TITLE));
    // The end screen has 11 places: the current-item label, the failed title and nine rows. Row 0
    // shows names[2] and row 8 names[10], so CPU Loading, names[11], has no place but is still
    // counted among the 12.
    for (int row = 0; row < 9; ++row) {
        EXPECT_EQ(names[row + 2], labelText(static_cast<runin_label>(RUNIN_LABEL_ROW0 + row)));
    }
}

TEST_F(RuninRun, TheScreenShowsWhatTheProfileRecordsAndCountsEachFailureOnce)
{
    // 5 of 10 failed with the last passing is a failed item; one failed loop
    // of 10 with the last failing a passed one.
    script(9, {2, 1, 2, 1, 2, 1, 2, 1, 2, 1});
    // The last loop's result is set against the item's verdict in both scripts, so a verdict taken
    // from the last loop alone would come out wrong twice: 5/10 must fail and 9/10 must pass.
    script(14, {1, 1, 1, 1, 1, 1, 1, 1, 1, 2});
    writeList(entry("CPU Loading", 10) + entry("RTC test", 10));
    start();
    ASSERT_TRUE(runUntil([&] { return finished(); }));
    runin_stop_run();
    const std::string p = profile();
    EXPECT_NE(std::string::npos, p.find("ITEM_NAME = CPU Loading\nTEST_SPEC = 0.5000\nLOOP_RESULT = 5/10\n"
                                        "TEST_RESULT = FAIL\n"));
    EXPECT_NE(std::string::npos, p.find("ITEM_NAME = RTC test\nTEST_SPEC = 0.9\nLOOP_RESULT = 9/10\n"
                                        "TEST_RESULT = PASS\n"));
    // Five loops fail in one item and one in the other, yet the counter may only reach 1: it
    // counts failed items, not failed loops.
    EXPECT_EQ(1u, countOf(uiLog(), "[UI]countFailedItems = 1\n"));
    EXPECT_EQ(0u, countOf(uiLog(), "[UI]countFailedItems = 2\n"));
    EXPECT_EQ("CPU Loading", labelText(RUNIN_LABEL_CURRENT_ITEM));
    EXPECT_EQ("", labelText(RUNIN_LABEL_FAILED_TITLE));
    EXPECT_EQ(1, g_runin.countFailedItems.load());
    // While testing, the failed item was listed once, on the first row.
    const std::vector<std::string> row0 = runintest::labelHistory(RUNIN_LABEL_ROW0);
    // Looks at the history because the end screen has replaced the list by now. A name added again
    // for each failed loop would turn up here more than once or on the next row.
    EXPECT_EQ(1, std::count(row0.begin(), row0.end(), "CPU Loading"));
    const std::vector<std::string> row1 = runintest::labelHistory(static_cast<runin_label>(RUNIN_LABEL_ROW0 + 1));
    EXPECT_EQ(0, std::count(row1.begin(), row1.end(), "CPU Loading"));
}

TEST_F(RuninRun, AnEmptyListStillEndsWithTheChargingTest)
{
    writeList("");
    start();
    ASSERT_TRUE(runUntil([&] { return finished(); }));
    runin_stop_run();
    // With no entries the charging test takes number 1, and the profile is still completed and
    // handed over.
    EXPECT_EQ("1 ", sectionNumbers());
    EXPECT_EQ(1u, countOf(uiLog(), "[UI]g_test_item[0].textItem=(null)\n"));
    EXPECT_EQ(kHandOver, commands());
}

TEST_F(RuninRun, TheProfileNeverStandsWithoutItsHeader)
{
    // The run's start is read from the RTC after the profile was found
    // writable and before its header: a FIFO there holds the test thread at
    // that moment, where a power cut leaves the profile as it stands.
    writeList(entry("CPU Loading", 1));
    const std::string rtc = board.path("/sys/class/rtc/rtc0/since_epoch");
    unlink(rtc.c_str());
    // Opening a FIFO for reading blocks until a writer opens it, which stops the test thread in
    // the middle of its RTC read.
    ASSERT_EQ(0, mkfifo(rtc.c_str(), 0600));
    start();
    int fifo = -1;
    for (int tries = 0; tries < 60000 && fifo < 0; ++tries) {
        // A non-blocking open for writing fails with ENXIO as long as nobody has the FIFO open for
        // reading. The first success therefore shows that the test thread has arrived. The loop
        // sleeps 1 ms between tries, so it gives up after about a minute.
        fifo = open(rtc.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (fifo < 0) {
            ASSERT_EQ(ENXIO, errno);
            usleep(1000);
        }
    }
    ASSERT_GE(fifo, 0) << "the test thread never read the RTC";
    EXPECT_FALSE(exists("/factory/runin_result_log.txt")) << profile();
    // The regular file must take the FIFO's place before the blocked reader is let go. Otherwise a
    // later RTC read could open the FIFO and hang. The open descriptor still leads to the waiting
    // reader after the unlink.
    unlink(rtc.c_str());
    board.write("/sys/class/rtc/rtc0/since_epoch", "1000\n");
    ASSERT_EQ(5, write(fifo, "1000\n", 5));
    // Closing the only writer gives the reader its end of file after the five bytes.
    close(fifo);
    ASSERT_TRUE(runUntil([&] { return finished(); }));
    runin_stop_run();
    // The header must be at position 0, not merely somewhere in the profile.
    EXPECT_EQ(0u, profile().find("[RUNIN Test Profile]\n"));
    EXPECT_EQ(1u, countOf(uiLog(), "[UI]<RUNIN_RTC_START>1000,\n"));
}

TEST_F(RuninRun, AProfileOrTestLogThatCannotBeWrittenEndsTheTestThread)
{
    struct Case {
        const char* path;
        const char* log;
    };
    const Case cases[] = {
        {"/factory/runinTest.log", "[UI]Open runin test log file failed!!!\n"},
        {"/factory/runin_result_log.txt", "[UI]Open result file failed!!!\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        runin_stop_run();
        runin_reset_run();
        writeList(entry("CPU Loading", 1));
        // A folder of that name survives the fresh start's removals.
        unlink(board.path(c.path).c_str());
        // The path must be free for mkdir(), hence the unlink before it. Opening a folder for
        // writing fails even for root, which a file without write permission would not ensure.
        ASSERT_EQ(0, mkdir(board.path(c.path).c_str(), 0755));
        start();
        ASSERT_TRUE(runUntil([&] { return countOf(uiLog(), c.log) == 1; }));
        runin_stop_run();
        EXPECT_EQ(std::string("Open ") + c.path + " file failed!", labelText(RUNIN_LABEL_STATUS));
        // The run has to stop before the item phase: no item function is entered and no index is
        // stored that a later start could pick up.
        EXPECT_EQ(0u, countOf(uiLog(), "[UI]testingItemFunction\n"));
        EXPECT_FALSE(exists("/factory/test_index.txt"));
        // Frees the path for the next case, which needs a test log that can be written to get as
        // far as the profile.
        ASSERT_EQ(0, rmdir(board.path(c.path).c_str()));
    }
}

}  // namespace

namespace {

TEST_F(RuninRun, PowerOffNotificationNeedsTheLinkAndBothGaugeReadings)
{
    {
        // Each step has its own block, so that a capture ends before the next begins and holds
        // only the output of one call.
        runintest::CaptureFd out;
        sendPowerOffNotification();
        EXPECT_EQ("spi_init error, no notification_shutdown\n", out.text());
    }
    g_runin.linkUp.store(true);
    {
        runintest::CaptureFd out;
        sendPowerOffNotification();
        EXPECT_EQ("poweroff notification, pmq_get_batt_capacity value=95\n\n"
                  "poweroff notification, pmq_get_batt_capacity: value of health =96\n\n"
                  "notification_shutdown ok\n",
                  out.text());
    }
    // Without the health node the capacity can still be read, yet the notification must not be
    // reported as sent.
    unlink(board.path("/sys/class/power_supply/bq27500-0/soh").c_str());
    {
        runintest::CaptureFd out;
        sendPowerOffNotification();
        const std::string text = out.text();
        EXPECT_NE(std::string::npos, text.find("reboot_system :: read soc node erro\n"));
        EXPECT_EQ(std::string::npos, text.find("notification_shutdown ok"));
    }
}

}  // namespace

namespace {

TEST_F(RuninRun, ARebootEntryWithoutLoopsEndsTheItemPhaseLikeAnyOther)
{
    // A negative count has to act like 0: no restart, number 2 left out, and the charging test as
    // section 3. The skipped entry does not count as a failure.
    for (int loops : {0, -1}) {
        SCOPED_TRACE(loops);
        runin_stop_run();
        runin_reset_run();
        const int rebootsBefore = reboots();
        clearCommands();
        writeList(entry("CPU Loading", 1) + entry("Reboot test", loops) + entry("RTC test", 1));
        start();
        ASSERT_TRUE(runUntil([&] { return finished(); }));
        runin_stop_run();
        EXPECT_EQ(0, reboots() - rebootsBefore);
        EXPECT_EQ("1 3 ", sectionNumbers());
        EXPECT_EQ("PASS", labelText(RUNIN_LABEL_RESULT));
    }
}

// A run whose state cannot be kept: /factory full, or one state file that
// can be neither read nor replaced (a folder in its place).
class RuninStateFault : public RuninRun, public ::testing::WithParamInterface<const char*> {
protected:
    void TearDown() override
    {
        // The limit is lifted before the base class cleans up, and the signal gets its default
        // action back, so that later tests in the same process can write files again.
        setrlimit(RLIMIT_FSIZE, &saved_);
        signal(SIGXFSZ, SIG_DFL);
        RuninRun::TearDown();
    }

    // No file grows any more: every write of the run fails.
    void fillFactory()
    {
        getrlimit(RLIMIT_FSIZE, &saved_);
        // Going over the limit raises SIGXFSZ, which ends the process by default. Ignored, it
        // leaves the write to fail with an error, which is what the run has to handle.
        signal(SIGXFSZ, SIG_IGN);
        struct rlimit none = saved_;
        // Only the soft limit goes down to 0. The hard limit stays, so TearDown() may raise the
        // soft one again without privileges.
        none.rlim_cur = 0;
        ASSERT_EQ(0, setrlimit(RLIMIT_FSIZE, &none));
    }

    // Preset to no limit, because TearDown() applies it also after the cases that don't call
    // fillFactory().
    struct rlimit saved_ = {RLIM_INFINITY, RLIM_INFINITY};
};

TEST_P(RuninStateFault, EndsWithFailureAndTheFileNeverPassAndNeverRestarts)
{
    const std::string path = GetParam();
    // The list has to be written while files can still grow. Its reboot entry gives the run a
    // reason to restart, which it must not do once its state cannot be kept.
    writeList(entry("CPU Loading", 1) + entry("Reboot test", 2) + entry("BAT Temp", 1));
    if (path == "full") {
        fillFactory();
    } else {
        ASSERT_EQ(0, mkdir(board.path(path).c_str(), 0755));
    }
    start();
    // Kept in a variable so that the run is stopped before the assertion can leave the test.
    const bool ended = runUntil([&] { return labelText(RUNIN_LABEL_FAILURE) == "FAILURE"; });
    runin_stop_run();
    ASSERT_TRUE(ended);
    EXPECT_EQ(0, reboots());
    // The whole history is searched, since a PASS shown for a moment and then replaced would be
    // wrong too.
    const std::vector<std::string> results = labelHistory(RUNIN_LABEL_RESULT);
    EXPECT_EQ(results.end(), std::find(results.begin(), results.end(), "PASS"));
    EXPECT_EQ("State file failed:", labelText(RUNIN_LABEL_CURRENT_ITEM));
    // The file in black on the red screen; its status line (red) is gone.
    EXPECT_NE("", labelText(RUNIN_LABEL_FAILED_TITLE));
    EXPECT_EQ("", labelText(RUNIN_LABEL_STATUS));
    // When every write fails, the test does not fix which file is named, only that one is. With a
    // folder in place the name must match without its directory: /factory/chg_test.txt shows as
    // chg_test.txt.
    if (path != "full") {
        EXPECT_EQ(path.substr(path.rfind('/') + 1), labelText(RUNIN_LABEL_FAILED_TITLE));
        EXPECT_EQ(1u, countOf(uiLog(), "[UI]stateFailureScreen(): Open " + path + " file failed!\n"));
    }
}

INSTANTIATE_TEST_SUITE_P(Files, RuninStateFault,
                         ::testing::Values("full", "/factory/test_process.txt", "/factory/total_count.txt",
                                           "/factory/test_list.txt", "/factory/chg_test.txt",
                                           "/factory/reboot_state.txt"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             // Test names may not contain slashes or dots, so only letters and
                             // digits are kept: /factory/chg_test.txt becomes factorychgtesttxt.
                             // The cast keeps negative char values away from isalnum().
                             std::string name;
                             for (const char* c = info.param; *c != '\0'; ++c) {
                                 if (isalnum(static_cast<unsigned char>(*c))) {
                                     name += *c;
                                 }
                             }
                             return name;
                         });

}  // namespace
