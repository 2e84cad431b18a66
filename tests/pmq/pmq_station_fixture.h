// A board with the test station's cable plugged in and the real pmq on it.
#pragma once

#include "temp_board.h"
#include "test_station.h"

#include <gtest/gtest.h>

#include <string>

class PmqStation : public ::testing::Test {
protected:
    // Stops pmq; a sanitizer build's report in its output fails the test.
    void TearDown() override;

    // Plugs the line and starts pmq. Returns 0 or an errno.
    int startPmq(simstation::Line line = simstation::Line::Usb);
    // startPmq and the handshake.
    void startServing(simstation::Line line = simstation::Line::Usb);

    // "/tmp/pmq.log" of the board.
    std::string log() const { return board.read("/tmp/pmq.log"); }
    bool logHas(const std::string& text, int waitMs = 0) const;
    // Processor time pmq has used so far, in milliseconds.
    long pmqCpuMs() const;

    keytest::TempBoard board;
    simstation::TestStation station{board.dir()};
};
