/*
 * Turns run data into the text blocks of the result profile and the timestamp lines of the log.
 * Each writer formats its values line by line into a ProfileBlock and then hands over the whole
 * block in one append. Identity files and clock attributes that cannot be read become fallback
 * words or empty parts, so a missing source does not stop a block. Nothing is remembered between
 * calls, so the caller decides the order of header, sections and completion.
 */
#include "runin_profile.h"

#include "runin_log.h"
#include "runin_spec_table.h"
#include "runin_state_files.h"
#include "runin_text_file.h"

#include "device_requests.h"
#include "replace_file.h"

#include <stdarg.h>
#include <stdio.h>
#include <string.h>

#include <string>

namespace {

constexpr const char* kFwVersion = "/etc/fw_version";
constexpr const char* kProductId2 = "/factory/ProductID2";
constexpr const char* kRtcDate = "/sys/class/rtc/rtc0/date";
constexpr const char* kRtcTime = "/sys/class/rtc/rtc0/time";

// The profile lines of one write, each printed behind "[RES]" as it is made.
class ProfileBlock {
public:
    void line(const char* format, ...) __attribute__((format(printf, 2, 3)))
    {
        char text[256];
        va_list args;
        va_start(args, format);
        const int n = vsnprintf(text, sizeof text, format, args);
        va_end(args);
        if (n < 0) {
            return;
        }
        // vsnprintf() returns the length the full text would have had: a line of 300 characters
        // gives n = 300 while text holds 255. Taking the smaller length keeps append() inside the
        // buffer.
        const size_t len = static_cast<size_t>(n) < sizeof text ? static_cast<size_t>(n) : sizeof text - 1;
        text_.append(text, len);
        runin_log_res("[RES]%s", text);
    }

    int write() const
    {
        const char* path = runin_state_files[RUNIN_FILE_RESULT_LOG];
        return keyfiles::replaceFile(path, text_.data(), text_.size(), keyfiles::kReplaceAppend) == 0 ? 0 : -1;
    }

private:
    std::string text_;
};

// The first whitespace-separated word of the file; false when it cannot be
// read.
bool firstWord(const char* path, char* out, size_t size)
{
    std::string text;
    if (runin_read_text(path, text) != 0) {
        return false;
    }
    const size_t start = text.find_first_not_of(" \t\r\n\v\f");
    // A file that is empty or all whitespace gives npos here and so an empty word, but still
    // counts as read. When the word runs to the end of the file, end is npos and substr() takes
    // the rest.
    const size_t end = start == std::string::npos ? start : text.find_first_of(" \t\r\n\v\f", start);
    const std::string word = start == std::string::npos ? std::string() : text.substr(start, end - start);
    snprintf(out, size, "%s", word.c_str());
    return true;
}

void identity(const char* path, const char* label, const char* unknown, char* out, size_t size)
{
    if (out == nullptr || size == 0) {
        return;
    }
    out[0] = '\0';
    if (firstWord(path, out, size)) {
        runin_print_err("%s: %s\n", label, out);
    } else {
        runin_print_err("Open file: %s fail!\n", path);
        snprintf(out, size, "%s", unknown);
    }
}

// The first chars characters of the attribute, read as at most 16 bytes.
void rtcPart(const char* path, size_t chars, char* out)
{
    char text[17];
    out[0] = '\0';
    if (keyroot::rtcReadAttribute(path, text, sizeof text) < 0) {
        return;
    }
    // strnlen() stops at chars, so a longer text is cut and a shorter one is kept whole. out needs
    // room for chars + 1 bytes, as date[11] has for 10.
    const size_t n = strnlen(text, chars);
    memcpy(out, text, n);
    out[n] = '\0';
}

}  // namespace

void readFwVersion(char* out, size_t size)
{
    identity(kFwVersion, "FW Version", "Unknown Version", out, size);
}

void readProductId2(char* out, size_t size)
{
    identity(kProductId2, "Product ID", "Unknown Product ID", out, size);
}

void runin_rtc_date_time(char* out, size_t size)
{
    char date[11];
    char time[9];
    rtcPart(kRtcDate, 10, date);
    rtcPart(kRtcTime, 8, time);
    // The joined text needs at most 10 + 1 + 8 + 1 = 20 bytes; only the copy into out is cut to
    // the caller's size. With neither part readable the result is a single space.
    char joined[30];
    snprintf(joined, sizeof joined, "%s %s", date, time);
    snprintf(out, size, "%s", joined);
}

int runin_write_profile_header(int totalCount)
{
    char version[64];
    char product[64];
    char when[30];
    readFwVersion(version, sizeof version);
    readProductId2(product, sizeof product);
    runin_rtc_date_time(when, sizeof when);
    ProfileBlock block;
    block.line("[RUNIN Test Profile]\n");
    block.line("PROFILE_VER = 1.1\n");
    block.line("SW_VER = %s\n", version);
    block.line("DEVICE_MODEL = ZOL\n");
    block.line("PRODUCT_ID = %s\n", product);
    block.line("TEST_ITEM_NUMBER = %d\n", totalCount);
    block.line("TEST_TIME_START = %s\n\n", when);
    return block.write();
}

int runin_write_profile_section(int n, const char* name, int total, int failed, const char* result,
                                bool chargingTest)
{
    const float ratio = runin_pass_ratio(failed, total);
    ProfileBlock block;
    block.line("[Test Item %d]\n", n);
    block.line("ITEM_NAME = %s\n", name != nullptr ? name : "");
    // A ratio of 0.9 or more, or of exactly 0, is printed with one decimal, so 0.98 becomes 1.0.
    // Ratios between them keep four decimals, so 0.85 becomes 0.8500.
    if (chargingTest || ratio >= 0.9f || ratio == 0.0f) {
        block.line("TEST_SPEC = %.1f\n", static_cast<double>(ratio));
    } else {
        block.line("TEST_SPEC = %.4f\n", static_cast<double>(ratio));
    }
    // Passed loops over all loops: 10 loops with 2 failed give 8/10.
    block.line("LOOP_RESULT = %d/%d\n", total - failed, total);
    block.line("TEST_RESULT = %s\n", result != nullptr ? result : "");
    block.line("SPEC_ITEM_NUMBER = 0\n\n");
    return block.write();
}

int runin_write_profile_completion()
{
    char when[30];
    runin_rtc_date_time(when, sizeof when);
    ProfileBlock block;
    block.line("[Test Complete Info]\n");
    block.line("TEST_TIME_UPDATE = %s\n", when);
    block.line("RunIn Test completed\n\n");
    return block.write();
}

void runin_log_item_timestamp(const char* name)
{
    char text[17];
    if (keyroot::rtcReadAttribute(kRtcTime, text, sizeof text) < 0) {
        runin_log_yur("[YUR]rtc open file failed\n");
        return;
    }
    // One word of the attribute's text.
    char word[17] = {};
    sscanf(text, "%16s", word);
    runin_log_yur("[YUR]\n\n");
    runin_log_yur("[YUR]Runin %s Test Timestamp: %s\n", name, word);
}
