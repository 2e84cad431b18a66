// Writes touches and key presses into the board's input FIFO
// ($KEY_ROOT/dev/input/event1) as the kernel's event node would deliver
// them: ABS_X, ABS_Y, BTN_TOUCH and SYN_REPORT for a touch, EV_KEY for keys.
#pragma once

#include <stddef.h>

#include <string>

struct input_event;

namespace keyinput {

// Key codes of the device.
constexpr int kOnOffKey = 116;
constexpr int kBackKey = 104;
// Makes DirectFB write a screenshot of the composed screen.
constexpr int kPrintKey = 210;

// How the FIFO is opened.
enum class FifoOpen {
    // Write-only: fails when no program reads the FIFO.
    WriteOnly,
    // Read-write: the writer holds the FIFO itself, so a reader's open never
    // waits and events written before it opens are kept; closing the writer
    // makes the reader's next read come up short.
    ReadWrite,
};

class EventWriter {
public:
    // Opens the board's FIFO; fails (ok() false) when no program reads it.
    EventWriter();
    explicit EventWriter(const std::string& fifoPath);
    explicit EventWriter(FifoOpen how);
    EventWriter(const std::string& fifoPath, FifoOpen how);
    ~EventWriter();
    EventWriter(const EventWriter&) = delete;
    EventWriter& operator=(const EventWriter&) = delete;

    bool ok() const { return fd_ >= 0; }
    int error() const { return error_; }

    // Each returns 0 or an errno value.
    int touchDown(int x, int y);
    int touchMove(int x, int y);
    int touchUp();
    // Down at (x, y), held for holdMs, up.
    int tap(int x, int y, int holdMs = 50);
    // Down at the start, steps moves spread over ms, up at the end.
    int drag(int x1, int y1, int x2, int y2, int ms = 300, int steps = 10);
    int keyDown(int code);
    int keyUp(int code);
    // Down, held for holdMs, up; a hold of 0 is a short press, both
    // records written at once.
    int key(int code, int holdMs = 0);
    // The touch controller's frames as the factory's touch tests read
    // them: a press is ABS_X, ABS_Y, ABS_PRESSURE (above 0) and SYN; a lift
    // is a frame of ABS_PRESSURE 0 and SYN at the last position, then
    // BTN_TOUCH 0 and SYN.
    int press(int x, int y, int pressure = 100);
    int lift();
    // One raw event record (type, code, value).
    int event(int type, int code, int value);
    int sync();
    // Closes the FIFO now; later writes fail.
    void close();

private:
    int write(const struct input_event* records, size_t count);

    int fd_ = -1;
    int error_ = 0;
};

}  // namespace keyinput
