// The main of every test program. A test never runs against the host itself:
// before any test starts, the process gets a simulated board as KEY_ROOT, so
// a stray reboot, clock change or attribute write lands on the board.
#include "board.h"
#include "child_reports.h"
#include "temp_board.h"
#include "test_alone.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <stdio.h>
#include <stdlib.h>

#include <string>
#include <vector>

// DirectFB's own libraries are not built for the sanitizers: findings inside
// them (their mutex wrappers, the dispatch thread) are not the key's, and
// what DirectFB keeps for the life of the process counts as leaked at exit.
//
// The info manager's vehicle-data image is plain bytes by design: the MCU
// link's decode thread writes a section while the UI thread and the timer
// threads read without a lock and accept a section that changes under them.
// That is the one race of the product the detector is told to accept, named
// by the one function that writes the image and the climate-timer store.
extern "C" const char* __tsan_default_suppressions()
{
    return "race:im_store_vehicle_section\n"
           "race:libdirect-1.7.so\n"
           "race:libfusion-1.7.so\n"
           "race:libdirectfb-1.7.so\n"
           "race:libdirectfb_dummy.so\n"
           "mutex:libdirect-1.7.so\n"
           "mutex:libfusion-1.7.so\n"
           "deadlock:libdirect-1.7.so\n"
           "deadlock:libfusion-1.7.so\n"
           "thread:libdirect-1.7.so\n";
}

// DirectFB takes surface locks on the drawing thread and lets its rendering
// thread release them, so the thread sanitizer's deadlock detector sees the
// drawing thread hold ever more locks until its own table overflows and it
// stops the program. Lock-order inversions of the key's own code still show
// as a test that hangs.
extern "C" const char* __tsan_default_options()
{
    return "detect_deadlocks=0";
}

extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libdirect-1.7.so\n"
           "leak:libfusion-1.7.so\n"
           "leak:libdirectfb-1.7.so\n";
}

// A cancelled worker's unwinding (pmq's command time-outs) makes the
// sanitizer's own stack clean-up query the alternate signal stack through
// its interceptor while the unwound frames are still marked, which it then
// reports as an overflow of its own variable. The key's code never calls
// sigaltstack, so no finding of its own hides behind this.
extern "C" const char* __asan_default_suppressions()
{
    return "interceptor_name:sigaltstack\n";
}

#if defined(__SANITIZE_THREAD__) || defined(__SANITIZE_ADDRESS__)
// The suppressions written to the board and named in the sanitizer's
// options variable with the other options, and the children's reports sent
// to the folder the test checks after each test, unless the caller set that
// variable.
static void passOptions(const char* variable, const char* file, const char* suppressions, const char* options = "")
{
    if (getenv(variable) != nullptr) {
        return;
    }
    const std::string tmp = std::string(getenv("KEY_ROOT")) + "/tmp/";
    const std::string reports = tmp + "sanitizer-reports";
    if (FILE* f = fopen((tmp + file).c_str(), "w")) {
        fputs(suppressions, f);
        fclose(f);
        setenv(variable,
               ("suppressions=" + tmp + file + " log_path=" + keytest::childReportPath(reports) + " " + options)
                   .c_str(),
               1);
        keytest::failTestsOnChildReports(reports);
    }
}
#endif

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    signal(SIGPIPE, SIG_IGN);
    int aloneRc = 0;
    if (keytest::ranEachTestAlone(argc, argv, &aloneRc)) {
        return aloneRc;
    }
    std::string processBoard;
    const char* r = getenv("KEY_ROOT");
    if (r == nullptr || r[0] == '\0') {
        std::string path = keytest::tempBase() + "/keytest.XXXXXX";
        std::vector<char> tmpl(path.begin(), path.end());
        tmpl.push_back('\0');
        if (mkdtemp(tmpl.data()) == nullptr || simboard::build(tmpl.data()) != 0) {
            fprintf(stderr, "test main: cannot lay a simulated board, not running tests\n");
            return 1;
        }
        processBoard = tmpl.data();
        setenv("KEY_ROOT", processBoard.c_str(), 1);
    }
    // Programs the tests start (keyapp, burnin, pmq beside a rig) are built
    // the same way and accept the same findings; any other finding of theirs
    // fails the test that started them.
#if defined(__SANITIZE_THREAD__)
    passOptions("TSAN_OPTIONS", "tsan.supp", __tsan_default_suppressions(), __tsan_default_options());
#endif
#if defined(__SANITIZE_ADDRESS__)
    passOptions("ASAN_OPTIONS", "asan.supp", __asan_default_suppressions());
#endif
    const int rc = RUN_ALL_TESTS();
    if (!processBoard.empty()) {
        keytest::removeTree(processBoard);
    }
    return rc;
}
