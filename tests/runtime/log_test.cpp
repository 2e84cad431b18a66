/*
 * Checks the logging path from the log_* calls, through a ring of queued records, to the file or
 * pipe that a writer thread fills. Most tests start the output, log, stop the output and only then
 * read the file back. The later ones put the ring under load from many threads, a stalled reader,
 * competing drains and signal handlers, and check that lines are neither torn, repeated nor lost
 * without being counted. Output state, levels and the drop counter belong to the process and not
 * to a test, so tests restore what they change and compare the counter by difference.
 */
#include "log_enabled.h"
#include "log_levels.h"
#include "log_line.h"
#include "log_output.h"
#include "logging.h"
#include "temp_board.h"

#include <gtest/gtest.h>

#include <atomic>
#include <ctype.h>
#include <fcntl.h>
#include <pthread.h>
#include <sched.h>
#include <signal.h>
#include <stdio.h>
#include <sstream>
#include <stdlib.h>
#include <string.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// A last line without a newline still counts as a line, and empty text gives an empty list.
std::vector<std::string> linesOf(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        lines.push_back(line);
    }
    return lines;
}

// Counts lines, not occurrences: a line that holds the needle twice adds one.
size_t countContaining(const std::vector<std::string>& lines, const std::string& needle)
{
    size_t n = 0;
    for (const auto& l : lines) {
        n += l.find(needle) != std::string::npos ? 1 : 0;
    }
    return n;
}

class LogOutput : public ::testing::Test {
protected:
    // Runs before the board member is destroyed, so the writer has let go of the log file by then.
    // Tests that already stopped the output come through here as well, so stopOutput must accept
    // being called twice.
    void TearDown() override { keylog::stopOutput(); }

    std::string logFile() const { return board.path("/tmp/key.log"); }
    std::vector<std::string> stopAndRead()
    {
        // Stopping comes first because lines may still be waiting in the ring; the tests rely on
        // stopOutput returning only after they are written.
        keylog::stopOutput();
        return linesOf(board.read("/tmp/key.log"));
    }

    keytest::TempBoard board;
};

TEST_F(LogOutput, NothingIsQueuedOrWrittenWhileOutputIsOff)
{
    keylog::stopOutput();
    log_config_setup("/no/such/log4cpp.properties");
    enableLogging();
    const unsigned long droppedBefore = keylog::droppedCount();
    // Far more lines than the ring holds: had any been queued, some would drop.
    for (int i = 0; i < 5000; ++i) {
        log_error(LOG_MODULE_SPI, "while off %d", i);
    }
    EXPECT_EQ(droppedBefore, keylog::droppedCount());

    // Starting the output now would bring out anything queued earlier, so a file with just the one
    // new line shows that nothing was kept.
    ASSERT_EQ(0, keylog::startOutput(logFile().c_str()));
    log_info(LOG_MODULE_SPI, "now on");
    const auto lines = stopAndRead();
    ASSERT_EQ(1u, lines.size());
    EXPECT_EQ(0u, countContaining(lines, "while off"));
}

TEST_F(LogOutput, LinesCarryTimeLevelAndModuleName)
{
    ASSERT_EQ(0, keylog::startOutput(logFile().c_str()));
    // The message brings its own newline, yet the count of seven lines below leaves no room for an
    // extra blank one.
    log_debug(LOG_MODULE_VEK_UI, "[%s][%d]:open %s for write failed\n", "util.cpp", 12, "/dev/x");
    log_info(LOG_MODULE_INFO_MANAGER, "info %d", 1);
    log_warn(LOG_MODULE_SPI, "warn %s", "w");
    log_error(LOG_MODULE_KEY_MANAGER, "error %c", 'e');
    log_info(LOG_MODULE_THREAD_HANDLER, "t");
    log_info(LOG_MODULE_DEV_CTRL, "d");
    log_info(LOG_MODULE_LIFECYCLE_MANAGER, "l");
    const auto lines = stopAndRead();
    const char* expected[] = {
        "DEBUG vek_ui: [util.cpp][12]:open /dev/x for write failed",
        "INFO  infoManager: info 1",
        "WARN  spi: warn w",
        "ERROR keyManager: error e",
        "INFO  threadHandler: t",
        "INFO  devCtrl: d",
        "INFO  lifecycleManager: l",
    };
    ASSERT_EQ(7u, lines.size());
    // "YYYY-MM-DD hh:mm:ss.mmm " ahead of level, module and text.
    const std::string pattern = "dddd-dd-dd dd:dd:dd.ddd ";
    // A 'd' in the pattern stands for any digit and every other character for itself. The 24
    // characters matched here are cut off before the rest is compared exactly.
    for (size_t i = 0; i < lines.size(); ++i) {
        ASSERT_GT(lines[i].size(), pattern.size()) << lines[i];
        for (size_t k = 0; k < pattern.size(); ++k) {
            ASSERT_TRUE(pattern[k] == 'd' ? isdigit(static_cast<unsigned char>(lines[i][k])) != 0
                                          : pattern[k] == lines[i][k])
                << lines[i];
        }
        EXPECT_EQ(expected[i], lines[i].substr(pattern.size()));
    }
}

