// The touch capability tests played through the board's touch FIFO, their
// drawings read back from the framebuffer file.
#include "event_writer.h"
#include "pmq_device_fixture.h"
#include "tp_geometry.h"

#include <fstream>
#include <stdio.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using simstation::Reply;

using pmqdevice::kTouchNode;
using pmqdevice::kRed16;
// Pixels are 16 bits, low byte first, with 5 red, 6 green and 5 blue bits: 0x00E000 becomes
// 0x0700, stored as 00 07. The explicit length keeps the zero bytes, which would otherwise end the
// string.
const std::string kBlack16("\x00\x00", 2);
const std::string kPass16("\x00\x07", 2);  // 0x00E000
const std::string kFail16("\x1F\x00", 2);  // 0x0000FF

struct Point {
    int x, y;
};

// Commands and replies go through station, finger positions through writer, and drawings come back
// through frame. pmq runs as a program of its own and draws in its own time, so a test has to wait
// for a pixel or a reply before it judges a frame.
class PmqTouchCap : public PmqDevices {
protected:
    std::string frame() const { return board.read("/dev/fb0"); }
    static std::string pixel(const std::string& fb, int x, int y)
    {
        // Rows are 240 pixels of 2 bytes, so (40, 160) starts at byte (160 * 240 + 40) * 2 =
        // 76880. substr throws when the frame is shorter than the offset.
        return fb.substr((static_cast<size_t>(y) * 240 + static_cast<size_t>(x)) * 2, 2);
    }
    bool waitPixel(int x, int y, const std::string& value, int ms = 5000)
    {
        // Reads a new frame on every try; a frame fetched once would not show later drawing.
        return waitUntil([&] { return pixel(frame(), x, y) == value; }, ms);
    }
    void tap(int x, int y)
    {
        // A failed assert leaves only this helper; the calling test goes on.
        ASSERT_EQ(0, writer.press(x, y));
        ASSERT_EQ(0, writer.lift());
    }
    // The next "cir central : ( x , y), r = ..." line's centre.
    bool nextCircle(Point& centre, int ms = 5000)
    {
        std::string skipped;
        std::string rest;
        // Whatever precedes the circle line is read and thrown away, so a test that needs those
        // lines must read them first.
        if (!station.readUntil("cir central : (", skipped, ms) || !station.readUntil("\n", rest, ms)) {
            return false;
        }
        // sscanf returns how many numbers it stored; 2 means both coordinates were there.
        return sscanf(rest.c_str(), " %d , %d)", &centre.x, &centre.y) == 2;
    }
    // A verdict reply, and a second ok after it when the run ended well.
    // The data sent before the verdict goes to lines.
    void expectVerdict(const std::string& text, bool secondOk, int ms = 10000, std::string* lines = nullptr)
    {
        // The verdict travels in the error field while the status stays ok, even when the text
        // says failed. A run's success therefore has to be read from the text.
        Reply verdict;
        ASSERT_TRUE(station.readReply(verdict, ms)) << station.programOutput();
        if (lines != nullptr) {
            *lines = verdict.data;
        }
        EXPECT_EQ(text, verdict.error);
        EXPECT_EQ("ok", verdict.status);
        if (secondOk) {
            Reply done;
            ASSERT_TRUE(station.readReply(done, ms));
            EXPECT_EQ("Non", done.error);
            EXPECT_EQ("ok", done.status);
        }
    }
    // At 4 px a bit the result word around (120, 160) starts at x = 120 - 64 = 56 and y = 160 - 4
    // = 156. The first two glyph rows of "P" are empty, so its first lit pixel is at y = 156 + 8 =
    // 164. Pass and fail are told apart by the colour at this one place.
    bool passDrawn() const { return pixel(frame(), 56, 164) == kPass16; }
    bool failDrawn() const { return pixel(frame(), 56, 164) == kFail16; }

    // On Linux, opening a FIFO for both reading and writing does not wait for the other end, so
    // the writer can exist before a command makes pmq open the node.
    keyinput::EventWriter writer{keyinput::FifoOpen::ReadWrite};
};

