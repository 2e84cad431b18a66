// The run-in state under "/factory/": small text files of lines "<%s>%d,\n"
// (a key between angle brackets, a decimal value, a comma), which carry a run
// across the reboots of the reboot test and the restarts of the program.
//
// Every write replaces its file whole (a temporary file in the same folder,
// renamed over the old one), so a power cut or a kill leaves the old or the
// new content, never a torn one.
#pragma once

#include <stddef.h>

#include <string>

enum runin_state_file {
    RUNIN_FILE_HL_TEMP_LIST = 0,
    RUNIN_FILE_LIST = 1,
    RUNIN_FILE_TEST_LIST = 2,
    RUNIN_FILE_TEST_DELAY = 3,
    RUNIN_FILE_TEST_PROCESS = 4,
    RUNIN_FILE_TEST_RESULT = 5,
    RUNIN_FILE_CREATE_LOG = 6,
    RUNIN_FILE_REBOOT_IDX = 7,
    RUNIN_FILE_ITEM_COUNT = 8,
    RUNIN_FILE_REBOOT_TEST = 9,
    RUNIN_FILE_REBOOT_RESULT = 10,
    RUNIN_FILE_REBOOT_COUNT = 11,
    RUNIN_FILE_RESULT_LOG = 12,
    RUNIN_FILE_REBOOT_STATE = 13,
    RUNIN_FILE_TEST_FINISH = 14,
    RUNIN_FILE_CHG_TEST = 15,
    RUNIN_FILE_RTC_START = 16,
    RUNIN_FILE_BAT_CHG = 17,
    RUNIN_FILE_CHG_RESULT = 18,
    RUNIN_FILE_CHG_TIMER = 19,
    RUNIN_FILE_TEST_LOG = 20,
    RUNIN_FILE_TOTAL_COUNT = 21,
    RUNIN_FILE_TEST_INDEX = 22,
    RUNIN_FILE_REBOOT_AFTER = 23,
    RUNIN_FILE_REBOOT_NUMS = 24,
    RUNIN_FILE_REBOOTING_NUM = 25,
    RUNIN_FILE_REBOOT_PREIDX = 26,
    RUNIN_FILE_REBOOT_TESTCOUNT = 27,
    RUNIN_FILE_UI_LOG = 28,
    RUNIN_FILE_CHARGER_DISABLE = 29,
    RUNIN_STATE_FILE_COUNT = 30,
};

// The product's paths; each is resolved under the board where it is opened.
constexpr const char* runin_state_files[RUNIN_STATE_FILE_COUNT] = {
    "/factory/runinTest_HL_Temp.list",
    "/factory/runinTest.list",
    "/factory/test_list.txt",
    "/factory/test_delay.txt",
    "/factory/test_process.txt",
    "/factory/test_result.txt",
    "/factory/create_log.txt",
    "/factory/reboot_idx.txt",
    "/factory/item_count.txt",
    "/factory/reboot_test.txt",
    "/factory/reboot_result.txt",
    "/factory/reboot_count.txt",
    "/factory/runin_result_log.txt",
    "/factory/reboot_state.txt",
    "/factory/test_finish.txt",
    "/factory/chg_test.txt",
    "/factory/rtc_start.txt",
    "/factory/bat_chg.txt",
    "/factory/chg_result.txt",
    "/factory/chg_timer.txt",
    "/factory/runinTest.log",
    "/factory/total_count.txt",
    "/factory/test_index.txt",
    "/factory/reboot_after.txt",
    "/factory/reboot_nums.txt",
    "/factory/rebooting_num.txt",
    "/factory/reboot_preidx.txt",
    "/factory/reboot_testcount.txt",
    "/factory/runinUi.log",
    "/sys/class/power_supply/Charger/ic1_dis",
};

// The keys of the one-value files.
constexpr const char RUNIN_TOTAL_COUNT[] = "RUNIN_TOTAL_COUNT";
constexpr const char RUNIN_TEST_IDX[] = "RUNIN_TEST_IDX";
constexpr const char RUNIN_RESULT_LOG[] = "RUNIN_RESULT_LOG";
constexpr const char RUNIN_ITEM_COUNT[] = "RUNIN_ITEM_COUNT";
constexpr const char RUNIN_TEST_FINISH[] = "RUNIN_TEST_FINISH";
constexpr const char RUNIN_REBOOT_TEST[] = "RUNIN_REBOOT_TEST";
constexpr const char RUNIN_REBOOT_STATE[] = "RUNIN_REBOOT_STATE";
constexpr const char RUNIN_REBOOT_IDX[] = "RUNIN_REBOOT_IDX";
constexpr const char RUNIN_REBOOT_NUMS[] = "RUNIN_REBOOT_NUMS";
constexpr const char RUNIN_REBOOTING_NUM[] = "RUNIN_REBOOTING_NUM";
constexpr const char RUNIN_REBOOT_PREIDX[] = "RUNIN_REBOOT_PREIDX";
constexpr const char RUNIN_REBOOT_COUNT[] = "RUNIN_REBOOT_COUNT";
constexpr const char RUNIN_REBOOT_TESTCOUNT[] = "RUNIN_REBOOT_TESTCOUNT";
constexpr const char RUNIN_REBOOT_RESULT[] = "RUNIN_REBOOT_RESULT";
constexpr const char RUNIN_REBOOT_AFTER[] = "RUNIN_REBOOT_AFTER";
constexpr const char RUNIN_CHG_TEST[] = "RUNIN_CHG_TEST";
constexpr const char RUNIN_CHG_TIMER[] = "RUNIN_CHG_TIMER";
constexpr const char RUNIN_CHG_RESULT[] = "RUNIN_CHG_RESULT";
constexpr const char RUNIN_RTC_START[] = "RUNIN_RTC_START";
constexpr const char RUNIN_BAT_CHG[] = "RUNIN_BAT_CHG";

