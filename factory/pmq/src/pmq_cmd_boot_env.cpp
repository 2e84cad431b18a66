// The boot flag and the boot loader's variables: what the next boot starts
// (normal, run-in, run-in at high and low temperature) and which ports the
// unit protects.
#include "cancel_guard.h"
#include "key_root.h"
#include "pmq_create_file.h"
#include "pmq_file.h"
#include "pmq_handlers.h"
#include "pmq_log.h"
#include "pmq_reply.h"
#include "pmq_text.h"
#include "pmq_words.h"

#include <stdio.h>
#include <string.h>
#include <string>

namespace {

constexpr const char kBootFlag[] = "/factory/bootflag";

// What a boot-flag word sets: the two variables, and the word stored.
struct BootMode {
    const char* word;  // compared exactly; nullptr for every other word
    const char* stored;
    int runin;
    int hltemp;
};

constexpr BootMode kBootModes[] = {
    {"RUNIN", nullptr, 1, 0},
    {"RUNINHL", "RUNIN", 1, 1},
    {nullptr, nullptr, 0, 0},
};

const BootMode& bootModeOf(const char* word)
{
    for (const BootMode& m : kBootModes) {
        if (m.word == nullptr || strcmp(m.word, word) == 0) {
            return m;
        }
    }
    return kBootModes[sizeof kBootModes / sizeof kBootModes[0] - 1];
}

void setVariable(const char* name, int value)
{
    char command[64];
    snprintf(command, sizeof command, "fw_setenv %s %d", name, value);
    keyroot::runCommand(command);
    printf("set %s is %d", name, value);
}

}  // namespace

int pmq_set_bootflag(char* line, std::atomic<int>*)
{
    const char* word = pmq_nth_word(line, 2);
    if (word == nullptr) {
        send_response("pmq_set_bootflag: parameter is null", PMQ_STATUS_ERROR);
        return -1;
    }
    if (pmq_file_exists(kBootFlag) != 0) {
        pmq_create_file(kBootFlag, "NORMAL");
    }
    const int written = pmq_write_file(kBootFlag, word);
    const BootMode& mode = bootModeOf(word);
    setVariable("is_runin", mode.runin);
    setVariable("is_hltemp_enable", mode.hltemp);
    if (mode.stored != nullptr) {
        pmq_write_file(kBootFlag, mode.stored);
    }
    if (written < 0) {
        send_response("pmq_set_bootflag failed", PMQ_STATUS_ERROR);
        return -1;
    }
    pmq_log("Flag = %s\r\n", word);
    send_response(nullptr, PMQ_STATUS_OK);
    return 0;
}

int pmq_get_bootflag(char*, std::atomic<int>*)
{
    char flag[65];
    if (pmq_read_file(kBootFlag, flag, 64) < 0) {
        send_response("pmq_get_bootflag failed", PMQ_STATUS_ERROR);
        return -1;
    }
    const char* failure = nullptr;
    std::string hltemp;
    int rc;
    {
        // The pipe and its stream are closed even when a time-out comes.
        CancelGuard hold;
        rc = keyroot::runCommandOutput("fw_printenv -n is_hltemp_enable", hltemp);
    }
    if (rc == -1) {
        failure = "pmq_get_runinhltemp failed";
    }
    char text[96];
    snprintf(text, sizeof text, "Flag = %s\r\n", !hltemp.empty() && hltemp[0] == '1' ? "RUNINHL" : flag);
    send_result(text);
    send_response(failure, failure != nullptr ? PMQ_STATUS_ERROR : PMQ_STATUS_OK);
    return failure != nullptr ? -1 : 0;
}

int pmq_set_penetration_protect(char* line, std::atomic<int>*)
{
    // USB, serial and HID after the command's two words; a number that is
    // missing counts 0, and so does every one after a word that is no number.
    char* words[5];
    const int n = pmq_split_words(line, words, 5);
    int modes[3] = {0, 0, 0};
    for (int i = 0; i < 3 && 2 + i < n && pmq_parse_int_word(words[2 + i], &modes[i]); ++i) {
    }
    printf("Penetration Protect Setup usb_mode: %d, serial_mode: %d, hid_mode: %d!!!\n", modes[0], modes[1],
           modes[2]);
    const unsigned mask = static_cast<unsigned>(modes[0]) | static_cast<unsigned>(modes[1]) << 1 |
                          static_cast<unsigned>(modes[2]) << 2;
    char command[64];
    snprintf(command, sizeof command, "fw_setenv is_penetration_protect %d", static_cast<int>(mask));
    keyroot::runCommand(command);
    printf("Penetration Protect Setup %d!!!\n", static_cast<int>(mask));
    send_response(nullptr, PMQ_STATUS_OK);
    return 0;
}
