// The headless UI harness: the toolkit on DirectFB's dummy system at 240x320
// on the process's simulated board, with window events injected, the loop
// pumped until a condition holds, and the composited screen read back.
//
// Two ways in for input: touch()/key() hand an event straight to a window;
// keyinput::EventWriter (event_writer.h) writes into the board's input node,
// from where DirectFB's input core and window manager deliver it to
// whichever window lies under the finger or has the focus.
#pragma once

#include <lite/lite.h>

#include <gtest/gtest.h>

#include <functional>
#include <stdint.h>
#include <string>
#include <vector>

namespace keytest {
namespace ui {

constexpr int kScreenWidth = 240;
constexpr int kScreenHeight = 320;

// Opens the toolkit once per process (DFBARGS as the board's programs use
// them, LITE_NO_THEME and LITE_NO_CURSOR set). True when it is open.
bool openToolkit();

enum class Touch { Down, Move, Up };

// A touch at a screen point, sent to window as DirectFB's window manager
// would: as a button or motion event with window-relative coordinates.
bool touch(LiteWindow* window, Touch kind, int screenX, int screenY);
// A key going down (or up) on window; codes as the kernel gives them
// (116 on/off, 104 back).
bool key(LiteWindow* window, bool down, int keyCode);

// Runs non-blocking passes of the loop until done() holds or timeoutMs
// passed. Returns done()'s last answer. The deadline only bounds a failing
// test: a busy machine may take long to deliver what a test waits for.
bool pumpUntil(LiteWindow* window, const std::function<bool()>& done, int timeoutMs = 10000);
// Runs passes for ms.
void pumpFor(LiteWindow* window, int ms);
// Waits, without running passes, until done() holds or timeoutMs passed.
bool waitUntil(const std::function<bool()>& done, int timeoutMs = 10000);

// Waits until every event sent to window so far has reached the toolkit's
// event buffer. DirectFB hands a window's events to its buffers one after
// the other, so once a marker sent now has come through, all before it did.
// The marker is a wheel event, which the toolkit passes only to the raw
// window hook.
bool settle(LiteWindow* window);
// Sends a touch and runs passes until the toolkit has dispatched it. Only
// for a test whose own thread is the one running the passes.
bool deliver(LiteWindow* window, Touch kind, int screenX, int screenY);

// The composited screen as 0xAARRGGBB, row by row.
std::vector<uint32_t> screen();
uint32_t pixel(int x, int y);
// Writes the composited screen as a PNG file. True on success.
bool dumpPng(const std::string& path);

// 0xAARRGGBB of a colour.
constexpr uint32_t argb(uint8_t a, uint8_t r, uint8_t g, uint8_t b)
{
    return (uint32_t{a} << 24) | (uint32_t{r} << 16) | (uint32_t{g} << 8) | uint32_t{b};
}
// Whether two pixels differ by at most tolerance in each colour channel.
bool near(uint32_t a, uint32_t b, int tolerance = 2);

// A test with the toolkit open; the windows made through window() are
// destroyed after the test.
class UiTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    LiteWindow* window(int x, int y, int w, int h, bool alpha = true, uint8_t opacity = 255,
                       DFBColor background = DFBColor{0, 0, 0, 0});

    std::vector<LiteWindow*> windows_;
};

// A UiTest on one full-screen window with an alpha channel, opaque black:
// win_.
class ScreenTest : public UiTest {
protected:
    void SetUp() override;

    LiteWindow* win_ = nullptr;
};

}  // namespace ui
}  // namespace keytest
