// The run-in state files: their line codec, the reads of a missing or an
// unopenable file, what a new run removes, and writes that a kill at any
// moment never tears.
#include "runin_fixture.h"

#include "runin_log.h"
#include "runin_state_files.h"

#include "key_root.h"

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

namespace {

using runintest::RuninTest;

// Adds nothing to the fixture but a suite name of its own.
class RuninStateFiles : public RuninTest {};

TEST_F(RuninStateFiles, AWriteLeavesOneLineAndLogsIt)
{
    // The log must be open before the writes whose lines are compared further down.
    ASSERT_EQ(0, runin_open_ui_log());
    writeStateValue("/factory/total_count.txt", 5, "RUNIN_TOTAL_COUNT");
    EXPECT_EQ("<RUNIN_TOTAL_COUNT>5,\n", board.read("/factory/total_count.txt"));
    // Takes only the key and reaches the same file. The second value replaces the first line
    // instead of following it, and the minus sign survives the way back through the reader.
    writeStateKey(RUNIN_TOTAL_COUNT, -12);
    EXPECT_EQ("<RUNIN_TOTAL_COUNT>-12,\n", board.read("/factory/total_count.txt"));
    EXPECT_EQ(-12, readStateKey(RUNIN_TOTAL_COUNT));
    appendStateValue("/factory/test_list.txt", 2, "BAT Temp");
    appendStateValue("/factory/test_list.txt", 0, "Reboot test");
    EXPECT_EQ("<BAT Temp>2,\n<Reboot test>0,\n", board.read("/factory/test_list.txt"));
    runin_close_ui_log();
    // Each record keeps its own line end and the log adds another, hence the empty lines. The two
    // appends leave no trace in the log.
    EXPECT_EQ("[UI]<RUNIN_TOTAL_COUNT>5,\n\n[UI]<RUNIN_TOTAL_COUNT>-12,\n\n", board.read("/factory/runinUi.log"));
    struct stat st;
    // The temporary file beside the target must be gone after a completed write.
    EXPECT_NE(0, stat(board.path("/factory/total_count.txt.tmp").c_str(), &st));
}

TEST_F(RuninStateFiles, ReadersTakeTheLastLineOfTheKey)
{
    board.write("/factory/test_result.txt", "<A>1,\n<A>7,\n<B>3,\n");
    struct Case {
        const char* key;
        int lines;  // -1: all
        int value;
    };
    const Case cases[] = {
        {"A", -1, 7}, {"A", 1, 1}, {"A", 2, 7}, {"B", 2, 0}, {"B", 3, 3}, {"C", -1, 0}, {"", -1, 0}, {"A", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " within " + std::to_string(c.lines));
        const int got = c.lines < 0 ? readStateValue("/factory/test_result.txt", c.key)
                                    : readStateValueAtLine("/factory/test_result.txt", c.key, c.lines);
        EXPECT_EQ(c.value, got);
    }
    // Lines without their comma hold no value; an over-long line is read in
    // pieces that hold none either.
    board.write("/factory/test_result.txt",
                "<A>4,\n<A>9\n<A>\n" + std::string("<A>") + std::string(40, '5') + ",\n<B>2,\n");
    // The complete line with 4 still counts although three broken lines for the same key follow
    // it. B shows that the reader finds its way back to whole lines after the over-long one.
    EXPECT_EQ(4, readStateValue("/factory/test_result.txt", "A"));
    EXPECT_EQ(2, readStateValue("/factory/test_result.txt", "B"));
    EXPECT_EQ("", runintest::labelText(RUNIN_LABEL_STATUS));
}

TEST_F(RuninStateFiles, AMissingFileReadsMinusTwoAndAnUnopenableOneZeroWithItsMessage)
{
    EXPECT_EQ(RUNIN_STATE_MISSING, readStateValue("/factory/reboot_count.txt", RUNIN_REBOOT_COUNT));
    EXPECT_EQ(RUNIN_STATE_MISSING, readStateValueAtLine("/factory/reboot_count.txt", RUNIN_REBOOT_COUNT, 3));
    EXPECT_EQ("", runintest::labelText(RUNIN_LABEL_STATUS));

    // A folder exists but cannot be opened as a state file, which tells this case apart from the
    // missing file above.
    ASSERT_EQ(0, mkdir(board.path("/factory/reboot_count.txt").c_str(), 0755));
    ASSERT_EQ(0, runin_open_ui_log());
    runintest::CaptureFd out;
    EXPECT_EQ(0, readStateValue("/factory/reboot_count.txt", RUNIN_REBOOT_COUNT));
    EXPECT_EQ("Open /factory/reboot_count.txt file failed!", runintest::labelText(RUNIN_LABEL_STATUS));
    // A write cannot open it either, and leaves the folder as it was.
    writeStateValue("/factory/reboot_count.txt", 3, RUNIN_REBOOT_COUNT);
    runin_close_ui_log();
    const std::string line = "[UI]Open /factory/reboot_count.txt file failed!!!\n";
    // The line appears twice, once for the failed read and once for the failed write, both on
    // standard output and in the UI log.
    EXPECT_EQ(line + line, out.text());
    EXPECT_EQ(line + line, board.read("/factory/runinUi.log"));
    struct stat st;
    ASSERT_EQ(0, stat(board.path("/factory/reboot_count.txt").c_str(), &st));
    EXPECT_TRUE(S_ISDIR(st.st_mode));
}

TEST_F(RuninStateFiles, ANewRunRemovesTheRunsStateAndKeepsListsProfileLogsAndMarkers)
{
    // The file numbers run up to and including the UI log, so each of them exists before the
    // removal.
    for (int i = 0; i <= RUNIN_FILE_UI_LOG; ++i) {
        board.write(runin_state_files[i], "<X>1,\n");
    }
    removeStateFiles();
    std::string kept;
    for (int i = 0; i <= RUNIN_FILE_UI_LOG; ++i) {
        struct stat st;
        if (stat(board.path(runin_state_files[i]).c_str(), &st) == 0) {
            kept += std::to_string(i) + " ";
        }
    }
    // These are positions in runin_state_files. A file inserted into that table shifts the numbers
    // behind it, and this string has to follow.
    EXPECT_EQ("0 1 12 13 14 20 22 23 28 ", kept);
}

TEST_F(RuninStateFiles, TheRebootEntrysLoopsComeFromTheTestList)
{
    // A missing list is passed on as missing rather than turned into 0 loops.
    EXPECT_EQ(RUNIN_STATE_MISSING, readRebootTestLoops());
    board.write("/factory/test_list.txt", "<BAT Temp>2,\n<Reboot test>5,\n<CPU Loading>1,\n");
    EXPECT_EQ(5, readRebootTestLoops());
}

// The content a writer killed at any moment may leave: the write's one line,
// the appended lines counting up from where the last rewrite left them, and
// the rewritten block of equal lines.
void expectWholeOrMissing(const keytest::TempBoard& board, int round)
{
    SCOPED_TRACE("round " + std::to_string(round));
    struct stat st;
    // A missing file is accepted, as the kill may come before its first write.
    if (stat(board.path("/factory/total_count.txt").c_str(), &st) == 0) {
        const std::string one = board.read("/factory/total_count.txt");
        // The value is read back and the line built anew from it, so cut-off or surplus text makes
        // the two differ.
        const int v = readStateValue("/factory/total_count.txt", RUNIN_TOTAL_COUNT);
        EXPECT_EQ("<RUNIN_TOTAL_COUNT>" + std::to_string(v) + ",\n", one);
    }
    if (stat(board.path("/factory/test_list.txt").c_str(), &st) == 0) {
        const std::string appended = board.read("/factory/test_list.txt");
        std::string expected;
        int first = -1;
        sscanf(appended.c_str(), "<CPU Loading>%d,", &first);
        // Rebuilds the list from its first number until it is at least as long as the file. A cut
        // last line makes the rebuilt text longer, and a lost line breaks the counting. An empty
        // list, as a rewrite leaves it, skips the loop and matches.
        for (int v = first; expected.size() < appended.size(); ++v) {
            expected += "<CPU Loading>" + std::to_string(v) + ",\n";
        }
        EXPECT_EQ(expected, appended);
    }
    if (stat(board.path("/factory/test_process.txt").c_str(), &st) == 0) {
        const std::string block = board.read("/factory/test_process.txt");
        int v = -1;
        sscanf(block.c_str(), "<BAT Temp>%d,", &v);
        std::string expected;
        // All five lines must carry the number of the first, so a block mixed from two rewrites
        // fails.
        for (int i = 0; i < 5; ++i) {
            expected += "<BAT Temp>" + std::to_string(v) + ",\n";
        }
        EXPECT_EQ(expected, block);
    }
}

TEST_F(RuninStateFiles, AWriterKilledAtAnyMomentLeavesTheOldOrTheNewContentWhole)
{
    // A fixed seed repeats the same delays in each test run, though the point where a kill strikes
    // still depends on the machine.
    unsigned seed = 4711;
    bool sawTemporary = false;
    for (int round = 0; round < 40; ++round) {
        // Empties the stdio buffers, so that the child does not inherit pending output and print
        // it a second time.
        fflush(nullptr);
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            const int devnull = open("/dev/null", O_WRONLY);
            dup2(devnull, 1);
            // Runs until the kill. Each round starts at its own multiple of 100000, which also
            // divides by 40, so a child empties the list before its first append and the numbers
            // there count up without a jump.
            for (int i = round * 100000;; ++i) {
                writeStateValue("/factory/total_count.txt", i, RUNIN_TOTAL_COUNT);
                if (i % 40 == 0) {
                    rewriteStateLines("/factory/test_list.txt", "", 0);
                }
                appendStateValue("/factory/test_list.txt", i, "CPU Loading");
                std::string block;
                for (int k = 0; k < 5; ++k) {
                    block += "<BAT Temp>" + std::to_string(i) + ",\n";
                }
                rewriteStateLines("/factory/test_process.txt", block.data(), block.size());
            }
        }
        // Lets the child run for 1 to just under 16 ms before the kill.
        std::this_thread::sleep_for(std::chrono::microseconds(1000 + rand_r(&seed) % 15000));
        kill(pid, SIGKILL);
        int status = 0;
        // The child must be gone before its files are looked at, or they could still change during
        // the checks.
        waitpid(pid, &status, 0);
        expectWholeOrMissing(board, round);
        // Stops at the first broken round, before another child writes over the files.
        if (HasFailure()) {
            return;
        }
        struct stat st;
        for (const char* f : {"/factory/total_count.txt.tmp", "/factory/test_list.txt.tmp",
                              "/factory/test_process.txt.tmp"}) {
            // Only noted, not demanded: whether a kill hits while a temporary file exists is a
            // matter of timing. The checks below therefore put half-written ones there by hand.
            sawTemporary = sawTemporary || stat(board.path(f).c_str(), &st) == 0;
        }
    }
    // A temporary file left by a kill disturbs neither a reader nor the next
    // write.
    board.write("/factory/total_count.txt.tmp", "<RUNIN_TOTAL_COUNT>99");
    board.write("/factory/test_list.txt", "<CPU Loading>1,\n");
    board.write("/factory/test_list.txt.tmp", "<CPU Loading>1,\n<CPU Lo");
    const int before = readStateValue("/factory/total_count.txt", RUNIN_TOTAL_COUNT);
    // The last round wrote numbers from 3900000 on, so a 99 could only come from the temporary
    // file.
    EXPECT_NE(99, before);
    writeStateValue("/factory/total_count.txt", before + 1, RUNIN_TOTAL_COUNT);
    appendStateValue("/factory/test_list.txt", 2, "CPU Loading");
    EXPECT_EQ(before + 1, readStateValue("/factory/total_count.txt", RUNIN_TOTAL_COUNT));
    // The cut-off text in the old temporary file must not find its way into the list when the
    // append goes through.
    EXPECT_EQ("<CPU Loading>1,\n<CPU Loading>2,\n", board.read("/factory/test_list.txt"));
    struct stat st;
    // Both writes have used up the names of the stale temporary files, so nothing is left behind.
    EXPECT_NE(0, stat(board.path("/factory/total_count.txt.tmp").c_str(), &st));
    EXPECT_NE(0, stat(board.path("/factory/test_list.txt.tmp").c_str(), &st));
    // Goes into the test report, to show whether the kills of this run hit the middle of a write.
    RecordProperty("temporary_left_by_a_kill", sawTemporary ? 1 : 0);
}

}  // namespace
