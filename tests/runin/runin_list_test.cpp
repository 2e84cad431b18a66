// The run-in list: entries into slots and per-item files, the resumed run's
// slots, the pass ratios and the high/low-temperature mode.
#include "runin_fixture.h"

#include "runin_list.h"
#include "runin_log.h"
#include "runin_run_state.h"
#include "runin_spec_table.h"
#include "runin_state_files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <string>

namespace {

using runintest::RuninTest;

class RuninList : public RuninTest {
protected:
    bool exists(const char* path) const
    {
        struct stat st;
        return stat(board.path(path).c_str(), &st) == 0;
    }

    // Writes the used slots as name/id/loops/delay, with a space after each, so that one string
    // comparison covers their number, order and content. BAT Temp with 2 loops and no delay
    // becomes "BAT Temp/7/2/0 ".
    std::string slots() const
    {
        std::string s;
        for (int i = 0; i < g_runin.slotCount; ++i) {
            const runin_test_item_t& t = g_test_item[i];
            s += std::string(t.textItem) + "/" + std::to_string(t.enumItem) + "/" + std::to_string(t.testCount) +
                 "/" + std::to_string(t.testDelay) + " ";
        }
        return s;
    }
};

// Builds one list entry on a single line. The numbers are plain ints, so lists with malformed
// values are written out by hand.
std::string entry(const std::string& name, int loops, int delay)
{
    return "<name>" + name + "</name><loops>" + std::to_string(loops) + "</loops><delay>" + std::to_string(delay) +
           "</delay>\n";
}

// The entry inside the comment is skipped, and so is "Bat Temp", because names are compared with
// case. The CPU entry shows that the three tags may stand on separate lines.
TEST_F(RuninList, EntriesBecomeSlotsAndTheItemFiles)
{
    board.write("/factory/runinTest.list",
                "<!-- <name>CPU Loading</name><loops>5</loops><delay>0</delay> -->\n"
                "<name>BAT Temp</name><loops>2</loops><delay>0</delay>\n"
                "<name>Bat Temp</name><loops>1</loops><delay>0</delay>\n"
                "<name>CPU Loading</name>\n"
                "<loops>1</loops>\n"
                "<delay>3</delay>\n");
    load_test_xml_file();
    EXPECT_EQ("BAT Temp/7/2/0 CPU Loading/9/1/3 ", slots());
    EXPECT_EQ(2, g_runin.loopedEntries);
    EXPECT_EQ("<BAT Temp>2,\n<CPU Loading>1,\n", board.read("/factory/test_list.txt"));
    EXPECT_EQ("<BAT Temp>0,\n<CPU Loading>3,\n", board.read("/factory/test_delay.txt"));
    EXPECT_EQ("<RUNIN_REBOOTING_NUM>0,\n", board.read("/factory/rebooting_num.txt"));
    // The key is written even though no reboot entry is there, so 0 can be told from a key that
    // was not written.
    EXPECT_EQ(0, readStateKey(RUNIN_REBOOT_TEST));
    EXPECT_EQ(0, check_chargerping_test_item());
}

TEST_F(RuninList, ListRows)
{
    struct Case {
        const char* what;
        std::string list;
        const char* slots;
        int looped;
        int rebootTest;  // RUNIN_REBOOT_TEST; -2 not written
    };
    // An entry takes its slot when its delay is read, so two delays after one name give two slots.
    // Numbers are cut to four characters: 123456 becomes 1234 and 98765 becomes 9876. 12x counts
    // as 12, while -3, abc and a 5 after a space count as 0. A slot with 0 loops is kept but not
    // counted as looped. In the last row 90 spaces and "<name>RTC" fill the 99 characters of the
    // first piece, so the name is split and the entry is lost.
    const Case cases[] = {
        {"the charging test cannot be named", entry("Charging test", 1, 0), "", 0, 0},
        {"loops 0 takes a slot, not counted", entry("BAT Temp", 0, 2) + entry("RTC test", 3, 1),
         "BAT Temp/7/0/2 RTC test/14/3/1 ", 1, 0},
        {"reboot last", entry("CPU Loading", 1, 0) + entry("Reboot test", 4, 0), "CPU Loading/9/1/0 Reboot test/16/4/0 ",
         2, 1},
        {"reboot not last", entry("Reboot test", 4, 0) + entry("CPU Loading", 1, 0),
         "Reboot test/16/4/0 CPU Loading/9/1/0 ", 2, 0},
        {"an unknown name last", entry("Reboot test", 4, 0) + entry("Reboot tset", 1, 0), "Reboot test/16/4/0 ", 1, 0},
        {"a comment with an entry adds nothing",
         "<!-- " + entry("RTC test", 1, 1) + "<name>NFC Ping</name><loops>2</loops><delay>1</delay> -->\n", "", 0, -2},
        {"lines between the markers of a comment are read",
         "<!--\n" + entry("NFC Ping", 2, 1) + "-->\n" + entry("LCD Color", 1, 0), "NFC Ping/18/2/1 LCD Color/0/1/0 ", 2,
         0},
        {"a last line without its line end", "<name>MCU Ping</name><loops>2</loops><delay>7</delay>",
         "MCU Ping/22/2/7 ", 1, 0},
        {"values stay in force until the next of their kind",
         "<name>RAM Capacity</name><loops>3</loops>\n<delay>1</delay>\n<delay>2</delay>\n<name>LED Brightness</name>\n"
         "<delay>4</delay>\n",
         "RAM Capacity/10/3/1 RAM Capacity/10/3/2 LED Brightness/21/3/4 ", 3, 0},
        {"over-long values are cut",
         "<name>CPU Loading and more of it</name><loops>1</loops><delay>0</delay>\n"
         "<name>CPU Loading</name><loops>123456</loops><delay>98765</delay>\n"
         "<name>RTC test</name><loops>12x</loops><delay>-3</delay>\n"
         "<name>RAM Free size</name><loops>abc</loops><delay> 5</delay>\n",
         "CPU Loading/9/1234/9876 RTC test/14/12/0 RAM Free size/11/0/0 ", 2, 0},
        {"a line over 99 characters is read in two pieces",
         std::string(90, ' ') + "<name>RTC test</name><loops>1</loops><delay>1</delay>\n" + entry("CPU Loading", 1, 1),
         "CPU Loading/9/1/1 ", 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both the run in memory and the stored keys are reset, since a key left by an earlier
        // case would hide that this one did not write it.
        runin_reset_run();
        removeStateFiles();
        board.write("/factory/runinTest.list", c.list);
        load_test_xml_file();
        EXPECT_EQ(c.slots, slots());
        EXPECT_EQ(c.looped, g_runin.loopedEntries);
        EXPECT_EQ(c.rebootTest, readStateKey(RUNIN_REBOOT_TEST));
        // A list that yields no slot must not create the item file either.
        if (c.slots[0] == '\0') {
            EXPECT_FALSE(exists("/factory/test_list.txt"));
        }
    }
}

// The reboot entries are in slots 1 and 3. The index recorded is that of the first, the number of
// entries is 2, and the reboot flag is set because the list ends with one.
TEST_F(RuninList, TwoRebootEntriesRecordTheFirstSlotAndTheirNumber)
{
    board.write("/factory/runinTest.list", entry("CPU Loading", 1, 0) + entry("Reboot test", 2, 0) +
                                                entry("BAT Temp", 1, 0) + entry("Reboot test", 3, 0));
    load_test_xml_file();
    EXPECT_EQ(1, readStateKey(RUNIN_REBOOT_IDX));
    EXPECT_EQ(1, readStateKey(RUNIN_REBOOTING_NUM));
    EXPECT_EQ(2, readStateKey(RUNIN_REBOOT_NUMS));
    EXPECT_EQ(1, readStateKey(RUNIN_REBOOT_TEST));
    EXPECT_EQ("<CPU Loading>1,\n<Reboot test>2,\n<BAT Temp>1,\n<Reboot test>3,\n", board.read("/factory/test_list.txt"));
    // Of the two loop counts, 2 and 3, the one of the later entry is returned.
    EXPECT_EQ(3, readRebootTestLoops());
}

TEST_F(RuninList, AtMost199EntriesFillSlotsAndOneStaysForTheChargingTest)
{
    std::string list;
    // 205 entries are six more than fit. The delay runs from 0 to 9, so neighbouring entries
    // differ.
    for (int i = 0; i < 205; ++i) {
        list += entry("CPU Loading", 1, i % 10);
    }
    board.write("/factory/runinTest.list", list);
    // The entries left out are reported in the UI log, so it has to be open during the load. It is
    // closed before the test reads the file.
    ASSERT_EQ(0, runin_open_ui_log());
    load_test_xml_file();
    runin_close_ui_log();
    EXPECT_EQ(RUNIN_LIST_SLOTS, g_runin.slotCount);
    EXPECT_EQ(RUNIN_LIST_SLOTS, g_runin.loopedEntries);
    // The slot after the last list entry is still unused, which is the room kept for the charging
    // test.
    EXPECT_EQ(nullptr, g_test_item[RUNIN_LIST_SLOTS].textItem);
    const std::string stored = board.read("/factory/test_list.txt");
    size_t lines = 0;
    for (char c : stored) {
        lines += c == '\n';
    }
    EXPECT_EQ(static_cast<size_t>(RUNIN_LIST_SLOTS), lines);
    const std::string log = board.read("/factory/runinUi.log");
    size_t leftOut = 0;
    // Searches on from one character after the last hit and so counts the reports: 205 entries
    // less 199 slots gives 6.
    for (size_t at = log.find("is left out"); at != std::string::npos; at = log.find("is left out", at + 1)) {
        ++leftOut;
    }
    EXPECT_EQ(6u, leftOut);
}

// Loops come from the process file and delays from the delay file, while the reboot slot is
// corrected by the stored reboot keys.
TEST_F(RuninList, AResumedRunRebuildsItsSlotsFromTheProcessAndDelayFiles)
{
    struct Case {
        const char* what;
        int rebootingNum;  // -2: missing
        int rebootCount;   // -2: missing
        int rebootNums;
        const char* slots;
        int rebootIdx;     // written, or -2
        int rebootPreIdx;  // written, or -2
    };
    // The process file gives the reboot slot 2 loops. While its entry is in progress, a stored
    // count of 1 replaces them, but a count of 0 or a missing one leaves the 2. Once the entry is
    // done the slot gets 0, even with a count of 3 stored. The previous index is written in just
    // one of the three done rows, where the count is 0 and there is one reboot entry.
    const Case cases[] = {
        {"reboot entry in progress", 1, 1, 1, "CPU Loading/9/0/1 Reboot test/16/1/0 BAT Temp/7/1/5 ", 1, -2},
        {"in progress without a count left", 1, 0, 1, "CPU Loading/9/0/1 Reboot test/16/2/0 BAT Temp/7/1/5 ", 1, -2},
        {"in progress, count missing", 1, -2, 1, "CPU Loading/9/0/1 Reboot test/16/2/0 BAT Temp/7/1/5 ", 1, -2},
        {"reboot entry done", 2, 0, 1, "CPU Loading/9/0/1 Reboot test/16/0/0 BAT Temp/7/1/5 ", -2, 1},
        {"done, last of the reboot entries", 2, 0, 2, "CPU Loading/9/0/1 Reboot test/16/0/0 BAT Temp/7/1/5 ", -2, -2},
        {"done with loops left keeps the slot", 2, 3, 1, "CPU Loading/9/0/1 Reboot test/16/0/0 BAT Temp/7/1/5 ", -2,
         -2},
        {"no reboot entry running", 0, 4, 1, "CPU Loading/9/0/1 Reboot test/16/2/0 BAT Temp/7/1/5 ", -2, -2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        runin_reset_run();
        removeStateFiles();
        // With a total of 4, three slots are rebuilt and the fourth line of both files, RTC test,
        // is left out.
        writeStateKey(RUNIN_TOTAL_COUNT, 4);
        // A key that is skipped here is really missing, because the state files were removed just
        // before.
        if (c.rebootingNum != -2) {
            writeStateKey(RUNIN_REBOOTING_NUM, c.rebootingNum);
        }
        if (c.rebootCount != -2) {
            writeStateKey(RUNIN_REBOOT_COUNT, c.rebootCount);
        }
        writeStateKey(RUNIN_REBOOT_NUMS, c.rebootNums);
        board.write("/factory/test_process.txt", "<CPU Loading>0,\n<Reboot test>2,\n<BAT Temp>1,\n<RTC test>9,\n");
        board.write("/factory/test_delay.txt", "<CPU Loading>1,\n<Reboot test>0,\n<BAT Temp>5,\n<RTC test>8,\n");
        // The process file goes first: it makes the slots that the delay file then completes. An
        // item with 0 loops left, such as CPU Loading, keeps its slot so that the positions still
        // match.
        EXPECT_EQ(0, load_test_process_file("/factory/test_process.txt"));
        EXPECT_EQ(0, load_test_delay_file("/factory/test_delay.txt"));
        EXPECT_EQ(c.slots, slots());
        EXPECT_EQ(c.rebootIdx, readStateKey(RUNIN_REBOOT_IDX));
        EXPECT_EQ(c.rebootPreIdx, readStateKey(RUNIN_REBOOT_PREIDX));
    }
    removeStateFiles();
    EXPECT_EQ(RUNIN_STATE_MISSING, load_test_process_file("/factory/test_process.txt"));
    unlink(board.path("/factory/test_delay.txt").c_str());
    EXPECT_EQ(RUNIN_STATE_MISSING, load_test_delay_file("/factory/test_delay.txt"));
}

TEST_F(RuninList, PassRatiosInSinglePrecision)
{
    struct Case {
        const char* name;
        int failed, total;
        const char* result;
    };
    // One failure in ten gives 0.9, exactly the limit, and passes; one in nine gives about 0.889
    // and fails. The comparison has to stay in float, since 0.9f is slightly below the double 0.9
    // and the first row would fail against that. No runs at all count as a pass.
    const Case cases[] = {
        {"CPU Loading", 1, 10, "PASS"},    {"CPU Loading", 1, 9, "FAIL"},  {"RTC test", 0, 7, "PASS"},
        {"RTC test", 7, 7, "FAIL"},        {"Reboot test", 0, 1, "PASS"},  {"Charging test", 0, 1, "PASS"},
        {"Charging test", 1, 1, "FAIL"},   {"No such item", 3, 3, "PASS"}, {"BAT Temp", 0, 0, "PASS"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.failed) + "/" + std::to_string(c.total));
        EXPECT_STREQ(c.result, checkTestResult(c.name, c.failed, c.total));
    }
    EXPECT_EQ(0.9f, getPassRate("NFC Cardmode"));
    EXPECT_EQ(1.0f, getPassRate("Charging test"));
    // A name that is not found has the rate 0, and the lookup minds case. That is why "No such
    // item" passes above with 3 failures out of 3.
    EXPECT_EQ(0.0f, getPassRate("nfc cardmode"));
}

// The mode comes from a variable of the boot environment. The list in /etc serves as the source
// for a first copy, after which the one in /factory is used.
TEST_F(RuninList, HighLowTemperatureModeTakesItsListCopiedFromEtcOnce)
{
    board.write("/var/lib/fw_env", "is_runin=0\nis_hltemp_enable=1\n");
    EXPECT_EQ(1, isHlTempEnabled());
    board.write("/etc/runinTest_HL_Temp.list", entry("Charger Ping", 2, 0));
    board.write("/factory/runinTest.list", entry("CPU Loading", 1, 0));
    {
        // The capture lives in its own block, and text() ends it before the expectation is judged,
        // so a failure message still reaches the real output.
        runintest::CaptureFd out;
        load_test_xml_file();
        EXPECT_NE(std::string::npos,
                  out.text().find("/factory/runinTest_HL_Temp.list file doesn't exit\n"
                                  "copy file from /etc/runinTest_HL_Temp.list to /factory/runinTest_HL_Temp.list \n"));
    }
    EXPECT_EQ(entry("Charger Ping", 2, 0), board.read("/factory/runinTest_HL_Temp.list"));
    EXPECT_EQ("Charger Ping/20/2/0 ", slots());
    EXPECT_EQ(1, check_chargerping_test_item());

    // The source list is changed on purpose: if it were copied again, the slots below would show
    // RTC test instead of Charger Ping.
    board.write("/etc/runinTest_HL_Temp.list", entry("RTC test", 2, 0));
    runin_reset_run();
    removeStateFiles();
    {
        runintest::CaptureFd out;
        load_test_xml_file();
        const std::string text = out.text();
        EXPECT_NE(std::string::npos, text.find("/factory/runinTest_HL_Temp.list file exist!! DO not copy it \n"));
        EXPECT_EQ(std::string::npos, text.find("copy file from"));
    }
    EXPECT_EQ("Charger Ping/20/2/0 ", slots());

    // Normal mode: the variable says 0, or nothing at all.
    for (const char* env : {"is_hltemp_enable=0\n", "is_runin=1\n", ""}) {
        SCOPED_TRACE(env);
        board.write("/var/lib/fw_env", env);
        EXPECT_EQ(0, isHlTempEnabled());
        EXPECT_EQ(0, check_chargerping_test_item());
    }
}

// With neither list there, the failure is told in two places, standard output and the status
// label, and the run is left without slots.
TEST_F(RuninList, AMissingListIsReportedAndGivesNoEntries)
{
    board.write("/var/lib/fw_env", "is_hltemp_enable=1\n");
    {
        runintest::CaptureFd out;
        load_test_xml_file();
        const std::string text = out.text();
        EXPECT_NE(std::string::npos, text.find("File Open Error: /etc/runinTest_HL_Temp.list and "
                                               "/factory/runinTest_HL_Temp.list\n"));
        EXPECT_NE(std::string::npos, text.find("[UI]Open runinTest.list file failed!!!\n"));
    }
    EXPECT_EQ("Open /factory/runinTest_HL_Temp.list file failed!", runintest::labelText(RUNIN_LABEL_STATUS));
    EXPECT_EQ(0, g_runin.slotCount);
    // The failed copy must not leave an empty file behind, because the next load would take it for
    // an existing list and not copy again.
    EXPECT_FALSE(exists("/factory/runinTest_HL_Temp.list"));
}

}  // namespace
