/*
 * Builds a directory tree that stands in for a device's root, by running a fixed table of layer
 * functions over one folder. The layers call back into the helpers here, which join the board
 * folder and a device path as plain strings, so the path must begin with a slash. Helpers that
 * create a file, FIFO or link first make its parent folders. Zero means success and any other
 * result is an errno, passed up unchanged until it stops the build.
 */
#include "board.h"
#include "board_layers.h"

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

namespace simboard {

namespace {

int mkdirs(const std::string& path)
{
    if (path.empty()) {
        return 0;
    }
    std::string cur;
    size_t i = 0;
    // For "/a/b" the prefixes are "", "/a" and "/a/b"; the empty one is skipped. EEXIST is
    // accepted, so folders shared by several files can be requested repeatedly.
    while (i <= path.size()) {
        const size_t j = path.find('/', i);
        const size_t end = j == std::string::npos ? path.size() : j;
        cur = path.substr(0, end);
        if (!cur.empty() && mkdir(cur.c_str(), 0755) != 0 && errno != EEXIST) {
            return errno;
        }
        if (j == std::string::npos) {
            break;
        }
        i = j + 1;
    }
    return 0;
}

std::string parentOf(const std::string& p)
{
    const size_t s = p.rfind('/');
    return s == std::string::npos ? std::string() : p.substr(0, s);
}

// The layers of the board, each laying what one area of the product touches.
constexpr LayerFn kLayers[] = {
    layBase,
    layDisplayAndFlash,
    layDirectfb,
    layLiteFonts,
    laySpi,
    layDevctrl,
    layFactory,
    layFonts,
    layInfomanager,
    layRunin,
    layPmqDevices,
    layLang,
    layPmqRadio,
    layPmqSystem,
    layImages,
    layVersions,
};

}  // namespace

int makeDir(const std::string& dir, const std::string& rel)
{
    return mkdirs(dir + rel);
}

int writeFile(const std::string& dir, const std::string& rel, const std::string& content, unsigned mode)
{
    const std::string path = dir + rel;
    if (int rc = mkdirs(parentOf(path))) {
        return rc;
    }
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
    if (fd < 0) {
        return errno;
    }
    size_t done = 0;
    // A write may take fewer bytes than asked, so the loop resumes at done. Empty content skips it
    // and leaves an empty file.
    while (done < content.size()) {
        const ssize_t n = write(fd, content.data() + done, content.size() - done);
        if (n < 0) {
            // Saved first, because close may overwrite errno.
            const int e = errno;
            close(fd);
            return e;
        }
        done += static_cast<size_t>(n);
    }
    // The mode given to open is reduced by the umask and ignored for an existing file; this sets
    // it exactly.
    fchmod(fd, mode);
    return close(fd) == 0 ? 0 : errno;
}

int writeFiles(const std::string& dir, const BoardFile* files, size_t count)
{
    for (size_t i = 0; i < count; ++i) {
        if (int rc = writeFile(dir, files[i].path, files[i].content)) {
            return rc;
        }
    }
    return 0;
}

int writeMissingFiles(const std::string& dir, const BoardFile* files, size_t count)
{
    for (size_t i = 0; i < count; ++i) {
        struct stat st;
        // lstat does not follow links, so even a dangling symlink counts as already laid.
        if (lstat((dir + files[i].path).c_str(), &st) == 0) {
            continue;
        }
        if (int rc = writeFile(dir, files[i].path, files[i].content)) {
            return rc;
        }
    }
    return 0;
}

int makeSizedFile(const std::string& dir, const std::string& rel, long long size)
{
    const std::string path = dir + rel;
    if (int rc = mkdirs(parentOf(path))) {
        return rc;
    }
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        return errno;
    }
    const int rc = ftruncate(fd, static_cast<off_t>(size)) == 0 ? 0 : errno;
    close(fd);
    return rc;
}

int makeFifo(const std::string& dir, const std::string& rel)
{
    const std::string path = dir + rel;
    if (int rc = mkdirs(parentOf(path))) {
        return rc;
    }
    // mkfifo fails on an existing path, so an earlier node is removed first; a missing one does no
    // harm.
    unlink(path.c_str());
    return mkfifo(path.c_str(), 0666) == 0 ? 0 : errno;
}

int makeSymlink(const std::string& dir, const std::string& rel, const std::string& target)
{
    const std::string path = dir + rel;
    if (int rc = mkdirs(parentOf(path))) {
        return rc;
    }
    unlink(path.c_str());
    // The target is stored as given, without the board folder in front.
    return symlink(target.c_str(), path.c_str()) == 0 ? 0 : errno;
}

int writeStandIn(const std::string& dir, const std::string& rel, const std::string& body)
{
    const size_t s = rel.rfind('/');
    const std::string name = s == std::string::npos ? rel : rel.substr(s + 1);
    std::string script =
        "#!/bin/sh\n"
        "# Stand-in for the device's " + name + ": records the call, answers as the tool would.\n"
        "# Without a board every path below would name the host's own files.\n"
        "[ -n \"$KEY_ROOT\" ] || { echo \"" + name + ": KEY_ROOT is not set; this stand-in serves a simulated board only\" >&2; exit 1; }\n"
        "echo \"" + name + " $*\" >> \"$KEY_ROOT/var/log/commands.log\"\n" + body;
    // An empty body adds nothing here, since the header already ends in a newline.
    if (script.back() != '\n') {
        script += '\n';
    }
    return writeFile(dir, rel, script, 0755);
}

int build(const std::string& dir)
{
    // With an empty dir, dir + rel would name the host's own paths.
    if (dir.empty() || dir[0] != '/') {
        return EINVAL;
    }
    if (int rc = mkdirs(dir)) {
        return rc;
    }
    // Table order matters: writeMissingFiles keeps what an earlier layer laid, while writeFile
    // overwrites it. A failure leaves the earlier layers' files in place.
    for (LayerFn lay : kLayers) {
        if (int rc = lay(dir)) {
            return rc;
        }
    }
    return 0;
}

}  // namespace simboard