Point px(double xMm, double yMm)
{
    // Both conversions cut off fractions: (7.0, 51.72) mm becomes pixel (43, 308).
    return {tp_mm_to_px_x(xMm), tp_mm_to_px_y(yMm)};
}

TEST_F(PmqTouchCap, UnknownParametersAndAnOffWithNothingRunning)
{
    // The parameter is compared with case, unlike the command name: "on" starts the grid test,
    // "ON" is refused.
    for (const char* line : {"TouchPanelCap", "TouchPanelCap -x", "TouchPanelCap ON"}) {
        Reply reply = run(line);
        EXPECT_EQ("Unknown parameters", reply.error) << line;
        EXPECT_EQ("not support", reply.status) << line;
    }
    EXPECT_EQ("ok", run("TouchPanelCap off").status);
    // The off sent while nothing ran does not end the next test at once.
    ASSERT_TRUE(station.sendLine("TouchPanelCap -d"));
    // The frames go out once pmq has the node open, so they belong to this test.
    ASSERT_TRUE(waitPmqHolds(kTouchNode, true, 5000));
    tap(100, 100);
    // The red square shows the test is at work, and the silence after it that no closing reply has
    // ended it.
    EXPECT_TRUE(waitPixel(100, 100, kRed16));
    EXPECT_EQ("", station.collect(200));
    EXPECT_EQ("ok", run("TouchPanelCap off").status);
}

TEST_F(PmqTouchCap, GridCountsEachTargetOnceAndEndsWithPass)
{
    ASSERT_TRUE(station.sendLine("TouchPanelCap on"));
    // One target from the column and one from the row, as a sign that the grid is on the screen
    // before the first tap.
    ASSERT_TRUE(waitPixel(120, 10, kRed16));
    ASSERT_TRUE(waitPixel(200, 160, kRed16));
    std::vector<Point> targets;
    // Nine targets lie along y = 160, from x = 40 to 200, and sixteen along x = 120, from y = 10
    // to 310. The column passes 150 and 170, so (120, 160) belongs to the row alone and the total
    // is 25.
    for (int i = 0; i < 9; ++i) {
        targets.push_back({40 + 20 * i, 160});
    }
    for (int i = 0; i < 16; ++i) {
        targets.push_back({120, 10 + 20 * i});
    }
    for (const Point& t : targets) {
        // Leaves (200, 160) for last. The other 24 are tapped twice: if repeats counted, 48 hits
        // would exceed the 25 targets and end the test early.
        if (t.x != 200) {
            tap(t.x, t.y);
            tap(t.x, t.y);
        }
    }
    // Exactly 15 px from the last target is outside its window.
    tap(215, 160);
    // Hit targets turn black. (120, 310) is the last target tapped in the loop, so its change
    // shows that pmq has worked through the queue to there. The silence that follows shows that
    // neither the repeats nor the tap at 215 completed the grid.
    ASSERT_TRUE(waitPixel(40, 160, kBlack16));
    EXPECT_TRUE(waitPixel(120, 310, kBlack16));
    EXPECT_EQ("", station.collect(300));
    EXPECT_EQ(kRed16, pixel(frame(), 200, 160));

    // The 25th target ends the test, with a plain ok and no verdict text.
    tap(200, 160);
    Reply reply;
    ASSERT_TRUE(station.readReply(reply, 5000));
    EXPECT_EQ("Non", reply.error);
    EXPECT_EQ("ok", reply.status);
    EXPECT_TRUE(passDrawn());
    EXPECT_EQ(kBlack16, pixel(frame(), 200, 160));
}

