// Windows seen on the composited screen: stacking, opacity, background,
// positions off the screen, and the window rectangle.
#include "colours.h"
#include "solid_box.h"
#include "ui_harness.h"

#include <lite/test_hooks.h>

#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace keytest::ui;

namespace {

class Windows : public UiTest {};

using litetest::kRed;
using litetest::kGreen;
using litetest::kBlue;

TEST_F(Windows, LaterWindowsStackAboveEarlierOnes)
{
    LiteWindow* bottom = window(0, 0, 240, 320, false, 255, DFBColor{0xFF, 0xFF, 0, 0});
    LiteWindow* middle = window(0, 0, 240, 320, true, 255);
    LiteWindow* top = window(0, 0, 240, 320, true, 255);
    solidBox(middle->box, 20, 20, 100, 100, 0x00FF00);
    solidBox(top->box, 60, 60, 100, 100, 0x0000FF);
    lite_update_window(middle);
    lite_update_window(top);

    EXPECT_EQ(kRed, pixel(200, 300));   // only the bottom window
    EXPECT_EQ(kGreen, pixel(30, 30));   // middle over bottom
    EXPECT_EQ(kBlue, pixel(70, 70));    // top over middle
    EXPECT_EQ(kBlue, pixel(150, 150));  // top's transparent background elsewhere
    EXPECT_EQ(kRed, pixel(180, 40));
    (void)bottom;
}

TEST_F(Windows, OpacityZeroHidesOneIsAlmostInvisibleFullShows)
{
    window(0, 0, 240, 320, false, 255, DFBColor{0xFF, 0, 0, 0});
    LiteWindow* w = window(0, 0, 240, 320, false, 0, DFBColor{0xFF, 0xFF, 0xFF, 0xFF});
    EXPECT_EQ(argb(0xFF, 0, 0, 0), pixel(100, 100));

    lite_set_window_opacity(w, 1);
    EXPECT_TRUE(near(argb(0xFF, 0, 0, 0), pixel(100, 100), 2)) << std::hex << pixel(100, 100);

    lite_set_window_opacity(w, 255);
    EXPECT_EQ(argb(0xFF, 0xFF, 0xFF, 0xFF), pixel(100, 100));

    lite_set_window_opacity(w, 0);
    EXPECT_EQ(argb(0xFF, 0, 0, 0), pixel(100, 100));
}

TEST_F(Windows, TransparentBackgroundLetsLowerWindowsShowThrough)
{
    window(0, 0, 240, 320, false, 255, DFBColor{0xFF, 0, 0, 0xFF});
    LiteWindow* fade = window(0, 0, 240, 320, true, 255, DFBColor{0xFF, 0xFF, 0xFF, 0});
    EXPECT_EQ(argb(0xFF, 0xFF, 0xFF, 0), pixel(10, 10));

    lite_set_window_background_color(fade, 0, 0, 0, 0);
    lite_update_window(fade);
    EXPECT_EQ(kBlue, pixel(10, 10));
}

TEST_F(Windows, PartlyOffScreenAndOversizedWindowsDrawAtTheirPlace)
{
    window(0, 0, 240, 320, false, 255, DFBColor{0xFF, 0, 0, 0});
    // The strip of main pages: 40 px left of the screen, far wider and taller.
    LiteWindow* strip = window(-40, 0, 1240, 839, true, 255);
    solidBox(strip->box, 40, 0, 10, 10, 0x00FF00);     // screen (0, 0)
    solidBox(strip->box, 270, 300, 10, 10, 0xFF0000);  // screen (230, 300)
    solidBox(strip->box, 300, 100, 10, 10, 0x0000FF);  // off the screen
    lite_update_window(strip);

    EXPECT_EQ(kGreen, pixel(5, 5));
    EXPECT_EQ(kRed, pixel(235, 305));

    strip->window->MoveTo(strip->window, -280, 0);
    EXPECT_EQ(kBlue, pixel(25, 105));
    EXPECT_EQ(argb(0xFF, 0, 0, 0), pixel(5, 5));
}

TEST_F(Windows, RectangleFollowsMovesMadeDirectlyOnTheWindow)
{
    LiteWindow* w = window(0, 0, 240, 320);
    int x = 0;
    int y = 0;
    w->window->MoveTo(w->window, -240, 17);
    w->window->GetPosition(w->window, &x, &y);
    EXPECT_EQ(-240, x);
    ASSERT_TRUE(pumpUntil(w, [&] { return w->x == -240 && w->y == 17; }));

    w->window->Move(w->window, 8, 0);
    ASSERT_TRUE(pumpUntil(w, [&] { return w->x == -232; }));

    lite_set_window_position(w, 5, 6);
    EXPECT_EQ(5, w->x);
    EXPECT_EQ(6, w->y);
}

TEST_F(Windows, RectangleStaysRightWhenQueuedEventsAreDropped)
{
    LiteWindow* w = window(0, 0, 240, 320);
    // Each move's position event is in the toolkit's queue before the queue
    // is dropped: one arriving late would carry an old position.
    w->window->MoveTo(w->window, 240, 0);
    ASSERT_TRUE(settle(w));
    // The position event is dropped with the touches.
    lite_Clean_touch_event();
    EXPECT_EQ(240, w->x);

    w->window->MoveTo(w->window, -240, 0);
    ASSERT_TRUE(settle(w));
    IDirectFBEventBuffer* events = nullptr;
    ASSERT_EQ(DFB_OK, lite_get_event_buffer(&events));
    events->Reset(events);
    lite_window_event_loop_non_cyclic(w, 0);
    EXPECT_EQ(-240, w->x);
}

TEST_F(Windows, DestroyedWindowLeavesTheScreenAndTakesNoEvents)
{
    window(0, 0, 240, 320, false, 255, DFBColor{0xFF, 0, 0, 0});
    LiteWindow* w = nullptr;
    const DFBRectangle rect{0, 0, 240, 320};
    ASSERT_EQ(DFB_OK, lite_new_window(nullptr, &rect, DWCAPS_ALPHACHANNEL, nullptr, nullptr, &w));
    DFBColor white{0xFF, 0xFF, 0xFF, 0xFF};
    lite_set_window_background(w, &white);
    lite_set_window_opacity(w, 255);
    EXPECT_EQ(argb(0xFF, 0xFF, 0xFF, 0xFF), pixel(50, 50));

    static int downs = 0;
    downs = 0;
    w->box->OnButtonDown = [](LiteBox*, int, int, DFBInputDeviceButtonIdentifier) { return ++downs; };
    ASSERT_TRUE(touch(w, Touch::Down, 10, 10));
    EXPECT_EQ(DFB_OK, lite_close_window(w));
    EXPECT_TRUE(w->flags & LITE_WINDOW_CLOSED);
    EXPECT_EQ(argb(0xFF, 0, 0, 0), pixel(50, 50));
    pumpFor(nullptr, 50);
    EXPECT_EQ(0, downs);
    EXPECT_EQ(DFB_OK, lite_destroy_window(w));
    EXPECT_EQ(DFB_IDNOTFOUND, lite_destroy_window(w));
}

// A window's destruction reaches DirectFB's dispatch thread while the
// destroying thread lets go of the window: done many times over, a window
// that is destroyed and released in the wrong order takes the process down.
TEST_F(Windows, ManyWindowsComeAndGoWithoutHarm)
{
    const DFBRectangle rect{0, 0, 40, 40};
    const DFBColor white{0xFF, 0xFF, 0xFF, 0xFF};
    for (int i = 0; i < 200; ++i) {
        LiteWindow* w = nullptr;
        ASSERT_EQ(DFB_OK, lite_new_window(nullptr, &rect, DWCAPS_ALPHACHANNEL, nullptr, nullptr, &w));
        if (i % 2 == 0) {
            lite_set_window_background(w, &white);
            lite_set_window_opacity(w, 255);
        }
        ASSERT_EQ(DFB_OK, lite_destroy_window(w));
    }
    EXPECT_EQ(argb(0xFF, 0, 0, 0), pixel(20, 20));
}

TEST_F(Windows, BackgroundWindowWithEventsDisabledGetsNone)
{
    LiteWindow* back = window(-40, 0, 960, 839, false, 255);
    static int events = 0;
    events = 0;
    back->OnWindowEvent = [](LiteWindow*, DFBWindowEvent* ev) {
        if (ev->type & (DWET_BUTTONDOWN | DWET_BUTTONUP | DWET_MOTION | DWET_KEYDOWN | DWET_KEYUP)) {
            ++events;
        }
        return 0;
    };
    back->window->DisableEvents(back->window, DWET_ALL);
    ASSERT_TRUE(touch(back, Touch::Down, 10, 10));
    ASSERT_TRUE(key(back, true, 116));
    pumpFor(back, 50);
    EXPECT_EQ(0, events);
}

TEST_F(Windows, ScaledWindowStillRedrawsAllOfItsContent)
{
    window(0, 0, 240, 320, false, 255, DFBColor{0xFF, 0, 0, 0});
    LiteWindow* w = window(0, 0, 240, 320, true, 255);
    LiteBox* right = solidBox(w->box, 120, 0, 120, 320, 0xFF0000);
    lite_update_window(w);
    DFBWindowOptions options = DWOP_NONE;
    w->window->GetOptions(w->window, &options);
    w->window->SetOptions(w->window, static_cast<DFBWindowOptions>(options | DWOP_SCALE));
    w->window->SetBounds(w->window, 0, 0, 120, 160);
    ASSERT_TRUE(pumpUntil(w, [&] { return w->width == 120; }));

    right->marker = 0x00FF00;
    lite_update_window(w);
    EXPECT_EQ(kGreen, pixel(90, 80));
    EXPECT_EQ(240, w->box->rect.w);
}

TEST_F(Windows, ResizedWindowGivesItsBoxesTheNewRoom)
{
    window(0, 0, 240, 320, false, 255, DFBColor{0xFF, 0, 0, 0});
    LiteWindow* w = window(0, 0, 100, 100, true, 255);
    solidBox(w->box, 150, 150, 20, 20, 0x00FF00);
    w->window->Resize(w->window, 200, 200);
    ASSERT_TRUE(pumpUntil(w, [&] { return w->box->rect.w == 200; }));
    lite_update_window(w);
    EXPECT_EQ(kGreen, pixel(155, 155));
}

DFBResult drawTopHalfGreen(LiteBox* box)
{
    box->surface->SetColor(box->surface, 0, 0xFF, 0, 0xFF);
    return box->surface->FillRectangle(box->surface, 0, 0, box->rect.w, box->rect.h / 2);
}

// A new window's surface is not cleared when it is made (a window never
// shown then costs no memory), so its first show must write every pixel
// itself: whatever the surface held before (red here) never reaches the
// screen, whether the window's own background covers it or not.
TEST_F(Windows, FirstShowNeverRevealsWhatTheSurfaceHeld)
{
    struct Case {
        const char* name;
        void (*prepare)(LiteWindow*);
        uint32_t top;
    };
    const Case cases[] = {
        {"own background", [](LiteWindow*) {}, kBlue},
        {"root hidden", [](LiteWindow* w) { lite_set_box_visible(w->box, 0); }, kBlue},
        {"root drawn by the user, half", [](LiteWindow* w) { w->box->Draw = drawTopHalfGreen; }, kGreen},
        {"child over a part", [](LiteWindow* w) { solidBox(w->box, 0, 0, 240, 160, 0x00FF00); }, kGreen},
    };
    window(0, 0, 240, 320, false, 255, DFBColor{0xFF, 0, 0, 0xFF});
    for (const Case& c : cases) {
        LiteWindow* w = window(0, 0, 240, 320, true, 0);
        w->surface->Clear(w->surface, 0xFF, 0, 0, 0xFF);
        c.prepare(w);
        lite_set_window_opacity(w, 255);
        EXPECT_EQ(c.top, pixel(120, 40)) << c.name;
        EXPECT_EQ(kBlue, pixel(120, 280)) << c.name;
        lite_set_window_opacity(w, 0);
    }
}

// The main-page strip's size: its clear passes by the memory it never
// touched, and must still leave no pixel of what the surface held, whether
// the allocator handed it over dirty or a child drew there before.
TEST_F(Windows, LargeTransparentWindowHoldsOnlyWhatItsTreeDraws)
{
    constexpr int kW = 1240;
    constexpr int kH = 839;
    LiteWindow* strip = window(-40, 0, kW, kH, true, 0);
    void* data = nullptr;
    int pitch = 0;
    ASSERT_EQ(DFB_OK, strip->surface->Lock(strip->surface, DSLF_WRITE, &data, &pitch));
    for (int y : {0, 100, 101, 700, 838}) {
        uint32_t* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(data) + static_cast<ptrdiff_t>(y) * pitch);
        std::fill(row + (y % 7) * 100, row + kW, 0xFFFF0000u);
    }
    strip->surface->Unlock(strip->surface);
    LiteBox* box = solidBox(strip->box, 300, 700, 100, 50, 0x00FF00);

