/*
 * Maps the text of one board attribute to a variant number, reading it afresh on each call and
 * keeping nothing between calls.
 */
#include "hwid_variant.h"

#include "key_root.h"

#include <fcntl.h>
#include <stdio.h>
#include <strings.h>
#include <unistd.h>

int get_hwid_variant(void)
{
    const std::string path = keyroot::resolve("/sys/zol/hwid");
    char text[11] = {};
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    ssize_t n = -1;
    if (fd >= 0) {
        n = read(fd, text, sizeof text - 1);
        close(fd);
    }
    if (n < 0) {
        printf("read hwid failed");
        fflush(stdout);
        return HWID_VARIANT_UNKNOWN;
    }
    text[n] = '\0';
    printf("hwid=%s\r\n", text);
    fflush(stdout);
    // Four characters are compared, so an attribute that reads as empty also gives 618.
    return strncasecmp(text, "w614", 4) == 0 ? HWID_VARIANT_614 : HWID_VARIANT_618;
}