TEST_F(PmqTouchCap, FreeDrawingKeepsFifteenSquaresInsideTheScreenUntilOff)
{
    ASSERT_TRUE(station.sendLine("TouchPanelCap -d"));
    ASSERT_TRUE(waitPmqHolds(kTouchNode, true, 5000));
    // Five points on or beyond the screen's edges go first, then fifteen inside it. With fifteen
    // squares kept, each of the later points pushes out one of the first five.
    std::vector<Point> points = {{0, 0}, {239, 319}, {-50, 400}, {239, 0}, {0, 319}};
    for (int i = 0; i < 15; ++i) {
        points.push_back({30 + 12 * i, 40 + 15 * i});
    }
    for (const Point& p : points) {
        ASSERT_EQ(0, writer.press(p.x, p.y));
    }
    const Point last = points.back();
    ASSERT_TRUE(waitPixel(last.x, last.y, kRed16));
    const std::string fb = frame();
    // 240 x 320 pixels of 2 bytes make 153600. A larger file would mean that a position off the
    // screen was written past the end.
    EXPECT_EQ(153600u, fb.size());
    for (size_t i = 0; i < points.size(); ++i) {
        // Indexes 5 to 19 are the squares still kept. Of the five older points, (-50, 400) has no
        // pixel to look up and is passed over.
        if (i >= 5) {
            EXPECT_EQ(kRed16, pixel(fb, points[i].x, points[i].y)) << i;
        } else if (points[i].x >= 0 && points[i].x < 240 && points[i].y >= 0 && points[i].y < 320) {
            EXPECT_EQ(kBlack16, pixel(fb, points[i].x, points[i].y)) << i;
        }
    }

    Reply off = run("TouchPanelCap off");
    EXPECT_EQ("tp force close\n", off.data);
    EXPECT_EQ("Non", off.error);
    EXPECT_EQ("ok", off.status);
    // Stopping the test releases the touch node but leaves the program running for the next
    // command.
    EXPECT_TRUE(waitPmqHolds(kTouchNode, false, 3000));
    EXPECT_TRUE(station.program().running());
}

// Samples are the lifts near each circle's centre; the first one 10 px to
// the right of the first centre.
TEST_F(PmqTouchCap, AccuracyPassAndFailure)
{
    ASSERT_TRUE(station.sendLine("TouchPanelCap -a"));
    for (int circle = 0; circle < 11; ++circle) {
        Point c;
        // Each circle's centre is announced before it is measured; waiting for that line keeps the
        // taps matched to their circle.
        ASSERT_TRUE(nextCircle(c)) << circle << station.programOutput();
        if (circle == 0) {
            EXPECT_EQ(px(19.32, 26.86).x, c.x);
            EXPECT_EQ(px(19.32, 26.86).y, c.y);
            // A finger held down gives no sample.
            for (int i = 0; i < 5; ++i) {
                // These presses lie 40 px off and are followed by no lift of their own. Were held
                // frames counted, the first sample would be one of them and the line expected
                // below would not appear.
                ASSERT_EQ(0, writer.press(c.x + 40, c.y));
            }
        }
        for (int i = 0; i < 20; ++i) {
            tap(circle == 0 && i == 0 ? c.x + 10 : c.x, c.y);
        }
        std::string lines;
        ASSERT_TRUE(station.readUntil("cir accuracy test finished.\n", lines, 5000));
        if (circle == 0) {
            char first[64];
            // 10 px at the mean pixel size of 0.1644 mm give the 1.64.
            snprintf(first, sizeof first, "   1 (%3d , %3d), d = 1.64\n", c.x + 10, c.y);
            EXPECT_NE(std::string::npos, lines.find(first)) << lines;
            // Sample 20 is there and 21 is not: a circle takes exactly twenty.
            EXPECT_NE(std::string::npos, lines.find("  20 (")) << lines;
            EXPECT_EQ(std::string::npos, lines.find("  21 (")) << lines;
        }
        ASSERT_TRUE(station.readUntil(" average = ", lines, 5000));
    }
    expectVerdict("accuracy test ok", true);
    EXPECT_TRUE(passDrawn());

    ASSERT_TRUE(station.sendLine("TouchPanelCap -a"));
    for (int circle = 0; circle < 11; ++circle) {
        Point c;
        ASSERT_TRUE(nextCircle(c));
        for (int i = 0; i < 20; ++i) {
            // One sample 40 px away, about 6.6 mm, in the fourth circle fails the whole run,
            // although the 10 px one in the first run was accepted.
            tap(circle == 3 && i == 1 ? c.x + 40 : c.x, c.y);
        }
    }
    // A measurement completed with a bad result is still followed by the second ok; compare the
    // reading that breaks off in FailedReadingIsNoPass.
    expectVerdict("accuracy test failed", true);
    EXPECT_TRUE(failDrawn());
}