// Each key with the file that holds it.
struct runin_state_key_t {
    const char* key;
    runin_state_file file;
};

constexpr runin_state_key_t runin_state_keys[] = {
    {RUNIN_TOTAL_COUNT, RUNIN_FILE_TOTAL_COUNT},
    {RUNIN_TEST_IDX, RUNIN_FILE_TEST_INDEX},
    {RUNIN_RESULT_LOG, RUNIN_FILE_CREATE_LOG},
    {RUNIN_ITEM_COUNT, RUNIN_FILE_ITEM_COUNT},
    {RUNIN_TEST_FINISH, RUNIN_FILE_TEST_FINISH},
    {RUNIN_REBOOT_TEST, RUNIN_FILE_REBOOT_TEST},
    {RUNIN_REBOOT_STATE, RUNIN_FILE_REBOOT_STATE},
    {RUNIN_REBOOT_IDX, RUNIN_FILE_REBOOT_IDX},
    {RUNIN_REBOOT_NUMS, RUNIN_FILE_REBOOT_NUMS},
    {RUNIN_REBOOTING_NUM, RUNIN_FILE_REBOOTING_NUM},
    {RUNIN_REBOOT_PREIDX, RUNIN_FILE_REBOOT_PREIDX},
    {RUNIN_REBOOT_COUNT, RUNIN_FILE_REBOOT_COUNT},
    {RUNIN_REBOOT_TESTCOUNT, RUNIN_FILE_REBOOT_TESTCOUNT},
    {RUNIN_REBOOT_RESULT, RUNIN_FILE_REBOOT_RESULT},
    {RUNIN_REBOOT_AFTER, RUNIN_FILE_REBOOT_AFTER},
    {RUNIN_CHG_TEST, RUNIN_FILE_CHG_TEST},
    {RUNIN_CHG_TIMER, RUNIN_FILE_CHG_TIMER},
    {RUNIN_CHG_RESULT, RUNIN_FILE_CHG_RESULT},
    {RUNIN_RTC_START, RUNIN_FILE_RTC_START},
    {RUNIN_BAT_CHG, RUNIN_FILE_BAT_CHG},
};

// What a reader returns for a file that does not exist.
constexpr int RUNIN_STATE_MISSING = -2;

// The value of the last line with the key; 0 when no line has it; -2 when
// the file does not exist; 0 when it cannot be opened, after the log line
// "[UI]Open %s file failed!!!\n" and "Open %s file failed!" on the status
// label. readStateValueAtLine looks at the first n lines only.
int readStateValue(const char* path, const char* key);
int readStateValueAtLine(const char* path, const char* key, int lines);

// The file becomes the one line "<key>value,\n", logged with "[UI]%s\n".
void writeStateValue(const char* path, int value, const char* key);
// The line "<name>value,\n" goes after the file's lines.
void appendStateValue(const char* path, int value, const char* name);
// The file becomes the given lines, whole ("test_process.txt" and
// "test_result.txt", rewritten after an item). 0, or -1 after the open
// failure's log line and status text.
int rewriteStateLines(const char* path, const char* lines, size_t n);
// The key between the first "<" and the first ">", the value between that
// ">" and the first ","; false for a line without them (it holds no value).
bool parseStateLine(const std::string& line, std::string& key, int& value);
// The line "<key>value,\n" in buf; its length, or -1 when it does not fit.
int formatStateLine(char* buf, size_t size, const char* key, int value);

// Shortcuts through runin_state_keys: the file of the key.
int readStateKey(const char* key);
void writeStateKey(const char* key, int value);

// Removes the state of a run: files 2 to 11, 15 to 19, 21 and 24 to 27. The
// lists, the profile, the finish, reboot-state, index and reboot-after files
// and both logs stay.
void removeStateFiles();

// The loops of the "Reboot test" entry in "test_list.txt".
int readRebootTestLoops();

// Logs "[UI]Open %s file failed!!!\n" and shows "Open %s file failed!" on the
// status label, both with the product's path. A file under "/factory/" is
// then the run's state fault.
void runin_report_open_failure(const char* path);

// The first file under "/factory/" that could not be read or written since
// the run started, or null. A run that cannot keep its state ends with
// FAILURE and never restarts the device: a value it could not keep would
// send it round again.
const char* runin_state_fault();
void runin_clear_state_fault();
