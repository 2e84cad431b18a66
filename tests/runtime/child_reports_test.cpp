// A sanitizer's report written by a program a test started fails that test
// and is printed with its failure; a program without a finding fails none.
// The probes run as a test program of their own, started here on a board
// of its own, whose result and output are checked.
#include "program_start.h"
#include "temp_board.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <string>
#include <vector>

using namespace keytest;

namespace {

ProgramSpec faultProgram(const std::vector<std::string>& argv)
{
    ProgramSpec spec;
    spec.program = binDir() + "/sanitizer_fault";
    spec.argv = argv;
    return spec;
}

// Probes: left out of a normal run, started by the test below.
TEST(ChildReportsProbe, DISABLED_StartsAProgramWithAFinding)
{
    EXPECT_EQ(0, runProgram(faultProgram({"sanitizer_fault"})));
}

TEST(ChildReportsProbe, DISABLED_StartsAProgramWithoutOne)
{
    EXPECT_EQ(0, runProgram(faultProgram({"sanitizer_fault", "calm"})));
}

// Runs one probe in a fresh test process: not the test's own board, folder
// of reports and sanitizer options, as a test program run by ctest.
int runProbe(const std::string& name, std::string& out)
{
    char self[4096];
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) {
        return -1;
    }
    self[n] = '\0';
    ProgramSpec spec;
    spec.program = "/usr/bin/env";
    spec.argv = {"env", "-u", "KEY_ROOT", "-u", "TSAN_OPTIONS", "-u", "ASAN_OPTIONS", self,
                 "--gtest_also_run_disabled_tests", "--gtest_filter=ChildReportsProbe.DISABLED_" + name};
    int pipeFds[2];
    if (pipe(pipeFds) != 0) {
        return -1;
    }
    spec.stdoutFd = pipeFds[1];
    spec.stderrFd = pipeFds[1];
    Program probe;
    const int rc = probe.start(spec);
    close(pipeFds[1]);
    char buf[4096];
    ssize_t got;
    while ((got = read(pipeFds[0], buf, sizeof buf)) > 0) {
        out.append(buf, static_cast<size_t>(got));
    }
    close(pipeFds[0]);
    return rc != 0 ? -1 : exitCode(probe.wait());
}

TEST(ChildReports, AFindingOfAStartedProgramFailsTheTestWithTheReportPrinted)
{
    std::string out;
    EXPECT_EQ(1, runProbe("StartsAProgramWithAFinding", out)) << out;
    EXPECT_NE(std::string::npos, out.find("a program this test started wrote a sanitizer report")) << out;
#if defined(__SANITIZE_THREAD__)
    EXPECT_NE(std::string::npos, out.find("WARNING: ThreadSanitizer: data race")) << out;
#else
    EXPECT_NE(std::string::npos, out.find("ERROR: AddressSanitizer: heap-use-after-free")) << out;
#endif
    EXPECT_NE(std::string::npos, out.find("[  FAILED  ] ChildReportsProbe.DISABLED_StartsAProgramWithAFinding")) << out;

    out.clear();
    EXPECT_EQ(0, runProbe("StartsAProgramWithoutOne", out)) << out;
    EXPECT_EQ(std::string::npos, out.find("sanitizer report")) << out;
}

}  // namespace
