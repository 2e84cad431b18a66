// keyapp's start to the lock screen against a program that only opens the
// toolkit and shows one window with a line of text, keyapp's resident and
// proportional memory after the bring-up and after a visit of every main page
// against that program's, and the processor time of an idle keyapp on
// the lock screen against the thread runner alone with the same two cycles.
// Each case runs real processes on a fresh board under TMPDIR (or /tmp).
#include "keyapp_process.h"
#include "page_dump.h"
#include "thread_handler_api.h"

#include <benchmark/benchmark.h>

#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <string.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>

namespace {

// Resolves the running benchmark's own path through /proc/self/exe, so mkboard, keyapp, mcusim and
// toolkit_floor are looked for beside it whatever the current directory is. An unreadable link
// gives an empty string.
std::string binDir()
{
    char path[4096];
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    // readlink writes no terminating zero, so the length it returned sets the end of the string.
    std::string exe(path, n > 0 ? static_cast<size_t>(n) : 0);
    return exe.substr(0, exe.rfind('/'));
}

// Seconds on the monotonic clock, which setting the wall clock does not move. Only differences
// between two calls mean anything.
double now()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Deletes the last board and has mkboard lay a new one at the same path, so nothing a former run
// left behind reaches the next. The path is fixed, so two runs under the same TMPDIR must not
// overlap. An empty string means that the shell command failed.
std::string freshBoard()
{
    const char* tmp = getenv("TMPDIR");
    const std::string dir = std::string(tmp != nullptr ? tmp : "/tmp") + "/keyapp_bench_board";
    const std::string cmd = "rm -rf '" + dir + "' && '" + binDir() + "/mkboard' '" + dir + "' > /dev/null";
    if (system(cmd.c_str()) != 0) {
        return std::string();
    }
    return dir;
}

// Reads until the end instead of asking for a size, which also suits /proc files, whose reported
// size is 0. A file that cannot be opened gives an empty string, so callers can poll a log before
// it exists.
std::string readFile(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Forks and executes one of the programs beside the benchmark with KEY_ROOT pointing at the board.
// A null log removes KEY_LOG, so a value from the caller's shell does not leak in; the script
// counts for mcusim only. The caller owns the returned pid and has to reap it, with stop() or
// waitpid().
pid_t spawn(const std::string& board, const std::string& program, const char* log, const char* script = nullptr)
{
    const pid_t pid = fork();
    if (pid == 0) {
        setenv("KEY_ROOT", board.c_str(), 1);
        // DirectFB reads extra options from DFBARGS; the caller's own must not change what is
        // measured.
        unsetenv("DFBARGS");
        if (log != nullptr) {
            setenv("KEY_LOG", log, 1);
            setenv("KEY_LOG_LEVEL", "debug,threadHandler=info", 1);
        } else {
            unsetenv("KEY_LOG");
        }
        freopen("/dev/null", "w", stderr);
        freopen("/dev/null", "w", stdout);
        if (program == "mcusim" && script != nullptr) {
            execl((binDir() + "/mcusim").c_str(), "mcusim", "--board", board.c_str(), "--script", script,
                  static_cast<char*>(nullptr));
        } else if (program == "mcusim") {
            execl((binDir() + "/mcusim").c_str(), "mcusim", "--board", board.c_str(), static_cast<char*>(nullptr));
        } else {
            execl((binDir() + "/" + program).c_str(), program.c_str(), static_cast<char*>(nullptr));
        }
        // Reached only when execl failed. _exit leaves the parent's exit handlers and buffered
        // output alone, which the forked copy would otherwise run and flush a second time.
        _exit(127);
    }
    return pid;
}

// Kills without a chance to clean up, then reaps the child so that no zombie stays. The guard
// matters because fork returns -1 on failure, and kill(-1) would signal every process the user may
// reach.
void stop(pid_t pid)
{
    if (pid > 0) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
}

// Seconds of a log line's "hh:mm:ss.mmm" stamp.
double stampOf(const std::string& log, size_t at)
{
    // The search runs backwards from the match to the start of its line; the first line has no
    // newline before it and begins at 0. The stamp stands 11 characters in: "01:02:03.500" gives
    // 3600 + 120 + 3.5 = 3723.5.
    const size_t line = log.rfind('\n', at);
    const size_t begin = line == std::string::npos ? 0 : line + 1;
    int h = 0, m = 0;
    double s = 0;
    sscanf(log.c_str() + begin + 11, "%d:%d:%lf", &h, &m, &s);
    return h * 3600.0 + m * 60.0 + s;
}

// Times keyapp from its fork until "show lockScreen" appears in its log, then takes off the pause
// between two bring-up lines, read from their stamps. With 5.0 s elapsed and stamps 3.0 s apart,
// 2.0 s is reported. The pause counter holds the last iteration's value.
void BM_KeyappStartToLockScreen(benchmark::State& state)
{
    double pause = 0;
    for (auto _ : state) {
        const std::string board = freshBoard();
        const std::string log = board + "/tmp/keyapp.log";
        const pid_t mcu = spawn(board, "mcusim", nullptr);
        // Gives the simulator a head start before keyapp looks for it; this lies outside the timed
        // span.
        usleep(200000);
        const double t0 = now();
        const pid_t key = spawn(board, "keyapp", log.c_str());
        std::string text;
        size_t shown = std::string::npos;
        // The log is read afresh about every 2 ms, which bounds how finely the start is resolved.
        // After 30 s the case gives up.
        while (shown == std::string::npos && now() - t0 < 30) {
            usleep(2000);
            text = readFile(log);
            shown = text.find("show lockScreen");
        }
        const double elapsed = now() - t0;
        stop(key);
        stop(mcu);
        if (shown == std::string::npos) {
            state.SkipWithError("keyapp did not show the lock screen");
            return;
        }
        const size_t p0 = text.find("start_lite_window_event_loop");
        const size_t p1 = text.find("onEnterRun", p0);
        pause = p0 != std::string::npos && p1 != std::string::npos ? stampOf(text, p1) - stampOf(text, p0) : 0;
        // The pause comes off only if it ended before the lock screen was shown. When "onEnterRun"
        // is missing, p1 is npos, the comparison is false and the elapsed time stands whole.
        state.SetIterationTime(elapsed - (shown > p1 ? pause : 0));
    }
    state.counters["bringup_pause_s"] = pause;
}
// Manual time keeps the laying of the board, the head start and the killing of the processes out
// of the figure.
BENCHMARK(BM_KeyappStartToLockScreen)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// Here the program ends by itself, so the time runs from the fork to its exit and includes its
// shutdown. A non-zero exit, 127 for a failed exec among them, skips the case.
void BM_FloorToolkitOneWindow(benchmark::State& state)
{
    for (auto _ : state) {
        const std::string board = freshBoard();
        const double t0 = now();
        const pid_t p = spawn(board, "toolkit_floor", nullptr);
        int status = 0;
        waitpid(p, &status, 0);
        state.SetIterationTime(now() - t0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("the floor program failed");
            return;
        }
    }
}
BENCHMARK(BM_FloorToolkitOneWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// A process's resident and proportional set, in MB, from its smaps roll-up.
struct Memory {
    double rss = 0;
    double pss = 0;
};

// Picks two lines out of smaps_rollup and turns kB into MB, so 20480 kB becomes 20. The colon in
// the pattern keeps lines such as "Pss_Anon:" from matching. A process that is gone gives zeros.
Memory memoryOf(pid_t pid)
{
    std::istringstream in(readFile("/proc/" + std::to_string(pid) + "/smaps_rollup"));
    Memory m;
    std::string line;
    while (std::getline(in, line)) {
        double kb = 0;
        if (sscanf(line.c_str(), "Rss: %lf kB", &kb) == 1) {
            m.rss = kb / 1024;
        } else if (sscanf(line.c_str(), "Pss: %lf kB", &kb) == 1) {
            m.pss = kb / 1024;
        }
    }
    return m;
}

// Unlocks to the first main page ("Hero1") and swipes on to the last
// ("Hero5"), each swipe made again until the page it leads to has dumped
// its content; false when a page was not reached.
bool visitEveryMainPage(const keytest::KeyappProcess& key, const std::string& board)
{
    size_t unlocked = std::string::npos;
    for (int attempt = 0; attempt < 5 && unlocked == std::string::npos; ++attempt) {
        // The log's length is taken before the drag, so only lines written after it can count as
        // its effect.
        const size_t from = key.log().size();
        if (key.input("drag 120 250 120 100") != 0) {
            return false;
        }
        unlocked = key.waitLog("Dismiss LockScreen", from, 5000);
    }
    if (unlocked == std::string::npos ||
        keytest::page::waitDump(board, "Hero1", unlocked, 15000) == std::string::npos) {
        return false;
    }
    // Each page gets up to three swipes with 15 s apiece, and the search again starts at the log's
    // end before the swipe, so a page's older dump is not taken for a new one.
    for (int page = 2; page <= 5; ++page) {
        const std::string tag = "Hero" + std::to_string(page);
        bool shown = false;
        for (int attempt = 0; attempt < 3 && !shown; ++attempt) {
            const size_t from = key.log().size();
            if (key.input("drag 200 160 40 160") != 0) {
                return false;
            }
            shown = keytest::page::waitDump(board, tag, from, 15000) != std::string::npos;
        }
        if (!shown) {
            return false;
        }
    }
    return true;
}

// keyapp's memory six seconds after its start, on the lock screen before the
// inactivity time-out, and once every main page was shown, beside the demo
// vehicle of the run script (remote parking fitted: five main pages).
void BM_KeyappMemory(benchmark::State& state)
{
    setenv("KEY_TEST_BIN_DIR", binDir().c_str(), 1);
    Memory bringUp;
    Memory pages;
    for (auto _ : state) {
        const std::string board = freshBoard();
        const pid_t mcu = spawn(board, "mcusim", nullptr, KEY_DEMO_SCRIPT);
        usleep(200000);
        const double start = now();
        keytest::KeyappProcess key(board);
        if (key.waitLog("show lockScreen", 0, 30000) == std::string::npos) {
            stop(mcu);
            state.SkipWithError("keyapp did not show the lock screen");
            return;
        }
        // The wait above may already have used more than six seconds; the clamp keeps a negative
        // number from being converted to the unsigned useconds_t. A lock screen after 2.5 s leaves
        // 3.5 s to sleep.
        usleep(static_cast<useconds_t>(std::max(0.0, start + 6 - now()) * 1e6));
        bringUp = memoryOf(key.pid());
        const bool visited = visitEveryMainPage(key, board);
        pages = memoryOf(key.pid());
        key.terminate();
        stop(mcu);
        if (!visited) {
            state.SkipWithError("keyapp did not show every main page");
            return;
        }
    }
    state.counters["rss_bringup_MB"] = bringUp.rss;
    state.counters["pss_bringup_MB"] = bringUp.pss;
    state.counters["rss_pages_MB"] = pages.rss;
    state.counters["pss_pages_MB"] = pages.pss;
}
// The figures are the counters; the time is the whole run's.
BENCHMARK(BM_KeyappMemory)->Unit(benchmark::kSecond)->Iterations(1);

// Forks by hand instead of through spawn(), which sends stdout to /dev/null: the child's stdout is
// needed here, as the word "shown" on it tells that the window is up. With --stay the program is
// measured while alive and then killed.
void BM_FloorToolkitOneWindowMemory(benchmark::State& state)
{
    Memory floor;
    for (auto _ : state) {
        const std::string board = freshBoard();
        int out[2];
        if (pipe(out) != 0) {
            state.SkipWithError("no pipe");
            return;
        }
        const pid_t pid = fork();
        if (pid == 0) {
            dup2(out[1], STDOUT_FILENO);
            freopen("/dev/null", "w", stderr);
            close(out[0]);
            close(out[1]);
            setenv("KEY_ROOT", board.c_str(), 1);
            unsetenv("DFBARGS");
            execl((binDir() + "/toolkit_floor").c_str(), "toolkit_floor", "--stay", static_cast<char*>(nullptr));
            _exit(127);
        }
        // The parent must drop its write end, or the read below would never see end of file if the
        // child died without writing.
        close(out[1]);
        char word[16] = {};
        const ssize_t n = read(out[0], word, sizeof word - 1);
        close(out[0]);
        usleep(500000);
        floor = memoryOf(pid);
        stop(pid);
        if (n <= 0 || strncmp(word, "shown", 5) != 0) {
            state.SkipWithError("the floor program failed");
            return;
        }
    }
    state.counters["rss_MB"] = floor.rss;
    state.counters["pss_MB"] = floor.pss;
}
BENCHMARK(BM_FloorToolkitOneWindowMemory)->Unit(benchmark::kSecond)->Iterations(1);

// User plus system time the process has used so far, from /proc/pid/stat, in seconds: 30 + 20
// ticks at 100 per second give 0.5. A process that is gone gives 0.
double processCpuSeconds(pid_t pid)
{
    std::string stat = readFile("/proc/" + std::to_string(pid) + "/stat");
    // The second field is the program's name in parentheses and may itself hold spaces or
    // brackets, so counting starts after the last one. What follows is field 3, hence the loop's
    // first index; 14 and 15 are utime and stime.
    const size_t close = stat.rfind(')');
    if (close == std::string::npos) {
        return 0;
    }
    std::istringstream in(stat.substr(close + 2));
    std::string field;
    unsigned long utime = 0, stime = 0;
    for (int i = 3; i <= 15 && in >> field; ++i) {
        if (i == 14) {
            utime = std::stoul(field);
        } else if (i == 15) {
            stime = std::stoul(field);
        }
    }
    return static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// Idle on the lock screen: after the bring-up, before the 15 s inactivity
// time-out suspends the key.
void BM_KeyappIdleCpuPerSecond(benchmark::State& state)
{
    for (auto _ : state) {
        const std::string board = freshBoard();
        const pid_t mcu = spawn(board, "mcusim", nullptr);
        usleep(200000);
        // No log is asked for, so writing one adds nothing to the idle figure.
        const pid_t key = spawn(board, "keyapp", nullptr);
        sleep(6);
        const double c0 = processCpuSeconds(key);
        const double t0 = now();
        sleep(5);
        const double cpu = processCpuSeconds(key) - c0;
        const double wall = now() - t0;
        stop(key);
        stop(mcu);
        // Processor seconds per wall second are handed over as the iteration's time: 0.05 s used
        // in 5 s is 0.01, shown as 10 ms.
        state.SetIterationTime(cpu / wall);
    }
}
BENCHMARK(BM_KeyappIdleCpuPerSecond)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

// A plug-in hybrid on the lock screen: first plugged out (no ring), then
// charging with the active ring running, in one run. Both windows lie before
// the 15 s inactivity time-out suspends the key.
constexpr const char* kHybridScript =
    "on 0x85 reply 0x8A 1 00 05\n"
    "wait 1500\n"
    "frame 0x8A 1 00 05\n"
    "wait 200\n"
    "frame 0x95 1 00 00 02 04\n"
    "wait 200\n"
    "frame 0x25 1 00 09 00 4B 00 00 00 00\n"
    "wait 200\n"
    "frame 0x11 1 00 00 00 00 00 FF FF A0\n"
    "wait 7400\n"
    "frame 0x11 1 12 00 00 00 00 00 5A A0\n";

// Measures two windows of one keyapp run, both placed by seconds since its start. Logging is on in
// both, as the log has to prove that the ring ran, so its cost is part of both figures.
void BM_KeyappLockScreenRingCpuPerSecond(benchmark::State& state)
{
    for (auto _ : state) {
        const std::string board = freshBoard();
        const std::string script = board + "/tmp/hybrid.mcu";
        // The temporary stream closes at the end of this statement, so the script is complete on
        // disk before mcusim starts.
        std::ofstream(script) << kHybridScript;
        const std::string log = board + "/tmp/keyapp.log";
        const pid_t mcu = spawn(board, "mcusim", nullptr, script.c_str());
        usleep(200000);
        const double start = now();
        const pid_t key = spawn(board, "keyapp", log.c_str());
        // Sleeps until the window opens, then samples at both ends. The opening moment must still
        // lie ahead, so windows are to be called in order and without overlap.
        auto cpuPerSecond = [&](double from, double to) {
            usleep(static_cast<useconds_t>((start + from - now()) * 1e6));
            const double c0 = processCpuSeconds(key);
            const double t0 = now();
            usleep(static_cast<useconds_t>((to - from) * 1e6));
            return (processCpuSeconds(key) - c0) / (now() - t0);
        };
        const double idle = cpuPerSecond(5.0, 9.0);
        // The script's waits add up to 9.5 s, which puts its last frame between the idle window's
        // end at 9 s and this start at 11 s. Changing a wait means moving the windows too.
        const double ring = cpuPerSecond(11.0, 14.5);
        stop(key);
        stop(mcu);
        if (readFile(log).find("lockScreen: chargingAnimation:active") == std::string::npos) {
            state.SkipWithError("the lock screen did not show the active ring");
            return;
        }
        state.counters["idle_cpu_per_s"] = idle;
        state.counters["ring_cpu_per_s"] = ring;
        state.SetIterationTime(ring);
    }
}
BENCHMARK(BM_KeyappLockScreenRingCpuPerSecond)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

// Does no work, so what is charged is the runner's own waking and calling.
void* emptyCycle(void*)
{
    return nullptr;
}

// The floor: the thread runner alone with the UI's 100 us and the lifecycle's
// 10 ms cycle, calling empty functions.
void BM_FloorThreadRunnerIdleCpuPerSecond(benchmark::State& state)
{
    initThreadHandlerSystem();
    for (auto _ : state) {
        const unsigned long ui = start_thread(emptyCycle, nullptr, 2, 100);
        const unsigned long life = start_thread(emptyCycle, nullptr, 10, 10000);
        rusage r0{};
        // RUSAGE_SELF sums all threads of this process, the runner's included; the benchmark's own
        // thread sleeps meanwhile. Both readings lie between starting and stopping the threads, so
        // neither is counted.
        getrusage(RUSAGE_SELF, &r0);
        const double t0 = now();
        sleep(5);
        rusage r1{};
        getrusage(RUSAGE_SELF, &r1);
        const double wall = now() - t0;
        stop_thread_blocking(ui);
        stop_thread_blocking(life);
        auto secs = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec * 1e-6; };
        const double cpu =
            secs(r1.ru_utime) - secs(r0.ru_utime) + secs(r1.ru_stime) - secs(r0.ru_stime);
        state.SetIterationTime(cpu / wall);
    }
}
BENCHMARK(BM_FloorThreadRunnerIdleCpuPerSecond)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
