// Shared helpers of the run-in tests: a fresh board and run for each test, a
// screen that records what it was told, and standard output caught for a
// while.
#pragma once

#include "runin_screen.h"
#include "temp_board.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace runintest {

// The texts the run-in code gave each label, the last one per label.
std::string labelText(runin_label label);
// Every text the label was given, in order.
std::vector<std::string> labelHistory(runin_label label);

class RuninTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    keytest::TempBoard board;
};

// Standard output (or another descriptor) goes to a file until text() is
// asked, which gives back what was written meanwhile.
class CaptureFd {
public:
    explicit CaptureFd(int fd = 1);
    ~CaptureFd();
    CaptureFd(const CaptureFd&) = delete;
    CaptureFd& operator=(const CaptureFd&) = delete;
    std::string text();

private:
    void restore();
    int fd_;
    int saved_;
    std::string file_;
};

}  // namespace runintest
