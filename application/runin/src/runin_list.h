// The run-in test list: which list a run uses, how its entries become the
// slots of g_test_item and the per-item state files, and how a resumed run
// rebuilds its slots from "test_process.txt" and "test_delay.txt".
//
// A list is text; an entry is a "<name>", a "<loops>" and a "<delay>"
// element, on one line or on consecutive ones. Each value stays in force
// until the next element of its kind, and an entry is complete at the line
// that holds its delay. Lines holding "<!--" or "-->" are comments.
#pragma once

// 1 in high/low-temperature mode (the boot-loader variable is_hltemp_enable),
// 0 otherwise, -1 when the query cannot be run.
int isHlTempEnabled();

// The list of this mode: "/factory/runinTest_HL_Temp.list" or
// "/factory/runinTest.list".
const char* runin_list_path(bool hlTemp);

// Fills the slots from the list of this mode (copying the high/low-
// temperature list from "/etc/" first when "/factory/" has none) and writes
// "test_list.txt" and "test_delay.txt". g_runin.loopedEntries then counts the
// entries with loops above 0.
void load_test_xml_file();
// One complete list entry.
void addListItem(const char* name, int loops, int delay);

// A resumed run: the slots from "test_process.txt" (loops left) and the
// delays from "test_delay.txt". -2 when the file does not exist, else 0.
int load_test_process_file(const char* path);
void addProcessItem(const char* name, int loopsLeft);
int load_test_delay_file(const char* path);

// 1 when the list of this mode names "Charger Ping", else 0.
int check_chargerping_test_item();