    auto strayPixels = [&](bool withBox) {
        int stray = 0;
        void* p = nullptr;
        int stride = 0;
        if (strip->surface->Lock(strip->surface, DSLF_READ, &p, &stride) != DFB_OK) {
            return -1;
        }
        for (int y = 0; y < kH; ++y) {
            const uint32_t* row =
                reinterpret_cast<const uint32_t*>(static_cast<uint8_t*>(p) + static_cast<ptrdiff_t>(y) * stride);
            for (int x = 0; x < kW; ++x) {
                const bool inBox = withBox && x >= 300 && x < 400 && y >= 700 && y < 750;
                stray += row[x] != (inBox ? kGreen : 0u) ? 1 : 0;
            }
        }
        strip->surface->Unlock(strip->surface);
        return stray;
    };
    lite_set_window_opacity(strip, 255);
    EXPECT_EQ(0, strayPixels(true));

    lite_set_box_visible(box, 0);
    lite_update_window(strip);
    EXPECT_EQ(0, strayPixels(false));
}

// For each page of [data, data + bytes), whether the process holds it, from
// the kernel's page map; empty when the page map cannot tell (under an
// emulator it describes the emulator's own memory).
std::vector<bool> heldPages(const void* data, size_t bytes)
{
    const uintptr_t page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
    auto read = [&](uintptr_t first, size_t count) {
        std::vector<uint64_t> entries(count);
        const int fd = open("/proc/self/pagemap", O_RDONLY | O_CLOEXEC);
        const ssize_t want = static_cast<ssize_t>(count * sizeof(uint64_t));
        const bool ok = fd >= 0 && pread(fd, entries.data(), static_cast<size_t>(want),
                                         static_cast<off_t>(first * sizeof(uint64_t))) == want;
        if (fd >= 0) {
            close(fd);
        }
        std::vector<bool> held;
        for (size_t i = 0; ok && i < count; ++i) {
            held.push_back((entries[i] >> 63) != 0);
        }
        return held;
    };
    void* probe = mmap(nullptr, 2 * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (probe == MAP_FAILED) {
        return {};
    }
    *static_cast<volatile uint8_t*>(probe) = 1;
    const std::vector<bool> probed = read(reinterpret_cast<uintptr_t>(probe) / page, 2);
    munmap(probe, 2 * page);
    if (probed != std::vector<bool>{true, false}) {
        return {};
    }
    const uintptr_t first = reinterpret_cast<uintptr_t>(data) / page;
    return read(first, (reinterpret_cast<uintptr_t>(data) + bytes - 1) / page - first + 1);
}

// The strip is drawn again each time one of its pages changes. Its clear
// reads only memory the window already holds, so the memory beside what it
// draws and shows stays untouched however often it is drawn.
TEST_F(Windows, RedrawsOfALargeTransparentWindowTakeNoMoreMemory)
{
    constexpr int kW = 1240;
    constexpr int kH = 839;
    LiteWindow* strip = window(-40, 0, kW, kH, true, 255);
    solidBox(strip->box, 100, 100, 100, 50, 0x00FF00);  // screen (60, 100)
    lite_update_window(strip);
    void* data = nullptr;
    int pitch = 0;
    ASSERT_EQ(DFB_OK, strip->surface->Lock(strip->surface, DSLF_READ, &data, &pitch));
    strip->surface->Unlock(strip->surface);
    const size_t bytes = static_cast<size_t>(pitch) * kH;
    const std::vector<bool> before = heldPages(data, bytes);
    if (before.empty()) {
        GTEST_SKIP() << "the page map does not tell this process's pages";
    }
    for (int i = 0; i < 40; ++i) {
        lite_update_window(strip);
    }
    const std::vector<bool> after = heldPages(data, bytes);
    ASSERT_EQ(before.size(), after.size());
    int taken = 0;
    for (size_t i = 0; i < after.size(); ++i) {
        taken += after[i] && !before[i] ? 1 : 0;
    }
    EXPECT_EQ(0, taken) << "of " << after.size() << " pages, "
                        << std::count(before.begin(), before.end(), true) << " held after the first draw";
    EXPECT_EQ(kGreen, pixel(60, 100));
}

TEST_F(Windows, CallTraceCountsToolkitCalls)
{
    LiteWindow* w = window(0, 0, 240, 320);
    lite_test_trace_reset();
    lite_test_trace_enable(1);
    lite_draw_box(w->box, nullptr, DFB_TRUE);
    lite_draw_box(w->box, nullptr, DFB_FALSE);
    lite_enqueue_window_timeout(1000, [](int) { return 0; }, 0, nullptr);
    lite_test_trace_enable(0);
    lite_draw_box(w->box, nullptr, DFB_TRUE);
    EXPECT_EQ(2, lite_test_trace_count("lite_draw_box"));
    EXPECT_EQ(1, lite_test_trace_count("lite_enqueue_window_timeout"));
    EXPECT_EQ(0, lite_test_trace_count("lite_update_box"));
}

TEST_F(Windows, ScreenDumpIsAPngOfTheWholeScreen)
{
    window(0, 0, 240, 320, false, 255, DFBColor{0xFF, 0x10, 0x20, 0x30});
    const std::string path = std::string(getenv("KEY_ROOT")) + "/var/screens/harness.png";
    ASSERT_TRUE(dumpPng(path));
    FILE* f = fopen(path.c_str(), "rb");
    ASSERT_NE(nullptr, f);
    unsigned char head[24] = {};
    ASSERT_EQ(sizeof(head), fread(head, 1, sizeof(head), f));
    fclose(f);
    const unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    EXPECT_EQ(0, memcmp(head, signature, sizeof(signature)));
    // IHDR: big-endian width and height.
    EXPECT_EQ(240u, (head[16] << 24u) | (head[17] << 16u) | (head[18] << 8u) | head[19]);
    EXPECT_EQ(320u, (head[20] << 24u) | (head[21] << 16u) | (head[22] << 8u) | head[23]);
}

}  // namespace