TEST_F(LogOutput, BadModuleOrMissingFormatHasNoEffect)
{
    ASSERT_EQ(0, keylog::startOutput(logFile().c_str()));
    log_error(-1, "negative");
    // Module numbers run from 0 to 6, so 7 is the first one past the end. This call, the one
    // before it and the one after it must leave no line, which makes the long message the first
    // line in the file.
    log_error(7, "past the table");
    log_error(LOG_MODULE_SPI, nullptr);
    // The message is longer than a slot, and cutting it must not cost the line its newline, or
    // "last" would be joined to it.
    log_info(LOG_MODULE_SPI, "%s", std::string(2000, 'x').c_str());
    log_info(LOG_MODULE_SPI, "last");
    const auto lines = stopAndRead();
    ASSERT_EQ(2u, lines.size());
    EXPECT_LT(lines[0].size(), keylog::kLineSize) << "an overlong message is cut to its slot";
    EXPECT_NE(std::string::npos, lines[1].find("spi: last"));
}

TEST_F(LogOutput, OutputComesFromKeyLog)
{
    setenv("KEY_LOG", logFile().c_str(), 1);
    ASSERT_EQ(0, keylog::startOutputFromEnvironment());
    log_warn(LOG_MODULE_SPI, "configured");
    EXPECT_EQ(1u, countContaining(stopAndRead(), "configured"));

    unsetenv("KEY_LOG");
    // Without KEY_LOG the call still reports success; having no output is a valid setup and not an
    // error.
    ASSERT_EQ(0, keylog::startOutputFromEnvironment());
    EXPECT_FALSE(keylog::outputActive());

    // A failed start returns the errno value itself as a positive number, and leaves the output
    // off.
    EXPECT_EQ(ENOENT, keylog::startOutput(board.path("/no/such/folder/key.log").c_str()));
    EXPECT_FALSE(keylog::outputActive());
}

TEST_F(LogOutput, KeyLogLevelKeepsLinesFromTheLowestLevelOfEachModule)
{
    struct Case {
        const char* levels;
        int skipped;
        const char* kept;  // one letter per line below: d i w e of spi, then d i of threadHandler
    };
    // A bare level applies to all modules and name=level to one. With "error,spi=info", spi keeps
    // i, w and e while threadHandler, held at error, keeps neither of its lines: "iwe". In the
    // last case the unknown module and the unknown level "loud" are the 2 skipped entries, the
    // empty entry is not counted, and the later spi=debug still takes effect, giving "diwe" and
    // then "i".
    const Case cases[] = {
        {nullptr, 0, "diwedi"},
        {"", 0, "diwedi"},
        {"debug,threadHandler=info", 0, "diwei"},
        {"warn", 0, "we"},
        {"error,spi=info", 0, "iwe"},
        {"info,noSuchModule=debug,spi=loud,,spi=debug", 2, "diwei"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.levels == nullptr ? "(unset)" : c.levels);
        if (c.levels == nullptr) {
            unsetenv("KEY_LOG_LEVEL");
        } else {
            setenv("KEY_LOG_LEVEL", c.levels, 1);
        }
        setenv("KEY_LOG", logFile().c_str(), 1);
        // Empties the file so that lines of the previous case cannot be counted in this one,
        // whatever startOutput does with existing content.
        board.write("/tmp/key.log", "");
        ASSERT_EQ(0, keylog::startOutputFromEnvironment());
        // Sets the same levels once more, because this call is the one that returns how many
        // entries were skipped.
        EXPECT_EQ(c.skipped, keylog::setLevels(c.levels));
        log_debug(LOG_MODULE_SPI, "d");
        log_info(LOG_MODULE_SPI, "i");
        log_warn(LOG_MODULE_SPI, "w");
        log_error(LOG_MODULE_SPI, "e");
        log_debug(LOG_MODULE_THREAD_HANDLER, "d");
        log_info(LOG_MODULE_THREAD_HANDLER, "i");
        std::string kept;
        for (const auto& line : stopAndRead()) {
            // Each message is a single letter, so the last character of a line tells which call
            // wrote it.
            kept += line.back();
        }
        EXPECT_EQ(c.kept, kept);
    }
    // The environment and the levels outlive this test, and a level left at warn, say, would hide
    // lines that later tests expect.
    unsetenv("KEY_LOG");
    unsetenv("KEY_LOG_LEVEL");
    keylog::setLevels(nullptr);
}

