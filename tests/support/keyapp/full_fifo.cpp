/*
 * Puts a FIFO in place of a file and tells the program's text from the test's own fill bytes. One
 * descriptor serves both ends. The program's text gathers in _written, which fill() empties and
 * drain() extends, so waitWritten() can find a text that arrived in pieces.
 */
#include "full_fifo.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <thread>

namespace keytest {

namespace {

// The bytes the test fills with; the product writes none of them.
constexpr char kFill = '\x7f';

}  // namespace

FullFifo::FullFifo(const std::string& hostPath) : _path(hostPath)
{
    unlink(hostPath.c_str());
    if (mkfifo(hostPath.c_str(), 0644) == 0) {
        // O_RDWR lets the open succeed on Linux with no other side present, and O_NONBLOCK makes
        // the test's own reads and writes return instead of hanging.
        _fd = open(hostPath.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    }
}

FullFifo::~FullFifo()
{
    if (_fd >= 0) {
        close(_fd);
    }
}

bool FullFifo::fill()
{
    _written += readAll();
    const std::string chunk(4096, kFill);
    // Whole pages first, then single bytes into what the last page left.
    for (size_t size : {chunk.size(), size_t{1}}) {
        for (;;) {
            const ssize_t n = write(_fd, chunk.data(), size);
            if (n < 0 && errno == EAGAIN) {
                break;
            }
            if (n <= 0) {
                return false;
            }
        }
    }
    _written.clear();
    return true;
}

std::string FullFifo::readAll()
{
    std::string got;
    char buf[4096];
    for (;;) {
        const ssize_t n = read(_fd, buf, sizeof buf);
        if (n <= 0) {
            return got;
        }
        got.append(buf, static_cast<size_t>(n));
    }
}

std::string FullFifo::drain()
{
    const std::string got = readAll();
    // What follows the last fill byte is the program's: "\x7f\x7f1" adds "1". With no fill byte,
    // everything read is.
    const size_t fillEnd = got.find_last_of(kFill);
    _written += fillEnd == std::string::npos ? got : got.substr(fillEnd + 1);
    return _written;
}

std::string FullFifo::waitWritten(const std::string& text, int timeoutMs)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (drain().find(text) == std::string::npos && std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return _written;
}

}  // namespace keytest
