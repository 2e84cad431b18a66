/*
 * Runs each selected test of a gtest program in a process of its own and sums up the results.
 * runEachTestAlone switches the mode on and must come before ranEachTestAlone, which reads gtest's
 * flags and so needs them parsed already. That function picks the tests as gtest's filter would,
 * then starts the same program again for one test after another. A variable in the child's
 * environment stops the child from splitting its run again.
 */
#include "test_alone.h"

#include <gtest/gtest.h>

#include <stdio.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace keytest {

namespace {

constexpr const char* kAloneVariable = "KEYTEST_ALONE";

bool& eachAlone()
{
    static bool alone = false;
    return alone;
}

// gtest's wildcard match: '*' any run of characters, '?' any one.
bool matches(const char* pattern, const char* name)
{
    if (*pattern == '\0') {
        return *name == '\0';
    }
    if (*pattern == '*') {
        // The star either matches nothing more or takes one character and stays in place for the
        // next.
        return matches(pattern + 1, name) || (*name != '\0' && matches(pattern, name + 1));
    }
    return *name != '\0' && (*pattern == '?' || *pattern == *name) && matches(pattern + 1, name + 1);
}

// Patterns are separated by ':'. An empty one matches only an empty name, so an empty negative
// list excludes nothing.
bool matchesAny(const std::string& patterns, const std::string& name)
{
    size_t start = 0;
    for (;;) {
        const size_t end = patterns.find(':', start);
        const std::string one = patterns.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (matches(one.c_str(), name.c_str())) {
            return true;
        }
        if (end == std::string::npos) {
            return false;
        }
        start = end + 1;
    }
}

// The tests gtest would run, in the program's order.
std::vector<std::string> selectedTests()
{
    const std::string filter = GTEST_FLAG_GET(filter);
    // "A.*-A.slow" splits into "A.*" and "A.slow"; "-A.slow" has no positive part, which then
    // becomes "*".
    const size_t dash = filter.find('-');
    std::string positive = filter.substr(0, dash);
    const std::string negative = dash == std::string::npos ? "" : filter.substr(dash + 1);
    if (positive.empty()) {
        positive = "*";
    }
    std::vector<std::string> tests;
    const testing::UnitTest& unit = *testing::UnitTest::GetInstance();
    for (int s = 0; s < unit.total_test_suite_count(); ++s) {
        const testing::TestSuite& suite = *unit.GetTestSuite(s);
        for (int t = 0; t < suite.total_test_count(); ++t) {
            const std::string name = std::string(suite.name()) + "." + suite.GetTestInfo(t)->name();
            // Looked for in the joined name, so a disabled suite takes all its tests with it.
            const bool disabled = name.find("DISABLED_") != std::string::npos;
            if ((disabled && !GTEST_FLAG_GET(also_run_disabled_tests)) || !matchesAny(positive, name) ||
                matchesAny(negative, name)) {
                continue;
            }
            tests.push_back(name);
        }
    }
    return tests;
}

// Runs the program on one test; its exit status, or -1.
int runAlone(int argc, char** argv, const std::string& test)
{
    // Puts the parent's buffered text out ahead of the child's, and keeps the exec from discarding
    // the child's copy of it.
    fflush(stdout);
    fflush(stderr);
    const pid_t pid = fork();
    if (pid < 0) {
        return -1;
    }
    if (pid == 0) {
        std::vector<std::string> args(argv, argv + argc);
        // Comes last so that it overrides a filter given earlier in the arguments.
        args.push_back("--gtest_filter=" + test);
        std::vector<char*> raw;
        for (std::string& a : args) {
            raw.push_back(a.data());
        }
        raw.push_back(nullptr);
        setenv(kAloneVariable, "1", 1);
        // A board of its own, as ctest gives each test.
        unsetenv("KEY_ROOT");
        // Names the running binary itself, whatever argv[0] or the current folder is.
        execv("/proc/self/exe", raw.data());
        _exit(127);
    }
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) {
        return -1;
    }
    // A test ended by a signal gives -1, which the caller counts as a failure like any other
    // nonzero result.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

void runEachTestAlone()
{
    eachAlone() = true;
}

bool ranEachTestAlone(int argc, char** argv, int* rc)
{
    // On false, rc is left untouched and the caller has to run the tests in this process.
    if (!eachAlone() || getenv(kAloneVariable) != nullptr || GTEST_FLAG_GET(list_tests)) {
        return false;
    }
    std::vector<std::string> tests = selectedTests();
    // With one test or none there is nothing to separate.
    if (tests.size() < 2) {
        return false;
    }
    if (GTEST_FLAG_GET(shuffle)) {
        int32_t seed = GTEST_FLAG_GET(random_seed);
        // Seed 0 means one taken from the clock, from 1 to 99999. It is printed so that the order
        // can be repeated with gtest's random_seed flag.
        if (seed == 0) {
            seed = static_cast<int32_t>(time(nullptr) % 99999) + 1;
        }
        printf("Each test in a process of its own; shuffled with seed %d\n", seed);
        std::shuffle(tests.begin(), tests.end(), std::mt19937(static_cast<uint32_t>(seed)));
    }
    std::vector<std::string> failed;
    for (const std::string& test : tests) {
        if (runAlone(argc, argv, test) != 0) {
            failed.push_back(test);
        }
    }
    printf("\nEach test in a process of its own: %zu tests\n", tests.size());
    for (const std::string& test : failed) {
        printf("FAILED: %s\n", test.c_str());
    }
    printf("%zu passed, %zu failed\n", tests.size() - failed.size(), failed.size());
    *rc = failed.empty() ? 0 : 1;
    return true;
}

}  // namespace keytest