// A caller that builds costly arguments only when log_info_on says so writes
// exactly the lines log_info would write: off while output is off, for an
// unknown module, and below the module's level.
TEST_F(LogOutput, InfoOnAnswersWhetherAnInfoLineWouldBeWritten)
{
    // The output has not been started yet, so the answer is 0 whatever the level.
    EXPECT_EQ(0, log_info_on(LOG_MODULE_SPI));
    struct Case {
        const char* levels;
        int spi;
        int threads;
    };
    const Case cases[] = {{"debug", 1, 1}, {"debug,threadHandler=warn", 1, 0}, {"error,spi=info", 1, 0}, {"warn", 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.levels);
        ASSERT_EQ(0, keylog::startOutput(logFile().c_str()));
        keylog::setLevels(c.levels);
        EXPECT_EQ(c.spi, log_info_on(LOG_MODULE_SPI));
        EXPECT_EQ(c.threads, log_info_on(LOG_MODULE_THREAD_HANDLER));
        EXPECT_EQ(0, log_info_on(99));
        EXPECT_EQ(0, log_info_on(-1));
        // Stops the output so that the next case starts it afresh; the lines returned are not
        // needed.
        stopAndRead();
    }
    EXPECT_EQ(0, log_info_on(LOG_MODULE_SPI));
    keylog::setLevels(nullptr);
}

TEST_F(LogOutput, EveryLineFromManyThreadsIsWrittenOnceOrCountedAsDropped)
{
    ASSERT_EQ(0, keylog::startOutput(logFile().c_str()));
    const unsigned long droppedBefore = keylog::droppedCount();
    constexpr int kThreads = 8;
    constexpr int kLines = 3000;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t] {
            for (int i = 0; i < kLines; ++i) {
                // Spreads the threads over all seven modules; thread 7 shares module 0 with thread
                // 0.
                log_info(t % 7, "thread %d line %d", t, i);
            }
        });
    }
    for (auto& th : threads) {
        th.join();
    }
    // Read after the joins, when no thread can add to the count any more.
    const unsigned long dropped = keylog::droppedCount() - droppedBefore;
    const auto lines = stopAndRead();
    // The space after "line" matters: the writer's own report says "lines dropped" and must not be
    // counted as a written message.
    const size_t written = countContaining(lines, " line ");
    EXPECT_EQ(static_cast<size_t>(kThreads * kLines), written + dropped);
    std::vector<int> seen(kThreads * kLines, 0);
    for (const auto& l : lines) {
        int t = 0;
        int i = 0;
        const size_t at = l.find("thread ");
        if (at != std::string::npos && sscanf(l.c_str() + at, "thread %d line %d", &t, &i) == 2) {
            ++seen[static_cast<size_t>(t * kLines + i)];
        }
    }
    for (int n : seen) {
        // Zero is allowed, since the line may have been dropped and the sum above accounts for it.
        // Two would mean that a record was written twice.
        ASSERT_LE(n, 1);
    }
}

