/*
 * Formats a byte block into one heap buffer and appends it to the log, giving up silently on
 * failure.
 */
#include "rke_debug_log.h"

#include "key_root.h"
#include "scoped_fd.h"

#include <fcntl.h>
#include <memory>
#include <new>
#include <unistd.h>

namespace {

constexpr const char* kRkeDebugLog = "/rke_debug.log";
constexpr char kHex[] = "0123456789ABCDEF";

}  // namespace

void write_rke_log(const uint8_t* bytes, int n)
{
    // Zero bytes are accepted even with a null pointer and log a bare line feed.
    if (n < 0 || (bytes == nullptr && n > 0)) {
        return;
    }
    // Two bytes need 7 characters; no terminating null is stored, so write must be given the
    // length.
    const size_t len = 3u * static_cast<size_t>(n) + 1u;
    std::unique_ptr<char[]> line(new (std::nothrow) char[len]);
    if (!line) {
        return;
    }
    char* p = line.get();
    for (int i = 0; i < n; ++i) {
        *p++ = kHex[bytes[i] >> 4];
        *p++ = kHex[bytes[i] & 0x0F];
        *p++ = ' ';
    }
    *p = '\n';

    // The way "a+" opens it: created when missing, every write at the end.
    const core::ScopedFd fd(open(keyroot::resolve(kRkeDebugLog).c_str(), O_RDWR | O_CREAT | O_APPEND | O_CLOEXEC, 0666));
    if (!fd.valid()) {
        return;
    }
    const ssize_t written = write(fd.get(), line.get(), len);
    (void)written;
}
