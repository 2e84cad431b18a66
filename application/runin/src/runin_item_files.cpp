/*
 * Moves whole buffers between memory and a file or block device, looping until the requested count
 * is reached or the transfer stops. Paths go through keyroot::resolve(), and each call opens and
 * closes its own descriptor, so no state is kept between calls.
 */
#include "runin_item_files.h"

#include "runin_log.h"
#include "runin_outside.h"

#include "key_root.h"

#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

// buf must hold n + 1 bytes: with all n read, the terminator lands at buf[n]. It starts out as an
// empty string, so it is also valid text when the open fails.
int runin_read_file(const char* path, char* buf, size_t n)
{
    buf[0] = '\0';
    const int fd = open(keyroot::resolve(path).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        runin_print("open %s for read failed\n", path);
        return -1;
    }
    size_t got = 0;
    while (got < n) {
        const ssize_t r = read(fd, buf + got, n - got);
        if (r < 0 && errno == EINTR) {
            continue;
        }
        if (r <= 0) {
            // An error counts as a failure while nothing has been read; after that the shorter
            // count is returned, so a caller needing all n bytes must compare.
            if (r < 0 && got == 0) {
                close(fd);
                return -1;
            }
            break;
        }
        got += static_cast<size_t>(r);
    }
    close(fd);
    buf[got] = '\0';
    return static_cast<int>(got);
}

int runin_write_file(const char* path, const void* buf, size_t n)
{
    const int fd = open(keyroot::resolve(path).c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) {
        runin_print("open %s for write failed\n", path);
        return -1;
    }
    const char* p = static_cast<const char*>(buf);
    size_t done = 0;
    while (done < n) {
        const ssize_t w = write(fd, p + done, n - done);
        if (w < 0 && errno == EINTR) {
            continue;
        }
        if (w <= 0) {
            break;
        }
        done += static_cast<size_t>(w);
    }
    close(fd);
    // A partial write gives -1 although its first bytes may already have changed the file.
    return done == n ? static_cast<int>(done) : -1;
}

int runin_write_sysfs(const char* path, const char* text)
{
    return runin_write_attribute(path, text);
}

int runin_number(const char* text)
{
    return atoi(text);
}

// Cuts in place and returns the same pointer: "85\r\n" becomes "85".
const char* runin_trim(char* text)
{
    size_t n = strlen(text);
    while (n > 0 && (text[n - 1] == '\n' || text[n - 1] == '\r')) {
        text[--n] = '\0';
    }
    return text;
}

void runin_item_frame(const char* name)
{
    runin_log_yur("[YUR]***** %s *****\n", name);
}
