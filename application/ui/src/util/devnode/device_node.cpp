#include "device_node.h"

#include "key_root.h"
#include "logging.h"

#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <string.h>
#include <unistd.h>

namespace {

const char* baseName(const char* file)
{
    const char* slash = strrchr(file, '/');
    return slash != nullptr ? slash + 1 : file;
}

// Write-only: a write-only sysfs attribute refuses an open for reading. An
// attribute takes its new value whole, so a longer old value must not
// survive; a node under /dev is a stream (on a board, a file collecting what
// the device would have received).
int writeFlags(const char* path)
{
    return strncmp(path, "/dev/", 5) == 0 ? (O_WRONLY | O_APPEND) : (O_WRONLY | O_TRUNC);
}

}  // namespace

int write_device_node(const char* path, const char* text)
{
    if (path == nullptr || text == nullptr) {
        return -1;
    }
    char resolved[PATH_MAX];
    const char* where = keyroot::resolveInto(path, resolved, sizeof resolved);
    const int fd = where != nullptr ? open(where, writeFlags(path) | O_CLOEXEC) : -1;
    if (fd < 0) {
        log_error(LOG_MODULE_VEK_UI, "[%s][%d]:open %s for write failed\n", baseName(__FILE__), __LINE__, path);
        return -1;
    }
    ssize_t written;
    do {
        written = write(fd, text, strlen(text));
    } while (written < 0 && errno == EINTR);
    close(fd);
    return written < 0 ? -1 : static_cast<int>(written);
}

int read_device_node(const char* path, char* buffer, int length)
{
    if (path == nullptr || buffer == nullptr || length < 0) {
        return -1;
    }
    char resolved[PATH_MAX];
    const char* where = keyroot::resolveInto(path, resolved, sizeof resolved);
    const int fd = where != nullptr ? open(where, O_RDONLY | O_CLOEXEC) : -1;
    if (fd < 0) {
        return -1;
    }
    ssize_t got;
    do {
        got = read(fd, buffer, static_cast<size_t>(length));
    } while (got < 0 && errno == EINTR);
    close(fd);
    return got < 0 ? -1 : static_cast<int>(got);
}
