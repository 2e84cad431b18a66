/*
 * Answers RTC, framebuffer, flash and input requests through whatever node a descriptor names. A
 * character device gets the real ioctl with its result passed back, while any other file is
 * answered from its own content. The RTC file holds only a number of seconds that the setter
 * stores and the reader adds to the host's clock, and the framebuffer file's size alone decides
 * the geometry both screen queries report. Nothing is cached between calls, so a changed file
 * shows in the next answer.
 */
#include "device_requests.h"

#include "key_root.h"

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <time.h>
#include <unistd.h>

namespace keyroot {

namespace {

// The size check and both screen queries compute from these two, so they cannot disagree.
constexpr unsigned kScreenWidth = 240;
constexpr unsigned kScreenHeight = 320;
// The depths a board's framebuffer file may have, by its size.
constexpr unsigned kDepths[] = {8, 16, 24, 32};

// -1 when fd is bad, 1 for a real device, 0 for the board's plain file.
int isDevice(int fd)
{
    struct stat st;
    if (fstat(fd, &st) != 0) {
        return -1;
    }
    return S_ISCHR(st.st_mode) ? 1 : 0;
}

// The colour depth of the board's framebuffer file, from its size; any
// other size is refused, so that a short file is never mapped.
int boardDepth(int fd, unsigned& bits)
{
    struct stat st;
    if (fstat(fd, &st) != 0) {
        return -1;
    }
    for (unsigned depth : kDepths) {
        // Multiplying before dividing keeps the sum exact: 240 * 320 * 24 is 1843200 bits, which
        // is 230400 bytes.
        if (st.st_size == static_cast<off_t>(kScreenWidth * kScreenHeight * depth / 8)) {
            bits = depth;
            return 0;
        }
    }
    // fstat succeeded, so errno has to be set here for the caller to see a reason.
    errno = EINVAL;
    return -1;
}

// Reads from position 0 with pread, so the descriptor's own position neither matters nor moves and
// repeated calls see the same text. An empty file counts as offset 0, the host's own time; text
// that does not start with a number is EIO.
int readOffset(int fd, long long& offset)
{
    // Zero-filled and read one byte short, so sscanf finds a terminator.
    char text[32] = {};
    const ssize_t n = pread(fd, text, sizeof text - 1, 0);
    if (n < 0) {
        return -1;
    }
    offset = 0;
    if (n > 0 && sscanf(text, "%lld", &offset) != 1) {
        errno = EIO;
        return -1;
    }
    return 0;
}

// A request on a real device is its ioctl; on the board's plain file the
// caller answers it, once the argument is known to be there. True when rc
// holds the answer already.
template <typename Arg>
bool answeredByDevice(int fd, unsigned long request, Arg* arg, int& rc)
{
    const int dev = isDevice(fd);
    if (dev != 0) {
        // A failed fstat also ends the request here, with the errno it left.
        rc = dev > 0 ? ioctl(fd, request, arg) : -1;
        return true;
    }
    // Tested only for the plain file: a real device has already been given the pointer as it is.
    // Callers may dereference the argument once this function returns false.
    if (arg == nullptr) {
        errno = EFAULT;
        rc = -1;
        return true;
    }
    return false;
}

// The calendar fields of an RTC time, for timegm.
struct tm calendarOf(const struct rtc_time& rtc)
{
    // Both structures count months from 0 and years from 1900, so the values carry over unchanged.
    // The weekday and day of year stay 0 because timegm ignores them.
    struct tm utc;
    memset(&utc, 0, sizeof utc);
    utc.tm_sec = rtc.tm_sec;
    utc.tm_min = rtc.tm_min;
    utc.tm_hour = rtc.tm_hour;
    utc.tm_mday = rtc.tm_mday;
    utc.tm_mon = rtc.tm_mon;
    utc.tm_year = rtc.tm_year;
    return utc;
}

// The descriptor may be read-only, as the programs open the RTC; the file
// is rewritten through its own name.
int writeOffset(int fd, long long offset)
{
    char self[64];
    snprintf(self, sizeof self, "/proc/self/fd/%d", fd);
    // Opening the /proc link makes a new open file with its own access mode, though the file's
    // permissions must still allow writing. O_TRUNC keeps the tail of a longer old number from
    // surviving behind a shorter one.
    const int out = open(self, O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (out < 0) {
        return -1;
    }
    char text[32];
    const int len = snprintf(text, sizeof text, "%lld\n", offset);
    const bool ok = write(out, text, static_cast<size_t>(len)) == len;
    // close may change errno, so the write's value is kept across it.
    const int saved = errno;
    close(out);
    errno = saved;
    return ok ? 0 : -1;
}

}  // namespace

int rtcReadTime(int fd, struct rtc_time* tm)
{
    int rc;
    if (answeredByDevice(fd, RTC_RD_TIME, tm, rc)) {
        return rc;
    }
    long long offset = 0;
    if (readOffset(fd, offset) != 0) {
        return -1;
    }
    // With an offset of 3600 and a host at 11:20:05 UTC, the board reads 12:20:05.
    const time_t t = time(nullptr) + static_cast<time_t>(offset);
    struct tm utc;
    // gmtime_r gives null when the year does not fit its field, which a huge stored offset can
    // cause.
    if (gmtime_r(&t, &utc) == nullptr) {
        errno = EOVERFLOW;
        return -1;
    }
    memset(tm, 0, sizeof *tm);
    tm->tm_sec = utc.tm_sec;
    tm->tm_min = utc.tm_min;
    tm->tm_hour = utc.tm_hour;
    tm->tm_mday = utc.tm_mday;
    tm->tm_mon = utc.tm_mon;
    tm->tm_year = utc.tm_year;
    tm->tm_wday = utc.tm_wday;
    tm->tm_yday = utc.tm_yday;
    return 0;
}

ssize_t rtcReadAttribute(const char* path, char* buf, size_t size)
{
    if (path == nullptr || buf == nullptr || size == 0) {
        errno = EINVAL;
        return -1;
    }
    // Leaves the caller an empty string if opening the attribute fails.
    buf[0] = '\0';
    const int fd = open(resolve(path).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return -1;
    }
    ssize_t n;
    do {
        n = read(fd, buf, size - 1);
    } while (n < 0 && errno == EINTR);
    const int saved = errno;
    close(fd);
    if (n < 0) {
        errno = saved;
        return -1;
    }
    buf[n] = '\0';
    // Text in the file wins. An empty read is final on the device, and only a board goes on to
    // work out a value.
    if (n > 0 || !onBoard()) {
        return n;
    }
    const int rtc = open(resolve("/dev/rtc0").c_str(), O_RDONLY | O_CLOEXEC);
    if (rtc < 0) {
        return -1;
    }
    struct rtc_time tm;
    const int rc = rtcReadTime(rtc, &tm);
    close(rtc);
    if (rc != 0) {
        return -1;
    }
    // The last path component picks the form, and a name other than "date" or "time" gets the
    // seconds since 1970.
    const char* slash = strrchr(path, '/');
    const char* name = slash != nullptr ? slash + 1 : path;
    int len;
    if (strcmp(name, "date") == 0) {
        // For 28 January 2016 the fields are 116, 0 and 28, hence the 1900 and the 1.
        len = snprintf(buf, size, "%04d-%02d-%02d\n", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday);
    } else if (strcmp(name, "time") == 0) {
        len = snprintf(buf, size, "%02d:%02d:%02d\n", tm.tm_hour, tm.tm_min, tm.tm_sec);
    } else {
        struct tm utc = calendarOf(tm);
        len = snprintf(buf, size, "%lld\n", static_cast<long long>(timegm(&utc)));
    }
    if (len < 0) {
        buf[0] = '\0';
        return -1;
    }
    // snprintf returns the length it wanted, not what fitted. With size 8, the 11 characters of a
    // date are cut to "2016-01" and 7 is returned.
    return static_cast<size_t>(len) < size ? len : static_cast<ssize_t>(size - 1);
}

int rtcSetTime(int fd, const struct rtc_time* tm)
{
    int rc;
    if (answeredByDevice(fd, RTC_SET_TIME, tm, rc)) {
        return rc;
    }
    struct tm utc = calendarOf(*tm);
    // The driver refuses a date that does not exist.
    if (tm->tm_mon < 0 || tm->tm_mon > 11 || tm->tm_mday < 1 || tm->tm_mday > 31 || tm->tm_hour < 0 ||
        tm->tm_hour > 23 || tm->tm_min < 0 || tm->tm_min > 59 || tm->tm_sec < 0 || tm->tm_sec > 59) {
        errno = EINVAL;
        return -1;
    }
    // timegm normalises its argument in place, which exposes days the range check lets through: 30
    // February 2016 turns into 1 March, so the day no longer matches and the date is refused.
    const time_t t = timegm(&utc);
    if (utc.tm_mday != tm->tm_mday) {
        errno = EINVAL;
        return -1;
    }
    // Storing the difference instead of the time lets the board's clock run on with the host's.
    return writeOffset(fd, static_cast<long long>(t) - static_cast<long long>(time(nullptr)));
}

int fbGetVarScreenInfo(int fd, struct fb_var_screeninfo* info)
{
    int rc;
    if (answeredByDevice(fd, FBIOGET_VSCREENINFO, info, rc)) {
        return rc;
    }
    unsigned bits = 0;
    if (boardDepth(fd, bits) != 0) {
        return -1;
    }
    memset(info, 0, sizeof *info);
    info->xres = info->xres_virtual = kScreenWidth;
    info->yres = info->yres_virtual = kScreenHeight;
    info->bits_per_pixel = bits;
    if (bits == 16) {
        // Each triple is offset, length and msb_right. Here red takes bits 11 to 15, green 5 to 10
        // and blue 0 to 4.
        info->red = {11, 5, 0};
        info->green = {5, 6, 0};
        info->blue = {0, 5, 0};
    } else if (bits == 8) {
        // A palette: each field is the 8-bit index.
        info->red = {0, 8, 0};
        info->green = {0, 8, 0};
        info->blue = {0, 8, 0};
    } else {
        // Shared by 24 and 32 bits; at 32 the top byte belongs to no colour.
        info->red = {16, 8, 0};
        info->green = {8, 8, 0};
        info->blue = {0, 8, 0};
    }
    return 0;
}

int fbGetFixScreenInfo(int fd, struct fb_fix_screeninfo* info)
{
    int rc;
    if (answeredByDevice(fd, FBIOGET_FSCREENINFO, info, rc)) {
        return rc;
    }
    unsigned bits = 0;
    if (boardDepth(fd, bits) != 0) {
        return -1;
    }
    memset(info, 0, sizeof *info);
    snprintf(info->id, sizeof info->id, "board-fb");
    // Equals the file's size, since boardDepth accepted no other, so a mapping of this length
    // stays inside the file.
    info->smem_len = kScreenWidth * kScreenHeight * bits / 8;
    info->type = FB_TYPE_PACKED_PIXELS;
    info->visual = bits == 8 ? FB_VISUAL_PSEUDOCOLOR : FB_VISUAL_TRUECOLOR;
    // Rows have no padding: 480 bytes at 16 bits, 720 at 24.
    info->line_length = kScreenWidth * bits / 8;
    return 0;
}

int fbPutColourMap(int fd, struct fb_cmap* map)
{
    int rc;
    if (answeredByDevice(fd, FBIOPUTCMAP, map, rc)) {
        return rc;
    }
    return 0;
}

int mtdUnlock(int fd, const struct erase_info_user* range)
{
    int rc;
    if (answeredByDevice(fd, MEMUNLOCK, range, rc)) {
        return rc;
    }
    return 0;
}

int mtdErase(int fd, const struct erase_info_user* range)
{
    int rc;
    if (answeredByDevice(fd, MEMERASE, range, rc)) {
        return rc;
    }
    struct stat st;
    if (fstat(fd, &st) != 0) {
        return -1;
    }
    // Widened before adding, because the fields are 32 bits: start 0xFFFFF000 plus length 0x2000
    // would wrap to 0x1000 and pass the check.
    const unsigned long long end = static_cast<unsigned long long>(range->start) + range->length;
    if (end > static_cast<unsigned long long>(st.st_size)) {
        errno = EINVAL;
        return -1;
    }
    unsigned char ones[4096];
    memset(ones, 0xFF, sizeof ones);
    unsigned long long at = range->start;
    // A range of 10000 bytes goes out as 4096, 4096 and 1808. A short write just moves the
    // position on, an empty range writes nothing, and a failure leaves the part already filled.
    while (at < end) {
        const size_t chunk = end - at < sizeof ones ? static_cast<size_t>(end - at) : sizeof ones;
        const ssize_t n = pwrite(fd, ones, chunk, static_cast<off_t>(at));
        if (n <= 0) {
            if (n < 0 && errno == EINTR) {
                continue;
            }
            // A write of 0 bytes sets no errno, and retrying it could loop forever.
            if (n == 0) {
                errno = EIO;
            }
            return -1;
        }
        at += static_cast<unsigned long long>(n);
    }
    return 0;
}

int evGetBits(int fd, int type, unsigned len, void* bits)
{
    struct stat st;
    if (fstat(fd, &st) != 0) {
        return -1;
    }
    if (S_ISCHR(st.st_mode)) {
        return ioctl(fd, EVIOCGBIT(type, len), bits);
    }
    // Only a FIFO plays the input node here, so a regular file is refused, unlike in the other
    // requests.
    if (!S_ISFIFO(st.st_mode)) {
        errno = ENOTTY;
        return -1;
    }
    if (bits == nullptr) {
        errno = EFAULT;
        return -1;
    }
    // The touch panel and the keys: key and absolute events, with the
    // position and the pressure.
    unsigned char answer[(KEY_MAX + 8) / 8] = {};
    unsigned count = 0;
    // Sets one bit and grows count to the bytes needed so far. ABS_PRESSURE is 24, so it lands in
    // byte 3 as 0x01 and makes count 4.
    auto set = [&answer, &count](unsigned bit) {
        answer[bit / 8] |= static_cast<unsigned char>(1u << (bit % 8));
        if (bit / 8 + 1 > count) {
            count = bit / 8 + 1;
        }
    };
    // Type 0 asks which event types exist; another type asks for its codes. A type not listed
    // leaves count at 0, so the caller gets a cleared buffer and 0.
    if (type == 0) {
        set(EV_SYN);
        set(EV_KEY);
        set(EV_ABS);
    } else if (type == EV_ABS) {
        set(ABS_X);
        set(ABS_Y);
        set(ABS_PRESSURE);
    } else if (type == EV_KEY) {
        set(BTN_TOUCH);
        set(KEY_BACK);
        set(KEY_POWER);
    }
    const unsigned n = len < count ? len : count;
    // Clears all len bytes, so those past the answer read as unsupported. With len 1, EV_ABS
    // stores just the byte with ABS_X and ABS_Y and returns 1.
    memset(bits, 0, len);
    memcpy(bits, answer, n);
    return static_cast<int>(n);
}

}  // namespace keyroot
