/*
 * Plays the far end of a key's serial line: it opens a port linked into the board folder, starts
 * programs with that folder as their root and talks to them in text. Incoming bytes gather in
 * received_, which readSome fills and readUntil, readReply and collect consume, so bytes beyond a
 * match stay for the next call. A session plugs the line, starts a program, runs the handshake and
 * then sends commands. The waits turn their timeout into one deadline, so a reply arriving in
 * pieces does not extend them.
 */
#include "test_station.h"

#include <chrono>
#include <errno.h>
#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <sstream>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace simstation {

namespace {

constexpr const char kUsbOnline[] = "/sys/class/power_supply/usb/online";
constexpr const char kReplyHead[] = "Error Message=";
constexpr const char kReplyMiddle[] = "\r\nAPI status=";
constexpr const char kLineEnd[] = "\r\n";

using Clock = std::chrono::steady_clock;

// Clamped at zero because poll takes a negative timeout as a wait without end. Fractions of a
// millisecond are cut, so 0.9 ms left counts as expired.
int msLeft(Clock::time_point deadline)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

// Attributes are replaced whole, as a write to sysfs does.
bool writeAttribute(const std::string& path, const char* value)
{
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        return false;
    }
    const std::string text = std::string(value) + "\n";
    const bool ok = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    close(fd);
    return ok;
}

}  // namespace

TestStation::TestStation(std::string boardDir) : board_(std::move(boardDir)) {}

TestStation::~TestStation()
{
    // The programs end before the line closes, so they are not left running on a port that has
    // hung up.
    program_.stop();
    mcu_.stop();
    port_.close();
}

std::string TestStation::linkPath() const
{
    return board_ + (line_ == Line::Usb ? "/dev/ttyGS0" : "/dev/ttyAM0");
}

int TestStation::plug(Line line)
{
    line_ = line;
    // Leftovers of the previous line must not satisfy a wait on the new one.
    received_.clear();
    // The port comes first, so a program that reacts to the online attribute finds the line
    // already in place.
    if (const int rc = port_.open(linkPath())) {
        return rc;
    }
    return writeAttribute(board_ + kUsbOnline, line == Line::Usb ? "1" : "0") ? 0 : EIO;
}

void TestStation::pullCable()
{
    port_.close();
    writeAttribute(board_ + kUsbOnline, "0");
}

int TestStation::replug()
{
    return plug(line_);
}

int TestStation::startProgram(const std::string& binDir, const std::string& name,
                              const std::vector<std::string>& args)
{
    programName_ = name;
    // The output file is opened for appending, so programOutput also returns what earlier runs
    // under the same name wrote.
    return program_.start(board_, binDir + "/" + name, args, board_ + "/var/log/" + name + ".out");
}

int TestStation::startMcu(const std::string& binDir, const std::vector<std::string>& args)
{
    const std::string socketPath = board_ + "/dev/spidev1.0";
    if (const int rc = mcu_.start(board_, binDir + "/mcusim", args, board_ + "/var/log/mcusim.out")) {
        return rc;
    }
    const auto deadline = Clock::now() + std::chrono::seconds(5);
    struct stat st;
    // The socket's appearance is taken as the sign that the simulator serves. A simulator that
    // exits early ends the wait at once, with the same ETIMEDOUT as five seconds without a socket.
    while (stat(socketPath.c_str(), &st) != 0 || !S_ISSOCK(st.st_mode)) {
        if (!mcu_.running() || Clock::now() >= deadline) {
            mcu_.stop();
            return ETIMEDOUT;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return 0;
}

std::string TestStation::programOutput() const
{
    std::ifstream in(board_ + "/var/log/" + programName_ + ".out", std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

bool TestStation::readSome(int timeoutMs)
{
    if (!port_.isOpen()) {
        return false;
    }
    struct pollfd p = {port_.master(), POLLIN, 0};
    if (poll(&p, 1, timeoutMs) <= 0) {
        return false;
    }
    char buf[4096];
    const ssize_t n = read(port_.master(), buf, sizeof buf);
    if (n <= 0) {
        return false;
    }
    received_.append(buf, static_cast<size_t>(n));
    return true;
}

bool TestStation::waitFor(const std::string& text, int timeoutMs)
{
    std::string consumed;
    return readUntil(text, consumed, timeoutMs);
}

bool TestStation::readUntil(const std::string& text, std::string& out, int timeoutMs)
{
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        // The buffer is searched before anything is read, so text that came earlier matches even
        // with a timeout of 0. With "abOKcd" buffered and "OK" wanted, at is 2, out becomes "abOK"
        // and "cd" stays.
        const size_t at = received_.find(text);
        if (at != std::string::npos) {
            out = received_.substr(0, at + text.size());
            received_.erase(0, at + text.size());
            return true;
        }
        const int left = msLeft(deadline);
        if (left == 0) {
            return false;
        }
        readSome(left);
    }
}

bool TestStation::handshake(int timeoutMs, const std::string& answer)
{
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    if (!waitFor("PMQ Ready\r\n", timeoutMs) || !sendLine(answer)) {
        return false;
    }
    // The later steps get only the time the first one left over: timeoutMs covers the whole
    // handshake.
    if (!waitFor("Recv:\r\nusb cable connected\r\n", msLeft(deadline))) {
        return false;
    }
    Reply reply;
    return readReply(reply, msLeft(deadline)) && reply.error == "Non" && reply.status == "ok";
}

bool TestStation::sendRaw(const std::string& bytes)
{
    if (!port_.isOpen()) {
        return false;
    }
    size_t done = 0;
    // write may take only part of the bytes, so done advances until the rest has gone; an
    // interrupted call is simply repeated.
    while (done < bytes.size()) {
        const ssize_t n = write(port_.master(), bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

bool TestStation::sendLine(const std::string& line)
{
    return sendRaw(line + kLineEnd);
}

bool TestStation::readReply(Reply& reply, int timeoutMs)
{
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        const size_t head = received_.find(kReplyHead);
        if (head != std::string::npos) {
            const size_t middle = received_.find(kReplyMiddle, head);
            if (middle != std::string::npos) {
                // sizeof counts the closing NUL, hence the - 1. For "57Error Message=Non\r\nAPI
                // status=ok\r\n" head is 2, errorAt 16, middle 19, statusAt 32 and end 34, which
                // gives data "57", error "Non" and status "ok".
                const size_t statusAt = middle + sizeof kReplyMiddle - 1;
                const size_t end = received_.find(kLineEnd, statusAt);
                if (end != std::string::npos) {
                    const size_t errorAt = head + sizeof kReplyHead - 1;
                    reply.data = received_.substr(0, head);
                    reply.error = received_.substr(errorAt, middle - errorAt);
                    reply.status = received_.substr(statusAt, end - statusAt);
                    received_.erase(0, end + 2);
                    return true;
                }
            }
        }
        const int left = msLeft(deadline);
        if (left == 0) {
            return false;
        }
        readSome(left);
    }
}

bool TestStation::command(const std::string& line, Reply& reply, int timeoutMs)
{
    return sendLine(line) && readReply(reply, timeoutMs);
}

std::string TestStation::collect(int ms)
{
    const auto deadline = Clock::now() + std::chrono::milliseconds(ms);
    // Early bytes do not end the wait: it lasts the full ms, which also lets a test show that
    // nothing more arrives.
    while (msLeft(deadline) > 0) {
        readSome(msLeft(deadline));
    }
    std::string out;
    out.swap(received_);
    return out;
}

void TestStation::discard()
{
    received_.clear();
}

}  // namespace simstation
