/*
 * Turns the list text into slots of g_test_item. load_test_xml_file() picks the list by mode,
 * resets the counters in g_runin and walks the lines; at a delay element it passes the name, loops
 * and delay gathered so far to addListItem(), which looks the name up in the spec table, fills the
 * next slot and appends to the state files. The Charger Ping check reads the list text afresh and
 * does not depend on the slots.
 */
#include "runin_list.h"

#include "runin_log.h"
#include "runin_outside.h"
#include "runin_run_state.h"
#include "runin_screen.h"
#include "runin_spec_table.h"
#include "runin_state_files.h"
#include "runin_text_file.h"

#include "key_root.h"
#include "replace_file.h"

#include <stdio.h>
#include <string.h>
#include <sys/stat.h>

#include <string>

namespace {

// A list line is read through a buffer of 100 bytes.
constexpr size_t kListLineBuffer = 100;
// A longer name is cut to 19 characters before the table lookup, which wants an exact match.
constexpr size_t kNameChars = 19;
// Four digits keep number() at 9999 or below, so its sum cannot overflow; "12345" is taken as
// 1234.
constexpr size_t kNumberChars = 4;
constexpr const char* kEtcHlTempList = "/etc/runinTest_HL_Temp.list";

// lstat() does not follow a link, so a link whose target is gone still counts as existing.
bool exists(const char* path)
{
    struct stat st;
    return lstat(keyroot::resolve(path).c_str(), &st) == 0;
}

// Judges one line by itself: a marker drops the whole line, elements included, and nothing is
// remembered for the next line.
bool isComment(const std::string& line)
{
    return line.find("<!--") != std::string::npos || line.find("-->") != std::string::npos;
}

// The text between the element's tags on this line, cut at most characters.
bool element(const std::string& line, const char* open, const char* close, size_t most, std::string& value)
{
    const size_t start = line.find(open);
    if (start == std::string::npos) {
        // value stays untouched on failure; the loader relies on this to keep the last name in
        // force across lines.
        return false;
    }
    const size_t from = start + strlen(open);
    const size_t end = line.find(close, from);
    if (end == std::string::npos) {
        return false;
    }
    value.assign(line, from, end - from < most ? end - from : most);
    return true;
}

// The decimal value of the leading digits; none reads 0.
int number(const std::string& text)
{
    int v = 0;
    for (char c : text) {
        if (c < '0' || c > '9') {
            break;
        }
        v = v * 10 + (c - '0');
    }
    return v;
}

void showListOpenFailure(const char* path)
{
    runin_log_ui("[UI]Open runinTest.list file failed!!!\n");
    char text[160];
    snprintf(text, sizeof text, "Open %s file failed!", path);
    runin_screen_text(RUNIN_LABEL_STATUS, text);
}

// A list already in place is kept, so a changed copy survives later runs. A failed copy is just
// logged here; the caller's own read of the list then shows the failure on the screen.
void copyHlTempList()
{
    const char* to = runin_state_files[RUNIN_FILE_HL_TEMP_LIST];
    if (exists(to)) {
        runin_print("%s file exist!! DO not copy it \n", to);
        return;
    }
    runin_print("%s file doesn't exit\n", to);
    runin_print("copy file from %s to %s \n", kEtcHlTempList, to);
    std::string text;
    // The write is tried after a good read and not otherwise, so a missing source does not leave
    // an empty list behind.
    if (runin_read_text(kEtcHlTempList, text) != 0 || keyfiles::replaceFile(to, text.data(), text.size()) != 0) {
        runin_print("File Open Error: %s and %s\n", kEtcHlTempList, to);
    }
}

// The next slot of the list, or nullptr with a log line when all that a
// list may fill are taken.
runin_test_item_t* nextSlot(const char* name)
{
    if (g_runin.slotCount < 0 || g_runin.slotCount >= RUNIN_LIST_SLOTS) {
        runin_log_ui("[UI]g_test_item is full (%d slots), %s is left out\n", RUNIN_LIST_SLOTS, name);
        return nullptr;
    }
    return &g_test_item[g_runin.slotCount];
}

void logSlot(int slot)
{
    const runin_test_item_t& item = g_test_item[slot];
    runin_log_ui("[UI]g_test_item[%d].textItem=%s\n", slot, item.textItem);
    runin_log_ui("[UI]g_test_item[%d].enumItem=%d\n", slot, item.enumItem);
    runin_log_ui("[UI]g_test_item[%d].testCount=%d\n", slot, item.testCount);
}

const runin_spec_t* listRow(const char* name)
{
    for (int i = 0; i < RUNIN_LIST_ROWS; ++i) {
        if (strcmp(runin_spec_table[i].textItem, name) == 0) {
            return &runin_spec_table[i];
        }
    }
    return nullptr;
}

}  // namespace

