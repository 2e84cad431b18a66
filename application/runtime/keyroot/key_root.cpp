#include "key_root.h"

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/reboot.h>
#include <unistd.h>

namespace keyroot {

namespace {

const char* rootOrNull()
{
    const char* r = getenv("KEY_ROOT");
    return (r != nullptr && r[0] != '\0') ? r : nullptr;
}

// A path starts where a shell word starts or right after an "=" or a
// redirection, so "of=/dev/mtd1" and ">/tmp/x" are caught as well.
bool startsWord(const std::string& s, size_t i)
{
    if (i == 0) {
        return true;
    }
    const char c = s[i - 1];
    return c == ' ' || c == '\t' || c == '=' || c == '>' || c == '<' || c == '"' || c == '\'' ||
           c == ';' || c == '|' || c == '&' || c == '(' || c == '`';
}

// True when the path at i is the board folder itself or lies inside it; a
// neighbour whose name only begins like the board's ("/tmp/b10" next to
// "/tmp/b1") is not.
bool underBoard(const std::string& s, size_t i, const std::string& prefix)
{
    if (prefix.empty() || s.compare(i, prefix.size(), prefix) != 0) {
        return false;
    }
    const size_t end = i + prefix.size();
    if (end == s.size()) {
        return true;
    }
    const char c = s[end];
    return c == '/' || c == ' ' || c == '\t' || c == '"' || c == '\'' || c == ';' || c == '|' || c == '&' ||
           c == ')' || c == '`' || c == '>' || c == '<' || c == '\n';
}

int readOffset(long& offset)
{
    offset = 0;
    const std::string path = resolve("/var/lib/clock-offset");
    FILE* f = fopen(path.c_str(), "r");
    if (f == nullptr) {
        return -1;
    }
    long v = 0;
    const int n = fscanf(f, "%ld", &v);
    fclose(f);
    if (n == 1) {
        offset = v;
    }
    return 0;
}

}  // namespace

const std::string& root()
{
    // Per thread so that a test may move between boards; the product sets
    // KEY_ROOT once before it starts.
    thread_local std::string cached;
    const char* r = rootOrNull();
    cached = r != nullptr ? r : "";
    return cached;
}

bool onBoard()
{
    return rootOrNull() != nullptr;
}

std::string resolve(const char* path)
{
    if (path == nullptr) {
        return std::string();
    }
    const char* r = rootOrNull();
    if (r == nullptr || path[0] != '/') {
        return std::string(path);
    }
    std::string out(r);
    while (!out.empty() && out.back() == '/') {
        out.pop_back();
    }
    out += path;
    return out;
}

const char* resolveInto(const char* path, char* buf, size_t size)
{
    if (path == nullptr || buf == nullptr || size == 0) {
        return nullptr;
    }
    const char* r = rootOrNull();
    size_t rl = 0;
    if (r != nullptr && path[0] == '/') {
        rl = strlen(r);
        while (rl > 0 && r[rl - 1] == '/') {
            --rl;
        }
    }
    const size_t pl = strlen(path);
    if (rl + pl + 1 > size) {
        return nullptr;
    }
    if (rl > 0) {
        memcpy(buf, r, rl);
    }
    memcpy(buf + rl, path, pl + 1);
    return buf;
}

std::string resolveCommand(const char* command)
{
    if (command == nullptr) {
        return std::string();
    }
    std::string in(command);
    const char* r = rootOrNull();
    if (r == nullptr) {
        return in;
    }
    std::string prefix(r);
    while (!prefix.empty() && prefix.back() == '/') {
        prefix.pop_back();
    }
    std::string out;
    out.reserve(in.size() + prefix.size() * 2);
    // Inside quotes only a quoted word that starts with "/" is a path: the
    // rest is an argument's own text, such as the expression of
    // "sed 's/^.*: //g'", and must reach the command unchanged.
    char quote = 0;
    size_t opened = 0;
    for (size_t i = 0; i < in.size(); ++i) {
        const char c = in[i];
        if (quote == 0 && (c == '\'' || c == '"')) {
            quote = c;
            opened = i;
        } else if (c == quote) {
            quote = 0;
        }
        const bool pathStart = c == '/' && (quote == 0 ? startsWord(in, i) : i == opened + 1);
        // "//" inside a word is not a new path; paths already under the board stay.
        if (pathStart && !underBoard(in, i, prefix)) {
            out += prefix;
        }
        out += c;
    }
    return out;
}

namespace {

std::string boardPath()
{
    const char* r = rootOrNull();
    std::string p = std::string(r) + "/sbin:" + r + "/bin";
    const char* old = getenv("PATH");
    p += ":";
    p += old != nullptr ? old : "/usr/bin:/bin";
    return p;
}

// Runs "sh -c <cmd>" with the board's PATH, without touching this process's
// environment (other threads may be reading it).
std::string wrapForBoard(const std::string& cmd)
{
    if (!onBoard()) {
        return cmd;
    }
    std::string quoted = "'";
    for (char c : cmd) {
        if (c == '\'') {
            quoted += "'\\''";
        } else {
            quoted += c;
        }
    }
    quoted += "'";
    std::string path = boardPath();
    std::string q2 = "'";
    for (char c : path) {
        if (c == '\'') {
            q2 += "'\\''";
        } else {
            q2 += c;
        }
    }
    q2 += "'";
    return "PATH=" + q2 + " exec /bin/sh -c " + quoted;
}

}  // namespace

int runCommand(const char* command)
{
    if (command == nullptr) {
        return -1;
    }
    const std::string cmd = wrapForBoard(resolveCommand(command));
    return system(cmd.c_str());
}

int runCommandOutput(const char* command, std::string& output)
{
    output.clear();
    if (command == nullptr) {
        return -1;
    }
    const std::string cmd = wrapForBoard(resolveCommand(command));
    FILE* p = popen(cmd.c_str(), "r");
    if (p == nullptr) {
        return -1;
    }
    char buf[512];
    size_t n = 0;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) {
        output.append(buf, n);
    }
    const int status = pclose(p);
    if (status == -1) {
        return -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void recordAction(const char* line)
{
    char path[4096];
    if (!onBoard() || line == nullptr || resolveInto("/var/log/board-actions", path, sizeof path) == nullptr) {
        return;
    }
    // Plain system calls only: this is reached from the power-off path and
    // must work whatever state the process is in.
    const int fd = open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) {
        return;
    }
    char buf[512];
    const int n = snprintf(buf, sizeof buf, "%s\n", line);
    if (n > 0) {
        const size_t len = static_cast<size_t>(n) < sizeof buf ? static_cast<size_t>(n) : sizeof buf - 1;
        ssize_t w = write(fd, buf, len);
        (void)w;
    }
    close(fd);
}

int systemReboot(int command)
{
    if (!onBoard()) {
        return reboot(command);
    }
    char line[64];
    snprintf(line, sizeof line, "reboot 0x%08X", static_cast<unsigned>(command));
    recordAction(line);
    fflush(nullptr);
    _exit(0);
}

int getTimeOfDay(struct timeval* tv)
{
    if (tv == nullptr) {
        errno = EINVAL;
        return -1;
    }
    if (gettimeofday(tv, nullptr) != 0) {
        return -1;
    }
    if (onBoard()) {
        long offset = 0;
        readOffset(offset);
        tv->tv_sec += offset;
    }
    return 0;
}

time_t now()
{
    struct timeval tv;
    if (getTimeOfDay(&tv) != 0) {
        return static_cast<time_t>(-1);
    }
    return tv.tv_sec;
}

int setTimeOfDay(const struct timeval* tv)
{
    if (tv == nullptr) {
        errno = EINVAL;
        return -1;
    }
    if (!onBoard()) {
        return settimeofday(tv, nullptr);
    }
    struct timeval host;
    gettimeofday(&host, nullptr);
    const long offset = static_cast<long>(tv->tv_sec - host.tv_sec);
    const std::string path = resolve("/var/lib/clock-offset");
    const std::string tmp = path + ".tmp";
    FILE* f = fopen(tmp.c_str(), "w");
    if (f == nullptr) {
        return -1;
    }
    fprintf(f, "%ld\n", offset);
    if (fclose(f) != 0 || rename(tmp.c_str(), path.c_str()) != 0) {
        return -1;
    }
    char line[64];
    snprintf(line, sizeof line, "settimeofday %lld", static_cast<long long>(tv->tv_sec));
    recordAction(line);
    return 0;
}

}  // namespace keyroot
