/*
 * Plays touch and key input into a FIFO as native Linux input records. Every gesture is built from
 * single events that pass through write(), and a SYN_REPORT closes each report. The constructor
 * does not throw: a failed open is remembered in error_ and returned by each later write. Methods
 * return 0 or an errno value and stop at the first failure. Holds and drags sleep in the calling
 * thread, so they return only when the gesture is over.
 */
#include "event_writer.h"

#include "key_root.h"

#include <errno.h>
#include <fcntl.h>
#include <linux/input.h>
#include <string.h>
#include <sys/time.h>
#include <unistd.h>

namespace keyinput {

EventWriter::EventWriter() : EventWriter(keyroot::resolve("/dev/input/event1")) {}

EventWriter::EventWriter(const std::string& fifoPath) : EventWriter(fifoPath, FifoOpen::WriteOnly) {}

EventWriter::EventWriter(FifoOpen how) : EventWriter(keyroot::resolve("/dev/input/event1"), how) {}

EventWriter::EventWriter(const std::string& fifoPath, FifoOpen how)
{
    // Without a reader a non-blocking write-only open fails (ENXIO) instead
    // of hanging; a read-write open never waits.
    const int access = how == FifoOpen::ReadWrite ? O_RDWR : O_WRONLY;
    fd_ = open(fifoPath.c_str(), access | O_NONBLOCK | O_CLOEXEC);
    if (fd_ < 0) {
        error_ = errno;
        return;
    }
    // Writes of whole records wait for room rather than fail.
    const int flags = fcntl(fd_, F_GETFL);
    fcntl(fd_, F_SETFL, flags & ~O_NONBLOCK);
}

EventWriter::~EventWriter()
{
    close();
}

// May be called repeatedly, and the destructor relies on that: fd_ becomes -1 after the first
// call. Later writes then report EBADF.
void EventWriter::close()
{
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
        error_ = EBADF;
    }
}

namespace {

// Stamps the record with the current time, as the kernel does for real events; the memset leaves
// no stray bytes in the record.
struct input_event record(int type, int code, int value)
{
    struct input_event ev;
    memset(&ev, 0, sizeof(ev));
    struct timeval tv;
    gettimeofday(&tv, nullptr);
    ev.input_event_sec = tv.tv_sec;
    ev.input_event_usec = tv.tv_usec;
    ev.type = static_cast<__u16>(type);
    ev.code = static_cast<__u16>(code);
    ev.value = value;
    return ev;
}

}  // namespace

int EventWriter::write(const struct input_event* records, size_t count)
{
    if (fd_ < 0) {
        return error_ != 0 ? error_ : EBADF;
    }
    // A few records are far below PIPE_BUF, so they arrive whole and
    // together.
    const size_t size = count * sizeof(records[0]);
    for (;;) {
        const ssize_t n = ::write(fd_, records, size);
        if (n == static_cast<ssize_t>(size)) {
            return 0;
        }
        // An interrupted call that returns -1 has written nothing, so the whole block can be sent
        // again without doubling records. A short count is not resumed but reported as EIO.
        if (n < 0 && errno == EINTR) {
            continue;
        }
        return n < 0 ? errno : EIO;
    }
}

int EventWriter::event(int type, int code, int value)
{
    const struct input_event ev = record(type, code, value);
    return write(&ev, 1);
}

int EventWriter::sync()
{
    return event(EV_SYN, SYN_REPORT, 0);
}

// The position comes before BTN_TOUCH within one report, so a reader that handles records in order
// knows the point when the press arrives.
int EventWriter::touchDown(int x, int y)
{
    if (int rc = event(EV_ABS, ABS_X, x)) {
        return rc;
    }
    if (int rc = event(EV_ABS, ABS_Y, y)) {
        return rc;
    }
    if (int rc = event(EV_KEY, BTN_TOUCH, 1)) {
        return rc;
    }
    return sync();
}

int EventWriter::touchMove(int x, int y)
{
    if (int rc = event(EV_ABS, ABS_X, x)) {
        return rc;
    }
    if (int rc = event(EV_ABS, ABS_Y, y)) {
        return rc;
    }
    return sync();
}

int EventWriter::touchUp()
{
    if (int rc = event(EV_KEY, BTN_TOUCH, 0)) {
        return rc;
    }
    return sync();
}

int EventWriter::tap(int x, int y, int holdMs)
{
    if (int rc = touchDown(x, y)) {
        return rc;
    }
    // A negative hold counts as 0; the cast to an unsigned type would otherwise make it a very
    // long sleep.
    usleep(static_cast<useconds_t>(holdMs > 0 ? holdMs : 0) * 1000);
    return touchUp();
}

// Presses at the start, moves in equal steps and lifts at the end, with ms spread over all steps.
// From x 10 to 110 in 4 steps the moves go to 35, 60, 85 and 110; with ms 200 each is preceded by
// a 50 ms pause.
int EventWriter::drag(int x1, int y1, int x2, int y2, int ms, int steps)
{
    if (steps < 1) {
        steps = 1;
    }
    if (int rc = touchDown(x1, y1)) {
        return rc;
    }
    for (int i = 1; i <= steps; ++i) {
        usleep(static_cast<useconds_t>(ms > 0 ? ms : 0) * 1000 / static_cast<useconds_t>(steps));
        // Multiplying before dividing keeps the rounding from adding up, and at i == steps the
        // result is exactly the end point.
        if (int rc = touchMove(x1 + (x2 - x1) * i / steps, y1 + (y2 - y1) * i / steps)) {
            return rc;
        }
    }
    return touchUp();
}

// Reports a position with a pressure but no BTN_TOUCH, unlike touchDown, so a reader that looks
// only at the button sees mere motion.
int EventWriter::press(int x, int y, int pressure)
{
    if (int rc = event(EV_ABS, ABS_X, x)) {
        return rc;
    }
    if (int rc = event(EV_ABS, ABS_Y, y)) {
        return rc;
    }
    if (int rc = event(EV_ABS, ABS_PRESSURE, pressure)) {
        return rc;
    }
    return sync();
}

// Sends two reports: the pressure drops to 0 in the first, and the button is released in the
// second.
int EventWriter::lift()
{
    if (int rc = event(EV_ABS, ABS_PRESSURE, 0)) {
        return rc;
    }
    if (int rc = sync()) {
        return rc;
    }
    if (int rc = event(EV_KEY, BTN_TOUCH, 0)) {
        return rc;
    }
    return sync();
}

int EventWriter::keyDown(int code)
{
    if (int rc = event(EV_KEY, code, 1)) {
        return rc;
    }
    return sync();
}

int EventWriter::keyUp(int code)
{
    if (int rc = event(EV_KEY, code, 0)) {
        return rc;
    }
    return sync();
}

// With a positive hold, press and release are separate writes with a sleep between, so the real
// gap can be longer than holdMs on a loaded machine.
int EventWriter::key(int code, int holdMs)
{
    if (holdMs <= 0) {
        // Press and release in one write: a busy machine cannot hold the
        // release back long enough for the key to read a long press.
        const struct input_event press[] = {record(EV_KEY, code, 1), record(EV_SYN, SYN_REPORT, 0),
                                            record(EV_KEY, code, 0), record(EV_SYN, SYN_REPORT, 0)};
        return write(press, sizeof press / sizeof press[0]);
    }
    if (int rc = keyDown(code)) {
        return rc;
    }
    usleep(static_cast<useconds_t>(holdMs > 0 ? holdMs : 0) * 1000);
    return keyUp(code);
}

}  // namespace keyinput
