/*
 * Reads, writes, probes and streams files by path, with a fresh descriptor for each call held in a
 * UniqueFd. Every path goes through openResolved, and the writers share writeText, differing only
 * in their open flags. No caller passes O_CREAT, so a missing file is a failure and is not laid
 * anew.
 */
#include "pmq_file.h"

#include "key_root.h"
#include "pmq_log.h"
#include "pmq_serial.h"
#include "unique_fd.h"

#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

namespace {

constexpr size_t kStreamChunk = 1023;

// O_CLOEXEC is added for every caller, so programs the server executes do not inherit these
// descriptors.
int openResolved(const char* path, int flags)
{
    const std::string resolved = keyroot::resolve(path);
    return open(resolved.c_str(), flags | O_CLOEXEC);
}

// Makes a single write call and returns what it took, which can be less than the text's length;
// pmq_write_file_checked is the variant that treats this as a failure.
int writeText(const char* path, int flags, const char* text)
{
    if (path == nullptr || text == nullptr) {
        return -1;
    }
    UniqueFd fd(openResolved(path, flags));
    if (!fd.valid()) {
        pmq_log("open %s for write failed\n", path);
        return -1;
    }
    return static_cast<int>(write(fd.get(), text, strlen(text)));
}

}  // namespace

int pmq_read_file(const char* path, char* buffer, size_t n)
{
    if (path == nullptr || buffer == nullptr) {
        return -1;
    }
    // Ended before the open, so a caller that ignores -1 finds an empty text and not the buffer's
    // old contents.
    buffer[0] = '\0';
    UniqueFd fd(openResolved(path, O_RDONLY));
    if (!fd.valid()) {
        pmq_log("open %s for read failed\n", path);
        return -1;
    }
    const ssize_t count = read(fd.get(), buffer, n);
    if (count < 0) {
        return -1;
    }
    // A full read gives count == n and puts the end at buffer[n], which is why the buffer needs n
    // + 1 bytes.
    buffer[count] = '\0';
    return static_cast<int>(count);
}

int pmq_write_node(const char* path, const char* text)
{
    // An attribute takes its new value whole, so a longer old value must not
    // survive (a plain file on a board keeps it otherwise); a node under /dev
    // is a stream of what the device receives.
    const int flags = path != nullptr && strncmp(path, "/dev/", 5) == 0 ? (O_WRONLY | O_APPEND) : (O_WRONLY | O_TRUNC);
    return writeText(path, flags, text);
}

int pmq_write_file(const char* path, const char* text)
{
    return writeText(path, O_RDWR | O_TRUNC, text);
}

int pmq_write_file_checked(const char* path, const char* text)
{
    const int written = pmq_write_file(path, text);
    // The sign is tested first: a null text has already come back as -1, so strlen never sees it.
    if (written < 0 || static_cast<size_t>(written) != strlen(text)) {
        pmq_log("write %s  failed\n", path);
        return -1;
    }
    return written;
}

int pmq_file_exists(const char* path)
{
    if (path == nullptr) {
        return -1;
    }
    UniqueFd fd(openResolved(path, O_RDONLY));
    return fd.valid() ? 0 : -1;
}

int pmq_stream_file(const char* path)
{
    if (path == nullptr) {
        return -1;
    }
    UniqueFd fd(openResolved(path, O_RDONLY));
    if (!fd.valid()) {
        printf("open %s for read failed\n", path);
        fflush(stdout);
        return -1;
    }
    char chunk[kStreamChunk];
    for (;;) {
        const ssize_t n = read(fd.get(), chunk, sizeof chunk);
        // The end of the file and a read error both stop the copy, so the 0 returned below says
        // that the file opened, not that all of it was sent.
        if (n <= 0) {
            break;
        }
        pmq_serial_write_bytes(chunk, static_cast<size_t>(n));
    }
    return 0;
}