TEST_F(LogOutput, StalledOutputDropsLinesButNeverBlocksTheCaller)
{
    int pipeFds[2];
    ASSERT_EQ(0, pipe(pipeFds));
    // Opening this name gives the writer its own descriptor for the pipe's write end, so a pipe
    // can be used where startOutput wants a path.
    const std::string target = "/proc/self/fd/" + std::to_string(pipeFds[1]);
    ASSERT_EQ(0, keylog::startOutput(target.c_str()));
    const unsigned long droppedBefore = keylog::droppedCount();
    // Nobody reads the pipe: the writer stalls once it is full, the ring
    // fills behind it and the rest must be dropped, not waited for.
    for (int i = 0; i < 20000; ++i) {
        // Padding to 200 digits makes at least 4,000,000 bytes in all, far more than a pipe holds
        // by default.
        log_info(LOG_MODULE_SPI, "%0200d", i);
    }
    EXPECT_GT(keylog::droppedCount(), droppedBefore);

    std::atomic<bool> done{false};
    std::string text;
    // The reader has to run before stopOutput is called: the writer may be stuck on the full pipe,
    // and stopping could not finish until somebody makes room.
    std::thread reader([&] {
        // The test itself keeps the write end open, so the reader would never see an end of file
        // and a blocking read could hang. Non-blocking reads let it look at done whenever the pipe
        // is empty.
        fcntl(pipeFds[0], F_SETFL, O_NONBLOCK);
        char buf[65536];
        for (;;) {
            const ssize_t n = read(pipeFds[0], buf, sizeof buf);
            if (n > 0) {
                text.append(buf, static_cast<size_t>(n));
            } else if (done.load()) {
                break;
            } else {
                usleep(1000);
            }
        }
    });
    log_info(LOG_MODULE_SPI, "after the stall");
    keylog::stopOutput();
    done = true;
    // After the join only this thread uses text, which is why it needs no lock.
    reader.join();
    close(pipeFds[0]);
    close(pipeFds[1]);
    // The writer reports the drops it finds each time it wakes, so a slow
    // machine may see them in more than one report; together they account
    // for every line lost.
    unsigned long reported = 0;
    size_t reports = 0;
    for (const std::string& line : linesOf(text)) {
        unsigned long n = 0;
        // Ordinary lines begin with a date, so they fail at "log:" and only the writer's reports
        // are added up.
        if (sscanf(line.c_str(), "log: %lu lines dropped, ring full", &n) == 1) {
            reported += n;
            ++reports;
        }
    }
    EXPECT_GE(reports, 1u);
    EXPECT_EQ(keylog::droppedCount() - droppedBefore, reported);
}

TEST_F(LogOutput, DrainsBetweenTheWritersBatchesKeepTheOrderOfTheCalls)
{
    ASSERT_EQ(0, keylog::startOutput(logFile().c_str()));
    constexpr int kLines = 20000;
    std::atomic<bool> done{false};
    std::thread producer([&] {
        for (int i = 0; i < kLines; ++i) {
            log_info(LOG_MODULE_SPI, "ordered %d", i);
            // Stays behind the writer, so no line is dropped for a full ring.
            while (keylog::pendingCount() > 256) {
                sched_yield();
            }
        }
        done = true;
    });
    std::thread drainer([&] {
        while (!done.load()) {
            // Makes this thread a second consumer of the ring beside the writer, so batches taken
            // by the two could overtake each other if taking and writing were not kept in order.
            keylog::drainNow();
        }
    });
    producer.join();
    drainer.join();
    const auto lines = stopAndRead();
    int last = -1;
    int count = 0;
    for (const auto& l : lines) {
        int n = 0;
        const size_t at = l.find("ordered ");
        if (at != std::string::npos && sscanf(l.c_str() + at, "ordered %d", &n) == 1) {
            ASSERT_GT(n, last) << "line " << count;
            last = n;
            ++count;
        }
    }
    EXPECT_EQ(kLines, count);
}

std::atomic<int> g_signalsHandled{0};

// May interrupt a thread in the middle of its own log call, so neither logging nor draining may
// wait for something the interrupted thread holds. The counter goes up last, so whoever waits for
// it knows that the drain is over too.
void onSignal(int)
{
    log_error(LOG_MODULE_LIFECYCLE_MANAGER, "from the handler %d", g_signalsHandled.load());
    keylog::drainNow();
    g_signalsHandled.fetch_add(1);
}

