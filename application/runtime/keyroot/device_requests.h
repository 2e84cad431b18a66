// The device requests that a plain file cannot answer: the RTC's time, the
// framebuffer's screen information and colour map, the flash's unlock and
// erase, and the event types of an input node. Each is the ioctl itself on a character device (the device);
// on a simulated board, where the node is a plain file, a simulated variant
// answers as the device would. All return 0, or -1 with errno set, as ioctl.
#pragma once

#include <linux/fb.h>
#include <linux/input.h>
#include <linux/rtc.h>
#include <mtd/mtd-user.h>
#include <sys/types.h>

namespace keyroot {

// RTC_RD_TIME / RTC_SET_TIME. The board's "/dev/rtc0" holds the RTC's
// offset from the host's clock in seconds: reading gives the host's UTC plus
// it, setting rewrites it (even through a descriptor opened read-only).
int rtcReadTime(int fd, struct rtc_time* tm);
int rtcSetTime(int fd, const struct rtc_time* tm);

// Reads an RTC attribute ("/sys/class/rtc/rtc0/date", "time" or
// "since_epoch", a product path) as text into buf, at most size - 1 bytes and
// a terminator. On the device the attribute changes by itself; on a board
// the file's text is taken when it holds any (a test fixes the clock so),
// and an empty file answers the board's RTC (as rtcReadTime) in the kernel's
// form: "2016-01-28\n", "11:20:05\n", seconds since 1970. Returns the bytes
// read, or -1 with errno set (a missing attribute is ENOENT).
ssize_t rtcReadAttribute(const char* path, char* buf, size_t size);

// FBIOGET_VSCREENINFO / FBIOGET_FSCREENINFO / FBIOPUTCMAP. The board's
// "/dev/fb0" is 240 x 320 pixels whose depth follows from the file's size:
// 153600 bytes 16 bits (RGB565), 230400 24 bits and 307200 32 bits (red at
// 16, green at 8, blue at 0, 8 bits each), 76800 8 bits with a palette; any
// other size is EINVAL. Its colour map takes any entries and keeps none.
int fbGetVarScreenInfo(int fd, struct fb_var_screeninfo* info);
int fbGetFixScreenInfo(int fd, struct fb_fix_screeninfo* info);
int fbPutColourMap(int fd, struct fb_cmap* map);

// MEMUNLOCK / MEMERASE. On the board an unlock always succeeds and an erase
// fills its range with 0xFF; a range beyond the partition is EINVAL.
int mtdUnlock(int fd, const struct erase_info_user* range);
int mtdErase(int fd, const struct erase_info_user* range);

// EVIOCGBIT(type, len): the count of bytes stored, or -1. The board's
// "/dev/input/event1" FIFO answers as the touch panel: key and absolute
// events, ABS_X, ABS_Y and ABS_PRESSURE.
int evGetBits(int fd, int type, unsigned len, void* bits);

}  // namespace keyroot
