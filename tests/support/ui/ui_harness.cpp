/*
 * Lets a test act on the toolkit and look at what comes out. openToolkit comes first: it sets the
 * environment, opens the toolkit and keeps the event buffer that deliver watches later. touch and
 * key build a window event and send it, settle waits until what was sent has arrived, and the pump
 * functions run passes of the loop so that it is acted on. The screen functions then read back the
 * composited pixels. The fixtures open the toolkit in SetUp and destroy their windows in TearDown.
 */
#include "ui_harness.h"

#include "board_display.h"

#include <lite/test_hooks.h>

#include <png.h>

#include <stdio.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

namespace keytest {
namespace ui {

namespace {

// Monotonic, so that setting the wall clock during a wait cannot move its deadline. 2 s and
// 345678901 ns give 2345.
int64_t nowMs()
{
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

bool sendEvent(LiteWindow* window, DFBWindowEvent& ev)
{
    return lite_test_send_window_event(window, &ev) == DFB_OK;
}

// The toolkit's event buffer, taken once when the toolkit opens (asking for
// it makes the toolkit re-read its window rectangles, which tests must not
// have it do behind their back).
IDirectFBEventBuffer* gEvents = nullptr;

// Takes everything out of buffer; true when a wheel event was among it.
bool drainForMarker(IDirectFBEventBuffer* buffer)
{
    // The loop goes on past a marker, so the buffer is empty afterwards whatever the result.
    bool seen = false;
    DFBEvent ev;
    while (buffer->GetEvent(buffer, &ev) == DFB_OK) {
        seen = seen || (ev.clazz == DFEC_WINDOW && ev.window.type == DWET_WHEEL);
    }
    return seen;
}

}  // namespace

bool openToolkit()
{
    // Stays false after a failed open, so the next call tries again.
    static bool opened = false;
    if (opened) {
        return true;
    }
    const char* root = getenv("KEY_ROOT");
    if (root == nullptr || root[0] == '\0') {
        ADD_FAILURE() << "no board: KEY_ROOT is unset";
        return false;
    }
    // These must be in the environment before lite_open runs; the last argument replaces values
    // already set.
    setenv("DFBARGS", keyroot::headlessDfbArgs().c_str(), 1);
    setenv("LITE_NO_THEME", "1", 1);
    setenv("LITE_NO_CURSOR", "1", 1);
    opened = lite_open(nullptr, nullptr) == DFB_OK;
    if (opened && lite_get_event_buffer(&gEvents) != DFB_OK) {
        // The toolkit still counts as open without the buffer, but deliver then returns false.
        gEvents = nullptr;
    }
    return opened;
}

bool touch(LiteWindow* window, Touch kind, int screenX, int screenY)
{
    DFBWindowEvent ev{};
    ev.type = kind == Touch::Down ? DWET_BUTTONDOWN : kind == Touch::Up ? DWET_BUTTONUP : DWET_MOTION;
    // With the window at (20, 30), a touch at screen (50, 100) becomes (30, 70) in x and y, while
    // cx and cy keep the screen point.
    ev.x = screenX - window->x;
    ev.y = screenY - window->y;
    ev.cx = screenX;
    ev.cy = screenY;
    ev.button = DIBI_LEFT;
    // The buttons still held after the event: none on a release, the left one on a press and on a
    // move, which makes the move a drag.
    ev.buttons = kind == Touch::Up ? static_cast<DFBInputDeviceButtonMask>(0) : DIBM_LEFT;
    return sendEvent(window, ev);
}

bool key(LiteWindow* window, bool down, int keyCode)
{
    DFBWindowEvent ev{};
    ev.type = down ? DWET_KEYDOWN : DWET_KEYUP;
    ev.key_code = keyCode;
    return sendEvent(window, ev);
}

bool pumpUntil(LiteWindow* window, const std::function<bool()>& done, int timeoutMs)
{
    const int64_t deadline = nowMs() + timeoutMs;
    for (;;) {
        // The pass comes before the question, so even a timeout of 0 runs one pass.
        lite_window_event_loop_non_cyclic(window, 0);
        if (done()) {
            return true;
        }
        if (nowMs() >= deadline) {
            return done();
        }
        usleep(500);
    }
}

void pumpFor(LiteWindow* window, int ms)
{
    pumpUntil(window, [] { return false; }, ms);
}

bool waitUntil(const std::function<bool()>& done, int timeoutMs)
{
    const int64_t deadline = nowMs() + timeoutMs;
    while (!done()) {
        if (nowMs() >= deadline) {
            // Asked once more, since another thread may have met the condition after the check
            // above.
            return done();
        }
        usleep(500);
    }
    return true;
}

bool settle(LiteWindow* window)
{
    IDirectFB* dfb = lite_get_dfb_interface();
    // A buffer of its own, so that looking for the marker takes nothing out of the toolkit's
    // buffer.
    IDirectFBEventBuffer* mine = nullptr;
    if (dfb == nullptr || window == nullptr || window->window == nullptr ||
        dfb->CreateEventBuffer(dfb, &mine) != DFB_OK) {
        return false;
    }
    bool seen = false;
    if (window->window->AttachEventBuffer(window->window, mine) == DFB_OK) {
        DFBWindowEvent marker{};
        marker.type = DWET_WHEEL;
        if (sendEvent(window, marker)) {
            seen = waitUntil([&] {
                // Sleeps up to 10 ms for an event; its result can be ignored because
                // drainForMarker decides.
                mine->WaitForEventWithTimeout(mine, 0, 10);
                return drainForMarker(mine);
            });
        }
        window->window->DetachEventBuffer(window->window, mine);
    }
    mine->Release(mine);
    return seen;
}

bool deliver(LiteWindow* window, Touch kind, int screenX, int screenY)
{
    // Without settle the buffer could look empty below just because the touch had not reached it
    // yet.
    if (gEvents == nullptr || !touch(window, kind, screenX, screenY) || !settle(window)) {
        return false;
    }
    return pumpUntil(window, [] { return gEvents->HasEvent(gEvents) != DFB_OK; });
}

std::vector<uint32_t> screen()
{
    std::vector<uint32_t> px(static_cast<size_t>(kScreenWidth) * kScreenHeight, 0);
    if (lite_test_read_screen(px.data(), kScreenWidth, kScreenHeight, kScreenWidth) != DFB_OK) {
        ADD_FAILURE() << "cannot read the composited screen";
    }
    // Full size even after a failed read, so callers can index it.
    return px;
}

// Reads the whole screen for one pixel, so a check of many pixels should index one screen()
// result. A point outside gives 0, the same as a fully transparent black pixel.
uint32_t pixel(int x, int y)
{
    if (x < 0 || y < 0 || x >= kScreenWidth || y >= kScreenHeight) {
        return 0;
    }
    return screen()[static_cast<size_t>(y) * kScreenWidth + static_cast<size_t>(x)];
}

// Alpha is left out, as the shifts stop at 16. At tolerance 2, 0xFF102030 matches 0x00122030 but
// not 0xFF132030.
bool near(uint32_t a, uint32_t b, int tolerance)
{
    for (int shift = 0; shift <= 16; shift += 8) {
        const int ca = static_cast<int>((a >> shift) & 0xFF);
        const int cb = static_cast<int>((b >> shift) & 0xFF);
        if (abs(ca - cb) > tolerance) {
            return false;
        }
    }
    return true;
}

bool dumpPng(const std::string& path)
{
    const std::vector<uint32_t> px = screen();
    FILE* f = fopen(path.c_str(), "wb");
    if (f == nullptr) {
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    if (png == nullptr || info == nullptr || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        fclose(f);
        return false;
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, kScreenWidth, kScreenHeight, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    std::vector<png_byte> row(static_cast<size_t>(kScreenWidth) * 3);
    for (int y = 0; y < kScreenHeight; ++y) {
        for (int x = 0; x < kScreenWidth; ++x) {
            const uint32_t p = px[static_cast<size_t>(y) * kScreenWidth + static_cast<size_t>(x)];
            // The casts keep the low byte: 0xFF102030 is written as 10, 20, 30 and its alpha is
            // dropped.
            row[static_cast<size_t>(x) * 3] = static_cast<png_byte>(p >> 16);
            row[static_cast<size_t>(x) * 3 + 1] = static_cast<png_byte>(p >> 8);
            row[static_cast<size_t>(x) * 3 + 2] = static_cast<png_byte>(p);
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // Buffered bytes may reach the disk as late as here, so a failed close counts as a failed
    // dump.
    return fclose(f) == 0;
}

void UiTest::SetUp()
{
    ASSERT_TRUE(openToolkit());
}

void UiTest::TearDown()
{
    // Newest first. A test must not destroy a window it got from window() itself, as it would be
    // destroyed again here.
    for (auto it = windows_.rbegin(); it != windows_.rend(); ++it) {
        lite_destroy_window(*it);
    }
    windows_.clear();
    // Nothing of this test may reach the next one.
    lite_Clean_touch_event();
    stop_lite_window_event_loop(nullptr);
}

void ScreenTest::SetUp()
{
    UiTest::SetUp();
    // At the origin and as large as the screen, so window and screen coordinates agree. DFBColor
    // lists alpha first.
    win_ = window(0, 0, 240, 320, true, 255, DFBColor{0xFF, 0, 0, 0});
    ASSERT_NE(nullptr, win_);
}

LiteWindow* UiTest::window(int x, int y, int w, int h, bool alpha, uint8_t opacity, DFBColor background)
{
    LiteWindow* win = nullptr;
    const DFBRectangle rect{x, y, w, h};
    EXPECT_EQ(DFB_OK, lite_new_window(nullptr, &rect, alpha ? DWCAPS_ALPHACHANNEL : DWCAPS_NONE, nullptr,
                                      nullptr, &win));
    if (win == nullptr) {
        return nullptr;
    }
    // Listed before it is set up, so that TearDown destroys it in any case.
    windows_.push_back(win);
    lite_set_window_background(win, &background);
    lite_set_window_opacity(win, opacity);
    return win;
}

}  // namespace ui
}  // namespace keytest