TEST_F(PmqTouchCap, JitterSeriesAroundTheirAnchors)
{
    ASSERT_TRUE(station.sendLine("TouchPanelCap -j"));
    ASSERT_TRUE(waitPmqHolds(kTouchNode, true, 5000));
    // Each series is a single unbroken hold: the anchor, 25 frames close to it, then a lift before
    // the finger moves to the next anchor.
    for (int series = 0; series < 7; ++series) {
        const Point anchor = {40 + 25 * series, 60 + 30 * series};
        ASSERT_EQ(0, writer.press(anchor.x, anchor.y));
        for (int i = 0; i < 25; ++i) {
            // The finger wavers by 0 to 2 px to the right and 0 to 1 px up, little enough to pass.
            ASSERT_EQ(0, writer.press(anchor.x + i % 3, anchor.y - i % 2));
        }
        ASSERT_EQ(0, writer.lift());
    }
    std::string lines;
    expectVerdict("Jitter test ok", true, 10000, &lines);
    EXPECT_EQ(7u, PmqDevices::count(lines, " average = "));
    EXPECT_EQ(7u, PmqDevices::count(lines, "cir central : ("));
    // 25 frames follow each anchor but only twenty are reported; the surplus before the lift must
    // not show up as a 21st sample or start another series.
    EXPECT_EQ(7u, PmqDevices::count(lines, "  20 ("));
    EXPECT_EQ(0u, PmqDevices::count(lines, "  21 ("));
    EXPECT_TRUE(passDrawn());
}

// Each stroke runs along its solid line; a lift before the end mark does
// not end the step.
TEST_F(PmqTouchCap, LinearityStrokesAlongTheLines)
{
    ASSERT_TRUE(station.sendLine("TouchPanelCap -l"));
    ASSERT_TRUE(waitPmqHolds(kTouchNode, true, 5000));
    bool first = true;
    // Rows are stroked from top to bottom, then columns from left to right, queued without waiting
    // for pmq in between.
    for (double yMm : {9.0, 18.0, 27.0, 36.0, 45.0}) {
        const int y = tp_mm_to_px_y(yMm);
        if (first) {
            // The broken-off stroke stops at x = 100, halfway along the first line, which then has
            // to be drawn again in full.
            for (int x = 40; x <= 100; x += 20) {
                ASSERT_EQ(0, writer.press(x, y));
            }
            ASSERT_EQ(0, writer.lift());
            first = false;
        }
        for (int x = 40; x <= 200; x += 20) {
            ASSERT_EQ(0, writer.press(x, y + 1));
        }
        ASSERT_EQ(0, writer.lift());
    }
    for (double xMm : {8.0, 14.0, 20.0, 26.0}) {
        const int x = tp_mm_to_px_x(xMm);
        for (int y = 40; y <= 300; y += 20) {
            ASSERT_EQ(0, writer.press(x - 1, y));
        }
        ASSERT_EQ(0, writer.lift());
    }
    std::string lines;
    expectVerdict("linearlity test ok", true, 10000, &lines);
    char sample[48];
    // The stroke runs 1 px below the line. At the mean pixel size of 0.1644 mm that prints as
    // 0.16; the vertical size alone, 0.1679 mm, would print as 0.17.
    snprintf(sample, sizeof sample, " y = %d , d = 0.16\n", tp_mm_to_px_y(9.0) + 1);
    EXPECT_NE(std::string::npos, lines.find(sample)) << lines;
    // A row stroke has nine frames, x = 40 to 200 in steps of 20. Five of them and the four frames
    // of the broken-off stroke make 49, so samples are reported even when their stroke does not
    // end the step. Columns have 14 frames each, 56 in all.
    EXPECT_EQ(5u * 9u + 4u, PmqDevices::count(lines, " y = "));
    EXPECT_EQ(4u * 14u, PmqDevices::count(lines, " x = "));
}