// Looks at the first character alone: "1\n" gives '1' - '0' = 1, and "10" gives 1 too. The callers
// in this file compare with 1, so -1 and odd answers mean normal mode.
int isHlTempEnabled()
{
    std::string out;
    if (runin_command_output("fw_printenv -n is_hltemp_enable", out) == -1 && out.empty()) {
        return -1;
    }
    // The first line, as a 32-byte buffer takes it; no answer is normal mode.
    const std::string line = out.substr(0, out.find('\n')).substr(0, 31);
    return line.empty() ? 0 : line[0] - '0';
}

const char* runin_list_path(bool hlTemp)
{
    return runin_state_files[hlTemp ? RUNIN_FILE_HL_TEMP_LIST : RUNIN_FILE_LIST];
}

// The counters are reset before the list is read, so a list that cannot be opened leaves zero
// slots rather than those of an earlier load.
void load_test_xml_file()
{
    writeStateKey(RUNIN_REBOOTING_NUM, 0);
    g_runin.slotCount = 0;
    g_runin.loopedEntries = 0;
    g_runin.rebootEntries = 0;
    const bool hlTemp = isHlTempEnabled() == 1;
    if (hlTemp) {
        copyHlTempList();
    }
    const char* path = runin_list_path(hlTemp);
    std::string text;
    if (runin_read_text(path, text) != 0) {
        showListOpenFailure(path);
        return;
    }
    std::string line, name, value;
    int loops = 0;
    size_t pos = 0;
    while (runin_next_line(text, pos, kListLineBuffer, line)) {
        if (isComment(line)) {
            continue;
        }
        // The result is ignored on purpose of the format: a line without a name keeps the previous
        // one. With name, loops and delay on three lines, the third adds the entry; another delay
        // line after it would add the same name and loops again.
        element(line, "<name>", "</name>", kNameChars, name);
        if (element(line, "<loops>", "</loops>", kNumberChars, value)) {
            loops = number(value);
        }
        // Comes last because the delay completes the entry; name and loops from the same line must
        // be in place by now.
        if (element(line, "<delay>", "</delay>", kNumberChars, value)) {
            addListItem(name.c_str(), loops, number(value));
        }
    }
}

void addListItem(const char* name, int loops, int delay)
{
    writeStateKey(RUNIN_REBOOT_TEST, 0);
    // A name without a table row is dropped silently, taking no slot and leaving no line in the
    // state files.
    const runin_spec_t* row = listRow(name);
    if (row == nullptr) {
        return;
    }
    runin_test_item_t* item = nextSlot(name);
    if (item == nullptr) {
        return;
    }
    const int slot = g_runin.slotCount;
    // The slot points at the table's text, not at name, whose storage belongs to the caller and is
    // reused for the next entry.
    item->textItem = row->textItem;
    item->enumItem = row->enumItem;
    item->testCount = loops;
    item->testDelay = delay;
    logSlot(slot);
    if (row->enumItem == RUNIN_SYSTEM_STATE_REBOOT && loops > 0) {
        ++g_runin.rebootEntries;
        writeStateKey(RUNIN_REBOOT_TEST, 1);
        // The first reboot entry with loops fixes the stored index, and later ones raise just the
        // count. With such entries in slots 3 and 7, the index stays 3 and the number ends at 2.
        if (g_runin.rebootEntries == 1) {
            writeStateKey(RUNIN_REBOOT_IDX, slot);
            writeStateKey(RUNIN_REBOOTING_NUM, 1);
        }
        writeStateKey(RUNIN_REBOOT_NUMS, g_runin.rebootEntries);
    }
    // An entry with 0 loops still takes a slot and its state file lines, so loopedEntries can be
    // smaller than slotCount.
    if (loops > 0) {
        ++g_runin.loopedEntries;
    }
    // Moves on after the slot is filled and its index stored, since nextSlot() and the reboot
    // index both use the old count.
    ++g_runin.slotCount;
    appendStateValue(runin_state_files[RUNIN_FILE_TEST_LIST], loops, row->textItem);
    appendStateValue(runin_state_files[RUNIN_FILE_TEST_DELAY], delay, row->textItem);
}

// Goes by the name alone, so an entry with 0 loops counts as present. An unreadable list gives 0,
// as does a list without the name.
int check_chargerping_test_item()
{
    const char* path = runin_list_path(isHlTempEnabled() == 1);
    std::string text;
    int itemExist = 0;
    if (runin_read_text(path, text) != 0) {
        showListOpenFailure(path);
    } else {
        std::string line, name;
        size_t pos = 0;
        while (itemExist == 0 && runin_next_line(text, pos, kListLineBuffer, line)) {
            if (isComment(line) || !element(line, "<name>", "</name>", kNameChars, name)) {
                continue;
            }
            runin_log_ui("[UI]check_chargerping_test_item: %s\n", name.c_str());
            if (name == "Charger Ping") {
                runin_log_ui("[UI]check_chargerping_test_item: Charger Ping\n");
                itemExist = 1;
            }
        }
        if (itemExist == 0) {
            runin_log_ui("[UI]check_chargerping_test_item: End of File\n");
        }
    }
    runin_log_ui("[UI]check_chargerping_test_item: itemExist = %d\n", itemExist);
    return itemExist;
}
