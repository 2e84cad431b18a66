/*
 * Reads files whole or up to a buffer's size, and cuts text already in memory into bounded lines.
 * Both readers resolve the product path first and hold the descriptor in Fd, which closes it on
 * every return.
 */
#include "runin_text_file.h"

#include "key_root.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

class Fd {
public:
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd()
    {
        if (fd_ >= 0) {
            close(fd_);
        }
    }
    // A copy would close the same descriptor twice.
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

}  // namespace

int runin_read_text(const char* path, std::string& out)
{
    out.clear();
    Fd fd(open(keyroot::resolve(path).c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0) {
        return errno == ENOENT ? -2 : -1;
    }
    struct stat st;
    if (fstat(fd.get(), &st) != 0) {
        return -1;
    }
    // Opening a folder read-only succeeds, so it has to be turned away here.
    if (S_ISDIR(st.st_mode)) {
        errno = EISDIR;
        return -1;
    }
    char buf[4096];
    for (;;) {
        const ssize_t r = read(fd.get(), buf, sizeof buf);
        if (r < 0 && errno == EINTR) {
            continue;
        }
        if (r < 0) {
            // Drops what was read so far, so a caller never parses half a file.
            out.clear();
            return -1;
        }
        if (r == 0) {
            return 0;
        }
        out.append(buf, static_cast<size_t>(r));
    }
}

bool runin_next_line(const std::string& text, size_t& pos, size_t size, std::string& line)
{
    line.clear();
    // A size of 1 would leave no room for a byte, and pos would never advance. With size 30, a
    // 40-byte line comes as 29 and then 11 bytes.
    if (pos >= text.size() || size < 2) {
        return false;
    }
    const size_t most = size - 1;
    const size_t end = text.find('\n', pos);
    size_t n = end == std::string::npos ? text.size() - pos : end - pos + 1;
    if (n > most) {
        n = most;
    }
    line.assign(text, pos, n);
    pos += n;
    return true;
}

int runin_read_bytes(const char* path, char* buf, size_t size)
{
    if (buf == nullptr || size == 0) {
        return -1;
    }
    buf[0] = '\0';
    Fd fd(open(keyroot::resolve(path).c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0) {
        return -1;
    }
    ssize_t r;
    do {
        // Only one successful read is made, so the result may be shorter than the file.
        r = read(fd.get(), buf, size - 1);
    } while (r < 0 && errno == EINTR);
    if (r < 0) {
        return -1;
    }
    buf[r] = '\0';
    return static_cast<int>(r);
}
