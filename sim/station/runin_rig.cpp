/*
 * Runs burnin and mcusim as child processes on one board folder and learns what happened from
 * their exit status and the board's log files. Callers normally use startMcu, then start, then
 * poll directly or through runUntilEnd, which plays each restart as it is found. seenRestarts_
 * ties this together: it holds the number of reboot lines already dealt with, so one line cannot
 * cause two restarts. poll and powerCut both clear the board's other programs before starting
 * burnin again, and spare mcusim while doing so.
 */
#include "runin_rig.h"

#include <errno.h>
#include <signal.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <dirent.h>
#include <zlib.h>
#include <fstream>
#include <sstream>

namespace simstation {

namespace {

void sleepMs(int ms)
{
    // The split keeps tv_nsec below one second: 1500 ms becomes 1 s and 500000000 ns.
    struct timespec ts = {ms / 1000, (ms % 1000) * 1000000L};
    nanosleep(&ts, nullptr);
}

int64_t nowMs()
{
    struct timespec ts;
    // The monotonic clock keeps deadlines right when the wall clock is set.
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return int64_t{ts.tv_sec} * 1000 + ts.tv_nsec / 1000000;
}

std::string readWhole(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string trimmed(const std::string& dir)
{
    std::string d = dir;
    while (d.size() > 1 && d.back() == '/') {
        d.pop_back();
    }
    return d;
}

// Ends the programs started on the board (pmq after a hand-over, the
// shell tools), found by the KEY_ROOT in their environment.
void endBoardPrograms(const std::string& board, pid_t keep)
{
    const std::string root = trimmed(board);
    DIR* proc = opendir("/proc");
    if (proc == nullptr) {
        return;
    }
    while (struct dirent* e = readdir(proc)) {
        // Names that are not numbers, such as "self", give 0 and are skipped.
        const pid_t pid = static_cast<pid_t>(atoi(e->d_name));
        if (pid <= 0 || pid == getpid() || pid == keep) {
            continue;
        }
        // The file holds NUL-separated NAME=value entries. One that cannot be read comes back
        // empty and matches nothing, so that process is left alone.
        const std::string env = readWhole(std::string("/proc/") + e->d_name + "/environ");
        size_t at = 0;
        bool onBoard = false;
        while (at < env.size()) {
            const size_t end = env.find('\0', at);
            const std::string entry = env.substr(at, end == std::string::npos ? std::string::npos : end - at);
            // Whole entries are compared, so a board at /tmp/b does not match a program of
            // /tmp/b2. Both spellings of the root count, with and without a final slash.
            if (entry == "KEY_ROOT=" + root || entry == "KEY_ROOT=" + root + "/") {
                onBoard = true;
            }
            if (end == std::string::npos) {
                break;
            }
            at = end + 1;
        }
        if (onBoard) {
            kill(pid, SIGKILL);
        }
    }
    closedir(proc);
}

// A whole binary PPM of 240 x 320 in a gzip file; false while it is being
// written.
bool readPpmGz(const std::string& path, std::vector<uint32_t>& pixels)
{
    gzFile f = gzopen(path.c_str(), "rb");
    if (f == nullptr) {
        return false;
    }
    std::string data;
    char buf[65536];
    for (int n; (n = gzread(f, buf, sizeof buf)) > 0;) {
        data.append(buf, static_cast<size_t>(n));
    }
    gzclose(f);
    std::istringstream in(data);
    std::string magic;
    int w = 0;
    int h = 0;
    int max = 0;
    in >> magic >> w >> h >> max;
    // Takes just the one whitespace byte after the maximum value; skipping more could swallow
    // pixel bytes that happen to look like whitespace.
    in.get();
    const size_t header = static_cast<size_t>(in.tellg());
    // The pixels need 240 * 320 * 3 = 230400 bytes after the header. A file still being written
    // falls short and is refused, and the caller can try again.
    if (magic != "P6" || w != 240 || h != 320 || !in || data.size() < header + size_t(w) * h * 3) {
        return false;
    }
    pixels.assign(size_t(w) * h, 0);
    const unsigned char* p = reinterpret_cast<const unsigned char*>(data.data()) + header;
    for (size_t i = 0; i < pixels.size(); ++i, p += 3) {
        pixels[i] = uint32_t{p[0]} << 16 | uint32_t{p[1]} << 8 | p[2];
    }
    return true;
}

}  // namespace

RuninRig::RuninRig(std::string boardDir, std::string binDir) : board_(std::move(boardDir)), bin_(std::move(binDir))
{
    const std::string root = trimmed(board_);
    burnin_.addEnvironment("DFBARGS=system=dummy,mode=240x320,no-cursor-updates,module-dir=" + root +
                           "/usr/lib/directfb,screenshot-dir=" + root + "/var/screens");
    burnin_.addEnvironment("LITE_NO_THEME=1");
    burnin_.addEnvironment("LITE_NO_CURSOR=1");
    mkdir((root + "/var/screens").c_str(), 0755);
    // Reboot lines already in the log belong to earlier runs and must not count as a new restart.
    seenRestarts_ = restarts();
}

RuninRig::~RuninRig()
{
    stopAll();
}

int RuninRig::startMcu(const std::vector<std::string>& args)
{
    const std::string socketPath = trimmed(board_) + "/dev/spidev1.0";
    if (int rc = mcu_.start(board_, bin_ + "/mcusim", args, trimmed(board_) + "/var/log/mcusim.out")) {
        return rc;
    }
    // The socket node is the sign that mcusim serves. It is looked for every 10 ms for about 10 s,
    // and the wait ends early with ECHILD if mcusim dies.
    for (int waited = 0; waited < 10000; waited += 10) {
        struct stat st;
        if (stat(socketPath.c_str(), &st) == 0 && S_ISSOCK(st.st_mode)) {
            return 0;
        }
        if (!mcu_.running()) {
            return ECHILD;
        }
        sleepMs(10);
    }
    return ETIMEDOUT;
}

int RuninRig::start()
{
    const int rc = burnin_.start(board_, bin_ + "/burnin", {}, trimmed(board_) + "/var/log/burnin.out");
    if (rc == 0) {
        // Counts successful starts, including those made by poll and powerCut.
        ++starts_;
    }
    return rc;
}

int RuninRig::restarts() const
{
    std::istringstream log(boardFile("/var/log/commands.log"));
    int n = 0;
    for (std::string line; std::getline(log, line);) {
        // Matches the bare command or one with arguments; "rebooted" does not count.
        if (line == "reboot" || line.compare(0, 7, "reboot ") == 0) {
            ++n;
        }
    }
    return n;
}

const std::vector<std::string>& RuninRig::restartFiles(const std::string& devicePath)
{
    for (auto& f : atRestart_) {
        if (f.first == devicePath) {
            return f.second;
        }
    }
    // The first call for a path only registers it and returns an empty list; poll adds the
    // contents at later restarts.
    atRestart_.emplace_back(devicePath, std::vector<std::string>{});
    return atRestart_.back().second;
}

RuninRig::State RuninRig::poll()
{
    if (burnin_.running()) {
        return State::Running;
    }
    const int status = burnin_.exitStatus();
    const int now = restarts();
    // Both signs are needed: a new reboot line and death by a signal. If burnin crashes without a
    // new line, the run counts as ended.
    if (now > seenRestarts_ && WIFSIGNALED(status)) {
        // The board restarted: its other programs ended with it, and the
        // boot starts burnin again.
        seenRestarts_ = now;
        endBoardPrograms(board_, mcu_.pid());
        // Copied after the board's programs were killed and before burnin starts again, so the new
        // run cannot change what is recorded.
        for (auto& f : atRestart_) {
            f.second.push_back(boardFile(f.first));
        }
        start();
        return State::Restarted;
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0 &&
        boardFile("/var/log/board-actions").find("reboot 0x4321FEDC") != std::string::npos) {
        return State::PoweredOff;
    }
    return State::Ended;
}

int RuninRig::powerCut()
{
    // Without a valid pid the kill must be skipped, since kill with 0 signals the rig's own
    // process group.
    if (burnin_.pid() > 0) {
        kill(burnin_.pid(), SIGKILL);
    }
    burnin_.stop();
    endBoardPrograms(board_, mcu_.pid());
    // A restart under way when the power went is over as well.
    seenRestarts_ = restarts();
    return start();
}

RuninRig::State RuninRig::runUntilEnd(int timeoutMs)
{
    const int64_t deadline = nowMs() + timeoutMs;
    while (nowMs() < deadline) {
        const State s = poll();
        // Restarted is not returned: poll has already started burnin again, so the loop goes on
        // under the same deadline.
        if (s == State::PoweredOff || s == State::Ended) {
            return s;
        }
        sleepMs(20);
    }
    return State::Running;
}

bool RuninRig::waitForOutput(const std::string& text, int timeoutMs)
{
    const int64_t deadline = nowMs() + timeoutMs;
    while (nowMs() < deadline) {
        if (output().find(text) != std::string::npos) {
            return true;
        }
        sleepMs(20);
    }
    // A last look catches text that arrived during the final sleep, and makes a timeout of 0 a
    // single check.
    return output().find(text) != std::string::npos;
}

std::string RuninRig::output() const
{
    return boardFile("/var/log/burnin.out");
}

std::string RuninRig::boardFile(const std::string& devicePath) const
{
    return readWhole(trimmed(board_) + devicePath);
}

int RuninRig::keyinput(const std::vector<std::string>& args)
{
    StationProcess tool;
    if (tool.start(board_, bin_ + "/keyinput", args, trimmed(board_) + "/var/log/keyinput.out") != 0) {
        return -1;
    }
    while (tool.running()) {
        sleepMs(10);
    }
    const int status = tool.exitStatus();
    // A tool ended by a signal has no exit code and gives -1, like one that could not be started.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool RuninRig::screenshot(std::vector<uint32_t>& pixels, int timeoutMs)
{
    const std::string dir = trimmed(board_) + "/var/screens";
    const auto shots = [&dir] {
        std::vector<std::string> names;
        if (DIR* d = opendir(dir.c_str())) {
            while (struct dirent* e = readdir(d)) {
                if (strstr(e->d_name, ".ppm.gz") != nullptr) {
                    names.push_back(e->d_name);
                }
            }
            closedir(d);
        }
        std::sort(names.begin(), names.end());
        return names;
    };
    // Counted before the key is sent, so that older screenshots are not taken for the new one.
    const size_t before = shots().size();
    if (keyinput({"screenshot"}) != 0) {
        return false;
    }
    const int64_t deadline = nowMs() + timeoutMs;
    while (nowMs() < deadline) {
        const std::vector<std::string> names = shots();
        // The last name in sorted order is taken as the new file. It may still be incomplete, in
        // which case readPpmGz refuses it and the loop tries again.
        if (names.size() > before && readPpmGz(dir + "/" + names.back(), pixels)) {
            return true;
        }
        sleepMs(50);
    }
    return false;
}

std::vector<RuninRig::McuFrame> RuninRig::mcuFrames() const
{
    // "rx <ms> <hex bytes>": length, two bytes, id (high, low), type, payload.
    std::vector<McuFrame> frames;
    std::istringstream log(boardFile("/var/log/mcusim.log"));
    for (std::string line; std::getline(log, line);) {
        if (line.compare(0, 3, "rx ") != 0) {
            continue;
        }
        // Starts behind the space that follows the time, so the decimal time is not read as a hex
        // byte.
        std::istringstream hex(line.substr(line.find(' ', 3) + 1));
        std::vector<uint8_t> bytes;
        for (unsigned b; hex >> std::hex >> b;) {
            bytes.push_back(static_cast<uint8_t>(b));
        }
        if (bytes.size() < 6) {
            continue;
        }
        McuFrame f;
        f.id = static_cast<uint16_t>(bytes[2] << 8 | bytes[3]);
        // The payload starts at byte 5, and the last byte of the line is never part of it. For 02
        // 00 01 23 07 AA BB CC the id is 0x0123, n is min(2, 8 - 6) = 2 and the payload is AA BB.
        const size_t n = std::min<size_t>(bytes[0], bytes.size() - 6);
        f.payload.assign(bytes.begin() + 5, bytes.begin() + 5 + static_cast<long>(n));
        if (f.id != 0x9A) {
            frames.push_back(f);
        }
    }
    return frames;
}

void RuninRig::stopAll()
{
    // mcusim is spared by the sweep and stopped last through its own process object. The
    // destructor calls this again after an explicit call, so the steps must bear repeating.
    burnin_.stop();
    endBoardPrograms(board_, mcu_.pid());
    mcu_.stop();
}

}  // namespace simstation