TEST_F(LogOutput, HandlerCanLogAndDrainWhileThreadsLog)
{
    ASSERT_EQ(0, keylog::startOutput(logFile().c_str()));
    struct sigaction sa;
    memset(&sa, 0, sizeof sa);
    sa.sa_handler = onSignal;
    struct sigaction old;
    ASSERT_EQ(0, sigaction(SIGUSR1, &sa, &old));
    g_signalsHandled = 0;
    std::atomic<bool> stop{false};
    // The busy thread logs at most a budget of lines per handled signal, so
    // that the log file (and the lines read back) stay bounded however long
    // a loaded machine takes to deliver the signals.
    constexpr int kLinesPerSignal = 1000;
    std::thread busy([&] {
        long logged = 0;
        while (!stop.load()) {
            // With no signal handled yet the limit is 1000 lines, and after all 100 signals it is
            // 101,000.
            if (logged < static_cast<long>(g_signalsHandled.load() + 1) * kLinesPerSignal) {
                log_debug(LOG_MODULE_SPI, "busy");
                ++logged;
            } else {
                sched_yield();
            }
        }
    });
    const pthread_t target = busy.native_handle();
    // One signal at a time: a second one sent before the first is handled
    // would merge with it.
    for (int i = 0; i < 100; ++i) {
        const int before = g_signalsHandled.load();
        // Even rounds interrupt the busy thread, often while it is logging, and odd rounds the
        // test's own thread while it sends or waits.
        pthread_kill(i % 2 == 0 ? target : pthread_self(), SIGUSR1);
        while (g_signalsHandled.load() == before) {
            usleep(100);
        }
    }
    stop = true;
    busy.join();
    // Puts the earlier handling of SIGUSR1 back, since it applies to the whole process and not
    // just to this test.
    sigaction(SIGUSR1, &old, nullptr);
    const auto lines = stopAndRead();
    // The busy thread may drop lines when the ring is full, including the
    // handler's own; most of the handler's lines must make it.
    EXPECT_GT(countContaining(lines, "from the handler"), 0u);
    for (const auto& l : lines) {
        // These are the three kinds of line that can be in the file. A fragment left by two writes
        // running into each other would lack all three texts.
        ASSERT_TRUE(l.find("spi: busy") != std::string::npos || l.find("from the handler") != std::string::npos ||
                    l.find("lines dropped") != std::string::npos)
            << "torn line: " << l;
    }
}

TEST(LogLine, DatesAndTimesAreUtcCalendarTimes)
{
    // The cases sit on calendar edges: 2000 is a leap year although it is a century, and
    // 2024-02-29 and 2024-12-31 are taken at their last second. Nanoseconds are cut, not rounded,
    // so 999999999 gives .999 and does not carry into the next second, while 5000000 gives .005
    // with its leading zeros.
    struct Case {
        long long seconds;
        long nanos;
        const char* prefix;
    } cases[] = {
        {0, 0, "1970-01-01 00:00:00.000"},
        {951782400, 999999999, "2000-02-29 00:00:00.999"},
        {1709251199, 5000000, "2024-02-29 23:59:59.005"},
        {1735689599, 0, "2024-12-31 23:59:59.000"},
        {4102444800, 0, "2100-01-01 00:00:00.000"},
    };
    for (const Case& c : cases) {
        // On the key time_t is 32 bits: dates from 2038 on cannot be held.
        if (static_cast<long long>(static_cast<time_t>(c.seconds)) != c.seconds) {
            continue;
        }
        keylog::LogRecord r{};
        r.time.tv_sec = static_cast<time_t>(c.seconds);
        r.time.tv_nsec = c.nanos;
        r.level = keylog::Level::Warn;
        r.module = LOG_MODULE_SPI;
        // The text ends in a carriage return and two newlines; the formatted line must end in
        // exactly one newline.
        strcpy(r.text, "x\r\n\n");
        char out[keylog::kLineSize];
        const size_t n = keylog::formatLine(r, out, sizeof out);
        // Building the string from n checks the returned length too: it counts the newline but not
        // a terminating zero.
        EXPECT_EQ(std::string(c.prefix) + " WARN  spi: x\n", std::string(out, n));
    }
}

}  // namespace
