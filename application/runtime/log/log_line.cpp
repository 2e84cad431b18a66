/*
 * Builds one log line in the caller's buffer. formatLine splits the timestamp into days and
 * seconds, civilFromDays turns the days into a date, and Writer appends each piece, cutting off
 * whatever exceeds its room. One byte is held back from Writer so that the closing newline fits
 * even after a cut.
 */
#include "log_line.h"

#include "log_modules.h"

#include <string.h>

namespace keylog {

namespace {

constexpr const char* kLevelNames[] = {"DEBUG", "INFO ", "WARN ", "ERROR"};

struct Civil {
    long year;
    unsigned month;
    unsigned day;
};

// Gregorian date of a day count since 1970-01-01, by plain arithmetic: gmtime
// takes the time-zone lock, which a signal handler must not.
Civil civilFromDays(long days)
{
    // The shift makes day 0 the 1 March of year 0, so a leap day comes last in its year; an era is
    // 400 years or 146097 days. Day 19860 becomes 739328: era 5, doe 8843, yoe 24, doy 77, mp 2,
    // which gives 2024-05-17.
    days += 719468;
    const long era = (days >= 0 ? days : days - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(days - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    Civil c;
    c.day = doy - (153 * mp + 2) / 5 + 1;
    c.month = mp < 10 ? mp + 3 : mp - 9;
    c.year = static_cast<long>(yoe) + era * 400 + (c.month <= 2 ? 1 : 0);
    return c;
}

class Writer {
public:
    Writer(char* out, size_t size) : out_(out), size_(size) {}

    void put(char c)
    {
        if (len_ < size_) {
            out_[len_++] = c;
        }
    }
    void put(const char* s) { put(s, strlen(s)); }
    void put(const char* s, size_t n)
    {
        // len_ never passes size_, so this subtraction cannot wrap.
        const size_t room = size_ - len_;
        const size_t count = n < room ? n : room;
        memcpy(out_ + len_, s, count);
        len_ += count;
    }
    void number(unsigned long v, int width)
    {
        char digits[24];
        int n = 0;
        // Digits come out lowest first and are written in reverse below. Zeros pad up to width,
        // but a longer number is not cut: 7 at width 3 gives 007.
        do {
            digits[n++] = static_cast<char>('0' + v % 10);
            v /= 10;
        } while (v != 0 && n < static_cast<int>(sizeof digits));
        for (int i = n; i < width; ++i) {
            put('0');
        }
        while (n > 0) {
            put(digits[--n]);
        }
    }
    size_t length() const { return len_; }
    void trimNewlines()
    {
        while (len_ > 0 && (out_[len_ - 1] == '\n' || out_[len_ - 1] == '\r')) {
            --len_;
        }
    }

private:
    char* out_;
    size_t size_;
    size_t len_ = 0;
};

}  // namespace

size_t formatLine(const LogRecord& record, char* out, size_t size)
{
    if (out == nullptr || size == 0) {
        return 0;
    }
    Writer w(out, size - 1);
    const long secs = static_cast<long>(record.time.tv_sec);
    long days = secs / 86400;
    long rest = secs % 86400;
    // Division truncates towards zero, so a time before 1970 needs a borrow: -1 s becomes day -1
    // and 86399 s, which is 23:59:59.
    if (rest < 0) {
        rest += 86400;
        --days;
    }
    const Civil c = civilFromDays(days);
    w.number(static_cast<unsigned long>(c.year < 0 ? 0 : c.year), 4);
    w.put('-');
    w.number(c.month, 2);
    w.put('-');
    w.number(c.day, 2);
    w.put(' ');
    w.number(static_cast<unsigned long>(rest / 3600), 2);
    w.put(':');
    w.number(static_cast<unsigned long>(rest / 60 % 60), 2);
    w.put(':');
    w.number(static_cast<unsigned long>(rest % 60), 2);
    w.put('.');
    w.number(static_cast<unsigned long>(record.time.tv_nsec / 1000000), 3);
    w.put(' ');
    const unsigned level = static_cast<unsigned>(record.level);
    w.put(level < 4 ? kLevelNames[level] : "?    ");
    w.put(' ');
    const char* name = moduleName(record.module);
    w.put(name != nullptr ? name : "?");
    w.put(": ");
    // The text may lack its terminator only if the slot was never written.
    w.put(record.text, strnlen(record.text, kTextSize));
    // Newlines that end the message are dropped, so the line closes with exactly one.
    w.trimNewlines();
    const size_t len = w.length();
    out[len] = '\n';
    return len + 1;
}

}  // namespace keylog
