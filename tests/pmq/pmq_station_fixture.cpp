/*
 * Starts pmq on the simulated board and watches it from outside. The line is plugged before the
 * program starts, and startServing adds the handshake that the command tests rely on. While pmq
 * runs, logHas polls its log file and pmqCpuMs reads its kernel accounting. TearDown stops pmq
 * before it searches the collected output.
 */
#include "pmq_station_fixture.h"

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>
#include <unistd.h>

int PmqStation::startPmq(simstation::Line line)
{
    if (const int rc = station.plug(line)) {
        return rc;
    }
    return station.startProgram(keytest::binDir(), "pmq");
}

void PmqStation::startServing(simstation::Line line)
{
    ASSERT_EQ(0, startPmq(line));
    ASSERT_TRUE(station.handshake()) << station.programOutput();
}

void PmqStation::TearDown()
{
    station.program().stop();
    EXPECT_EQ(std::string::npos, station.programOutput().find("Sanitizer")) << station.programOutput();
}

bool PmqStation::logHas(const std::string& text, int waitMs) const
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
    for (;;) {
        if (log().find(text) != std::string::npos) {
            return true;
        }
        // The clock is looked at after the text, so a waitMs of 0 still makes one check.
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

long PmqStation::pmqCpuMs() const
{
    std::ifstream in("/proc/" + std::to_string(const_cast<PmqStation*>(this)->station.program().pid()) + "/stat");
    std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Fields after the command name's closing parenthesis; utime and stime
    // are the 14th and 15th fields of the line.
    const size_t close = stat.rfind(')');
    if (close == std::string::npos) {
        return -1;
    }
    // Skips the parenthesis and the space after it, so the first word read is field 3.
    std::istringstream rest(stat.substr(close + 2));
    std::string field;
    long utime = 0;
    long stime = 0;
    for (int i = 3; i <= 15 && rest >> field; ++i) {
        if (i == 14) {
            utime = std::stol(field);
        } else if (i == 15) {
            stime = std::stol(field);
        }
    }
    // Clock ticks to milliseconds: at 100 ticks a second, 12 + 3 ticks give 150.
    return (utime + stime) * 1000 / sysconf(_SC_CLK_TCK);
}
