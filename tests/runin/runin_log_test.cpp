// The run-in logs: each line whole in its file and on its echo, whatever
// the number of threads logging; standard output only while a log is shut.
#include "runin_fixture.h"

#include "runin_log.h"

#include <sys/stat.h>

#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using runintest::CaptureFd;
using runintest::RuninTest;

class RuninLog : public RuninTest {};

TEST_F(RuninLog, TagsGoToTheirDestinations)
{
    CaptureFd out;
    CaptureFd err(2);
    // With no log open yet, this line reaches standard output alone, so the file check further
    // down must not find it.
    runin_log_yur("[YUR]before the log is open\n");
    ASSERT_EQ(0, runin_open_test_log());
    ASSERT_EQ(0, runin_open_ui_log());
    runin_log_yur("[YUR]Battery Temp:%d (degree C x 10)\t result:%s \n", 250, "PASS");
    runin_log_ui("[UI]rebootTestStart = %d\n", 1);
    runin_log_res("[RES]TEST_SPEC = %.4f\n", 0.8888889);
    runin_log_err("[ERR]Create hero window:%d\n", 3);
    runin_close_test_log();
    runin_log_yur("[YUR]after\n");
    // The "[ERR]" line is missing here because it goes to standard error alone, and 0.8888889 is
    // rounded to 0.8889 by "%.4f".
    EXPECT_EQ("[YUR]before the log is open\n[YUR]Battery Temp:250 (degree C x 10)\t result:PASS \n"
              "[UI]rebootTestStart = 1\n[RES]TEST_SPEC = 0.8889\n[YUR]after\n",
              out.text());
    EXPECT_EQ("[ERR]Create hero window:3\n", err.text());
    EXPECT_EQ("[YUR]Battery Temp:250 (degree C x 10)\t result:PASS \n", board.read("/factory/runinTest.log"));
    EXPECT_EQ("[UI]rebootTestStart = 1\n", board.read("/factory/runinUi.log"));

    // Reopened, the log goes on after what it holds.
    ASSERT_EQ(0, runin_open_test_log());
    runin_log_yur("[YUR]%s\n", std::string(3000, 'x').c_str());
    runin_close_test_log();
    // 3000 for the x characters, 6 for "[YUR]" and the newline, and 52 for the battery line
    // written before the reopening. A long line that was cut, or a file emptied on reopening,
    // would change the sum.
    EXPECT_EQ(3000u + 6u + 52u, board.read("/factory/runinTest.log").size());
}

TEST_F(RuninLog, LinesOfManyThreadsStayWhole)
{
    ASSERT_EQ(0, runin_open_ui_log());
    constexpr int kThreads = 8;
    constexpr int kLines = 400;
    CaptureFd out;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t] {
            for (int i = 0; i < kLines; ++i) {
                // The tail runs from 0 to 299 copies of the thread's own letter, 'a' to 'h', so a
                // piece of another thread's line inside it would show.
                runin_log_ui("[UI]thread %d line %d %s\n", t, i, std::string(static_cast<size_t>(i % 300), 'a' + t).c_str());
            }
        });
    }
    for (std::thread& th : threads) {
        th.join();
    }
    runin_close_ui_log();
    for (const std::string& text : {board.read("/factory/runinUi.log"), out.text()}) {
        std::istringstream in(text);
        std::map<int, int> next;
        int lines = 0;
        for (std::string line; std::getline(in, line); ++lines) {
            int t = -1;
            int i = -1;
            ASSERT_EQ(2, sscanf(line.c_str(), "[UI]thread %d line %d", &t, &i)) << line;
            // A map entry starts at 0, so each thread's lines must count up from 0 without a gap
            // or a repeat. Together with the total of 8 * 400 = 3200 below, this shows that no
            // line was lost.
            ASSERT_EQ(next[t], i) << "lines of a thread keep their order";
            next[t] = i + 1;
            const std::string tail = " " + std::string(static_cast<size_t>(i % 300), 'a' + t);
            ASSERT_EQ(tail, line.substr(line.size() - tail.size())) << line;
        }
        EXPECT_EQ(kThreads * kLines, lines);
    }
}

}  // namespace