TEST_F(PmqTouchCap, SensitivityStrokeFromStartToEnd)
{
    const Point start = px(7.0, 51.72);
    const Point end = px(17.0, 41.72);
    struct Case {
        bool reachEnd;
        const char* verdict;
    };
    // The same stroke is made twice in one program, with and without the press near the end mark,
    // so the second verdict also shows that nothing is left over from the first.
    for (const Case& c : {Case{true, "Sensitivity test ok"}, Case{false, "Sensitivity test failed"}}) {
        ASSERT_TRUE(station.sendLine("TouchPanelCap -s"));
        // The marks need not be hit exactly: 5 px from the start is accepted here, and 5 px across
        // and 10 px up from the end below.
        ASSERT_EQ(0, writer.press(start.x, start.y - 5));
        // Runs up the column x = 43 from y = 248 to 48 in steps of 20.
        for (int y = start.y - 60; y > 40; y -= 20) {
            ASSERT_EQ(0, writer.press(start.x, y));
        }
        if (c.reachEnd) {
            ASSERT_EQ(0, writer.press(end.x + 5, end.y - 10));
        }
        ASSERT_EQ(0, writer.lift());
        // A failed sensitivity run sends its verdict alone, whereas a failed accuracy run sends
        // the second ok too.
        expectVerdict(c.verdict, c.reachEnd);
        EXPECT_EQ(c.reachEnd, passDrawn());
        EXPECT_EQ(!c.reachEnd, failDrawn());
    }
    // A stray ok after the last, failed verdict would show up here.
    EXPECT_EQ("", station.collect(200));
}

