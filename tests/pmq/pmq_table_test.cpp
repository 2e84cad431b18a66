/*
 * Pins down the table that pmq looks its commands up in: which row a typed line selects, what a
 * few sampled rows contain, how one global timeout replaces the rows' own values and gives them
 * back, and that handlers are distinct. The tests read g_pmq_cmds directly and compare it with
 * what pmq_find_cmd and pmq_cmd_timeout return. Row order is part of what is checked, because a
 * lookup takes the first row that fits. The global timeout outlives a call, so the test that sets
 * it also clears it.
 */
#include "pmq_cmd_table.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

// A row fits when its whole name begins the line, so "ledx" finds LED while "SetTimeou" finds
// nothing. Longer names must stand before their own beginnings: "LCM Backlight Level 50" also
// starts with "LCM Backlight" and "LCM", and would land there if those rows came first. Leading
// blanks are not skipped.
TEST(PmqTable, LinesFindTheirRowByPrefixWithoutCaseFirstRowWins)
{
    struct Case {
        const char* line;
        const char* row;  // null: no row
    } cases[] = {
        {"Versions2 extra", "Versions2"},
        {"versions", "Versions"},
        {"LCM Backlight Level 50", "LCM Backlight Level"},
        {"lcm backlight on", "LCM Backlight"},
        {"LCM Power off", "LCM Power"},
        {"LCM red", "LCM"},
        {"ledx", "LED"},
        {"HELP", "help"},
        {"help LCM", "help"},
        {"Charging SetCurrent 500", "Charging SetCurrent"},
        {"charging on", "Charging"},
        {"WL Charging SetCurrent 100", "WL Charging SetCurrent"},
        {"WL Charging GetStatus", "WL Charging"},
        {"TouchPanelCap on", "TouchPanelCap"},
        {"TouchPanel Power on", "TouchPanel Power"},
        {"pmq alive", "PMQ Alive"},
        {"RKE 90 TxPower on", "RKE 90 TxPower"},
        {"Enable_Download_mode on", "Enable_Download_mode"},
        {"SetTimeou", nullptr},
        {"Frobnicate", nullptr},
        {"", nullptr},
        {" help", nullptr},
    };
    for (const Case& c : cases) {
        const int index = pmq_find_cmd(c.line);
        if (c.row == nullptr) {
            EXPECT_EQ(-1, index) << c.line;
        } else {
            // Stops the test here, since a negative index would read in front of the table on the
            // next line.
            ASSERT_GE(index, 0) << c.line;
            EXPECT_STREQ(c.row, g_pmq_cmds[index].name) << c.line;
        }
    }
}

TEST(PmqTable, RowsAsShipped)
{
    // The indexes below are positions in the table, so inserting or moving a row shifts them. The
    // count is asserted before any of them is used.
    ASSERT_EQ(84, g_pmq_cmds_num);
    struct Case {
        int index;
        const char* name;
        const char* help;
        uint32_t timeoutMs;
        uint32_t type;
    } cases[] = {
        {0, "SetTimeout", "<timeout in milliseconds>", 30000, THREAD_CANCEL},
        {15, "PMQ Alive", "", 30000, THREAD_CANCEL},
        {21, "help", ": help [cmd]", 30000, THREAD_CANCEL},
        {27, "WL Charging SetCurrent", " <0|100|500|750|1000>", 30000, THREAD_CANCEL},
        {28, "WL Charging", "(on|off|BL|SL|GetStatus)", 9000000, THREAD_NO_TIMEOUT},
        {50, "TouchPanel Programming", "(Version)", 40000, THREAD_NO_TIMEOUT},
        {56, "Ram Selftest Full", "", 2400000, THREAD_CANCEL},
        {61, "NFC Card Mode SWP", "", 900000, THREAD_CANCEL},
        {83, "Enable_Download_mode", "(on|off)", 30000, THREAD_CANCEL},
    };
    for (const Case& c : cases) {
        const pmq_cmd_t& row = g_pmq_cmds[c.index];
        EXPECT_STREQ(c.name, row.name);
        EXPECT_STREQ(c.help, row.help);
        EXPECT_EQ(c.timeoutMs, row.timeout_ms) << c.name;
        EXPECT_EQ(c.type, row.thread_type) << c.name;
        EXPECT_NE(nullptr, row.handler) << c.name;
    }
}

TEST(PmqTable, SetTimeoutValueReachesEveryRowIncludingNoTimeoutRows)
{
    pmq_set_all_timeouts(5000);
    for (int i = 0; i < g_pmq_cmds_num; ++i) {
        EXPECT_EQ(5000u, pmq_cmd_timeout(i)) << g_pmq_cmds[i].name;
    }
    // The override changes the time, not the kind of thread: row 28 stays THREAD_NO_TIMEOUT.
    EXPECT_EQ(THREAD_NO_TIMEOUT, g_pmq_cmds[28].thread_type);
    // Zero drops the override, so row 28 answers with its own 9000000 ms again. Left at 5000, the
    // value would carry over into later tests of the same process.
    pmq_set_all_timeouts(0);
    EXPECT_EQ(9000000u, pmq_cmd_timeout(28));
    EXPECT_EQ(30000u, pmq_cmd_timeout(0));
}

// Every command answers with its own handler: none is left empty or shares
// another row's.
TEST(PmqTable, EveryRowHasAHandlerOfItsOwn)
{
    std::set<pmq_cmd_handler_t> seen;
    for (int i = 0; i < g_pmq_cmds_num; ++i) {
        ASSERT_NE(nullptr, g_pmq_cmds[i].handler) << g_pmq_cmds[i].name;
        // insert reports false for a handler already in the set, which names the second of two
        // rows sharing one.
        EXPECT_TRUE(seen.insert(g_pmq_cmds[i].handler).second) << g_pmq_cmds[i].name;
    }
    EXPECT_EQ(84u, seen.size());
}

}  // namespace
