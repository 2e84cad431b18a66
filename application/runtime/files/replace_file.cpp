/*
 * Swaps a file's content in one step as seen by others: replaceFile() locks the folder, completes
 * a temporary file beside the target and renames it into place. Once the folder is open, work
 * inside it goes through its descriptor, so moving the folder midway cannot split the steps
 * between two places. Fd closes descriptors on every return, and the folder's lock goes with its
 * descriptor. Failures travel through errno, which cleanup therefore preserves.
 */
#include "replace_file.h"

#include "key_root.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <string.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

namespace keyfiles {

namespace {

class Fd {
public:
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd() { reset(); }
    // A copy would close the same descriptor twice.
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }
    // close() keeping errno of an earlier failure when it succeeds.
    int reset()
    {
        const int saved = errno;
        const int rc = fd_ >= 0 ? close(fd_) : 0;
        if (rc == 0) {
            errno = saved;
        }
        // Cleared even when close() fails, so the destructor cannot close a number that has since
        // been reused.
        fd_ = -1;
        return rc;
    }

private:
    int fd_;
};

bool writeAll(int fd, const unsigned char* p, size_t n)
{
    while (n > 0) {
        const ssize_t w = write(fd, p, n);
        if (w < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        // write() may take only part: 4096 of 10000 bytes leaves 5904 for the next round.
        p += w;
        n -= static_cast<size_t>(w);
    }
    return true;
}

// Copies the present content of name into the temporary file; a missing
// file has none.
bool copyPresent(int dir, const char* name, int out)
{
    Fd in(openat(dir, name, O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
    if (in.get() < 0) {
        return errno == ENOENT;
    }
    unsigned char buf[4096];
    for (;;) {
        const ssize_t r = read(in.get(), buf, sizeof buf);
        if (r < 0 && errno == EINTR) {
            continue;
        }
        if (r <= 0) {
            return r == 0;
        }
        if (!writeAll(out, buf, static_cast<size_t>(r))) {
            return false;
        }
    }
}

// Removes a folder and everything in it, never following a link.
bool removeTree(int parent, const char* name)
{
    const int fd = openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    // On success the stream owns fd and closedir() closes it; on failure it is still ours to
    // close.
    DIR* d = fdopendir(fd);
    if (d == nullptr) {
        close(fd);
        return false;
    }
    bool ok = true;
    while (struct dirent* e = readdir(d)) {
        if (strcmp(e->d_name, ".") == 0 || strcmp(e->d_name, "..") == 0) {
            continue;
        }
        struct stat st;
        if (fstatat(fd, e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) {
            ok = false;
            continue;
        }
        // ok comes last so that removal is attempted even after an earlier entry failed.
        ok = (S_ISDIR(st.st_mode) ? removeTree(fd, e->d_name) : unlinkat(fd, e->d_name, 0) == 0) && ok;
    }
    closedir(d);
    return ok && unlinkat(parent, name, AT_REMOVEDIR) == 0;
}

bool isFolder(int dir, const char* name)
{
    struct stat st;
    return fstatat(dir, name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

int replaceFile(const char* path, const void* bytes, size_t n, unsigned flags)
{
    if (path == nullptr || (bytes == nullptr && n > 0)) {
        errno = EINVAL;
        return -1;
    }
    const std::string full = keyroot::resolve(path);
    const size_t slash = full.rfind('/');
    // "/factory/a" splits into "/factory" and "a", "/a" into "/" and "a", and a bare "a" into "."
    // and "a".
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : full.substr(0, slash);
    const std::string name = slash == std::string::npos ? full : full.substr(slash + 1);
    if (name.empty()) {
        errno = EISDIR;
        return -1;
    }
    const std::string temp = name + ".tmp";

    // The folder's lock orders every writer of the folder: the temporary
    // name is then free for this writer alone, and whatever stands there is
    // left over from a writer that was killed.
    Fd dir(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.get() < 0) {
        return -1;
    }
    while (flock(dir.get(), LOCK_EX) != 0) {
        if (errno != EINTR) {
            return -1;
        }
    }
    if (unlinkat(dir.get(), temp.c_str(), 0) != 0 && errno != ENOENT && errno != EISDIR) {
        return -1;
    }
    bool ok = false;
    {
        Fd out(openat(dir.get(), temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644));
        if (out.get() < 0) {
            return -1;
        }
        // Old content must precede the new bytes, and the flush must precede the rename, or a
        // power cut could leave the new name on incomplete data.
        ok = ((flags & kReplaceAppend) == 0 || copyPresent(dir.get(), name.c_str(), out.get())) &&
             writeAll(out.get(), static_cast<const unsigned char*>(bytes), n) && fsync(out.get()) == 0;
        // reset() stands first so the file is closed in any case and a close error counts as
        // failure.
        ok = out.reset() == 0 && ok;
    }
    // A file cannot be renamed over a folder. The folder goes only after the new content is on
    // disk.
    if (ok && (flags & kReplaceFolder) != 0 && isFolder(dir.get(), name.c_str())) {
        ok = removeTree(dir.get(), name.c_str());
    }
    if (!ok || renameat(dir.get(), temp.c_str(), dir.get(), name.c_str()) != 0) {
        const int saved = errno;
        unlinkat(dir.get(), temp.c_str(), 0);
        errno = saved;
        return -1;
    }
    // Makes the rename itself durable; the new file is already in place, so the result does not
    // affect the return value.
    fsync(dir.get());
    return 0;
}

}  // namespace keyfiles