// 201 pressed frames 10 ms apart: 100 measured intervals of about 10 ms.
TEST_F(PmqTouchCap, ReportRateOfAHundredHertzPanel)
{
    ASSERT_TRUE(station.sendLine("TouchPanel GetReportRate"));
    for (int i = 0; i < 201; ++i) {
        ASSERT_EQ(0, writer.press(100, 100 + i % 50));
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::string line;
    ASSERT_TRUE(station.readUntil(" Hz \n", line, 5000));
    double rate = 0;
    ASSERT_EQ(1, sscanf(line.c_str(), "reportrate : %lf Hz", &rate)) << line;
    // The bounds are wide because sleep_for waits at least 10 ms and a busy machine stretches it;
    // only the rough size of the rate can be relied on.
    EXPECT_GT(rate, 30.0);
    EXPECT_LT(rate, 300.0);
    // The join line marks the end of the worker, so the silence after it shows that a measured
    // rate is sent without a closing reply.
    ASSERT_TRUE(logHas("cmd_main_function(TouchPanel GetReportRate): work thread join\n", 5000));
    EXPECT_EQ("", station.collect(100));
}

// A reading that fails is no measurement: the capability test says failed
// (and no second ok), the report rate reports no rate.
TEST_F(PmqTouchCap, FailedReadingIsNoPass)
{
    ASSERT_TRUE(station.sendLine("TouchPanelCap -a"));
    Point c;
    ASSERT_TRUE(nextCircle(c));
    // One sample is taken before the writer closes, so the failure comes in the middle of the
    // first circle. With no writer left, a read of the FIFO meets its end.
    tap(c.x, c.y);
    writer.close();
    std::string lines;
    expectVerdict("accuracy test failed", false, 10000, &lines);
    EXPECT_TRUE(failDrawn());
    EXPECT_EQ(std::string::npos, lines.find("average"));
    ASSERT_TRUE(logHas("cmd_main_function(TouchPanelCap -a): work thread join\n", 5000));
    EXPECT_EQ("", station.collect(200));

    // The fixture's writer is closed by now, so the second half needs one of its own.
    keyinput::EventWriter again(keyinput::FifoOpen::ReadWrite);
    ASSERT_TRUE(station.sendLine("TouchPanel GetReportRate"));
    ASSERT_TRUE(waitPmqHolds(kTouchNode, true, 5000));
    // Twenty frames are far fewer than the 201 sent for a full measurement, so closing the writer
    // breaks it off.
    for (int i = 0; i < 20; ++i) {
        ASSERT_EQ(0, again.press(100, 100));
    }
    again.close();
    Reply rate;
    ASSERT_TRUE(station.readReply(rate, 5000));
    EXPECT_EQ("", rate.data);
    EXPECT_EQ("ts_read failed", rate.error);
    EXPECT_EQ("error", rate.status);
}

// A time-out cancels the measurement wherever it stands; the node is let go.
TEST_F(PmqTouchCap, ReportRateTimeOutReleasesTheNode)
{
    // No frame is sent in this test, so the measurement can end only through this limit, which
    // replaces the row's own time.
    EXPECT_EQ("ok", run("SetTimeout 500").status);
    Reply reply = run("TouchPanel GetReportRate");
    EXPECT_EQ("timeout", reply.status);
    ASSERT_TRUE(logHas("cmd_main_function(TouchPanel GetReportRate): work thread join\n", 5000));
    // The supervisor lets go of what the cancelled worker held after the join.
    EXPECT_TRUE(waitPmqHolds(kTouchNode, false, 5000));
}

// The auto-run's steps up to the report rate, queued ahead: pmq reads them
// in order, each step's frames after its targets are drawn.
void scriptUntilReportRate(keyinput::EventWriter& w)
{
    // A failed assert leaves only the lambda, and one in the function body only this function; the
    // test that called it carries on.
    auto tap = [&w](int x, int y) {
        ASSERT_EQ(0, w.press(x, y));
        ASSERT_EQ(0, w.lift());
    };
    for (double yMm : {9.0, 18.0, 27.0, 36.0, 45.0}) {
        for (int x = 40; x <= 200; x += 20) {
            ASSERT_EQ(0, w.press(x, tp_mm_to_px_y(yMm)));
        }
        ASSERT_EQ(0, w.lift());
    }
    for (double xMm : {8.0, 14.0, 20.0, 26.0}) {
        for (int y = 40; y <= 300; y += 20) {
            ASSERT_EQ(0, w.press(tp_mm_to_px_x(xMm), y));
        }
        ASSERT_EQ(0, w.lift());
    }
    // A lone tap in the middle of the screen stands between one test and the next; the same
    // follows accuracy, jitter and sensitivity.
    tap(120, 160);
    // The taps are queued without waiting for the announced centres, so this list must follow the
    // order in which the circles are shown.
    const Point targets[] = {
        px(19.32, 26.86), px(12.6, 15.43), px(12.6, 38.29), px(23.98, 15.43), px(23.98, 38.29), px(8.5, 6.5),
        px(8.5, 26.86),   px(8.5, 48.22),  px(30.14, 6.5),  px(30.14, 26.86), px(30.14, 48.22),
    };
    for (const Point& t : targets) {
        for (int i = 0; i < 20; ++i) {
            tap(t.x, t.y);
        }
    }
    tap(120, 160);
    for (int series = 0; series < 7; ++series) {
        // 21 frames are just enough: the anchor and the twenty samples of a series.
        for (int i = 0; i < 21; ++i) {
            ASSERT_EQ(0, w.press(100 + series, 100 + i % 2));
        }
        ASSERT_EQ(0, w.lift());
    }
    tap(120, 160);
    const Point start = px(7.0, 51.72);
    const Point end = px(17.0, 41.72);
    for (int y = start.y - 60; y > 40; y -= 20) {
        ASSERT_EQ(0, w.press(start.x, y));
    }
    ASSERT_EQ(0, w.press(end.x, end.y));
    ASSERT_EQ(0, w.lift());
    tap(120, 160);
}

void pressForReportRate(keyinput::EventWriter& w)
{
    // The pauses give the frames a real spacing to measure. 5 ms instead of 10 is enough, as the
    // callers check that a rate is reported, not how large it is.
    for (int i = 0; i < 201; ++i) {
        ASSERT_EQ(0, w.press(100, 100 + i % 50));
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

TEST_F(PmqTouchCap, AutoRunReportsEveryTestThenPowersOff)
{
    ASSERT_TRUE(station.sendLine("TouchPanel AutoRunTest 1"));
    scriptUntilReportRate(writer);
    std::string lines;
    ASSERT_TRUE(station.readUntil("Sensitivity test ok", lines, 20000)) << lines << station.collect(100);
    size_t at = 0;
    for (const char* verdict : {"linearlity test ok", "accuracy test ok", "Jitter test ok"}) {
        // Each search starts where the previous verdict was found, so the three must come in this
        // order; a missing one makes the later ones fail too.
        at = lines.find(verdict, at);
        EXPECT_NE(std::string::npos, at) << verdict;
    }
    // Sent once the sensitivity verdict is in, so the spaced frames arrive for the measurement
    // that follows it.
    pressForReportRate(writer);
    ASSERT_TRUE(station.readUntil(" Hz \n", lines, 10000));
    EXPECT_NE(std::string::npos, lines.find("reportrate : "));
    // One more touch after the rate finishes the run, and the program then ends.
    ASSERT_EQ(0, writer.press(120, 160));
    ASSERT_EQ(0, writer.lift());
    ASSERT_TRUE(waitUntil([this] { return !station.program().running(); }, 10000));
    // Tells a normal exit from death by a signal; the exit status has a meaning only for the
    // former.
    EXPECT_TRUE(WIFEXITED(station.program().exitStatus()));
    EXPECT_EQ(0, WEXITSTATUS(station.program().exitStatus()));
    EXPECT_EQ("reboot 0x4321FEDC\n", board.read("/var/log/board-actions"));
}

// An auto-run that stops after its report rate let the mapping go leaves
// nothing behind: the next tests map and draw for themselves.
TEST_F(PmqTouchCap, StoppedAutoRunLeavesTheNextTestsTheirOwnMapping)
{
    ASSERT_TRUE(station.sendLine("TouchPanel AutoRunTest 1"));
    scriptUntilReportRate(writer);
    pressForReportRate(writer);
    std::string lines;
    ASSERT_TRUE(station.readUntil(" Hz \n", lines, 20000)) << lines;
    // The off takes the place of the final touch, so the run stops without powering off and the
    // program stays for the tests below.
    EXPECT_EQ("ok", run("TouchPanelCap off").status);
    ASSERT_TRUE(logHas("cmd_main_function(TouchPanel AutoRunTest 1): work thread join\n", 5000));
    EXPECT_EQ("", station.collect(200));

    // Blanks the screen from outside, so what is seen below was drawn by the next test and is not
    // left from the auto-run.
    board.write("/dev/fb0", std::string(153600, '\0'));
    ASSERT_TRUE(station.sendLine("TouchPanelCap -s"));
    const Point start = px(7.0, 51.72);
    const Point end = px(17.0, 41.72);
    for (int y = start.y - 60; y > 40; y -= 20) {
        ASSERT_EQ(0, writer.press(start.x, y));
    }
    ASSERT_EQ(0, writer.press(end.x, end.y));
    ASSERT_EQ(0, writer.lift());
    expectVerdict("Sensitivity test ok", true);
    // Pixel (43, 119) lies on the stroke's column; red there shows that the test drew into the
    // blanked framebuffer.
    EXPECT_EQ(kRed16, pixel(frame(), tp_mm_to_px_x(7.0), tp_mm_to_px_y(20.0)));
    EXPECT_TRUE(passDrawn());

    ASSERT_TRUE(station.sendLine("TouchPanel GetReportRate"));
    pressForReportRate(writer);
    ASSERT_TRUE(station.readUntil(" Hz \n", lines, 5000));
    EXPECT_NE(std::string::npos, lines.find("reportrate : "));
    EXPECT_TRUE(station.program().running());
}

TEST_F(PmqTouchCap, AutoRunWithoutReportsWaitsForTheCableToGo)
{
    ASSERT_TRUE(station.sendLine("TouchPanel AutoRunTest 0"));
    // With 0 nothing is sent to the port, and the touch node stays unopened as long as the cable
    // is in.
    EXPECT_EQ("", station.collect(1500));
    EXPECT_FALSE(pmqHolds(kTouchNode));
    station.pullCable();
    // This message goes to the program's own output, since the port is gone with the cable. Only
    // then is the touch node opened.
    EXPECT_TRUE(outputHas("pmq_touchpanel_test_autorun : USB Cable remove!\n", 5000)) << station.programOutput();
    EXPECT_TRUE(waitPmqHolds(kTouchNode, true, 5000));
}

}  // namespace
