/*
 * Turns the start of a file into an int with one read; a null path, a failed open or read and a
 * stored -1 all give the caller -1.
 */
#include "read_int_from_file.h"

#include "key_root.h"

#include <climits>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

int read_int_from_file(const char* path)
{
    if (path == nullptr) {
        return -1;
    }
    const std::string resolved = keyroot::resolve(path);
    const int fd = open(resolved.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return -1;
    }
    char text[513];
    const ssize_t n = read(fd, text, sizeof text - 1);
    close(fd);
    if (n < 0) {
        return -1;
    }
    text[n] = '\0';
    // Parsing stops at the first non-digit, so "42\n" gives 42; text without a number gives 0.
    const long long v = strtoll(text, nullptr, 10);
    if (v > INT_MAX) {
        return INT_MAX;
    }
    if (v < INT_MIN) {
        return INT_MIN;
    }
    return static_cast<int>(v);
}
