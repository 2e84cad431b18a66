// The one place where the key's programs meet the outside world's paths and
// the system actions that must never hit a development host.
//
// On the device KEY_ROOT is unset and every function here is a thin wrapper
// over the real thing. On a host KEY_ROOT names the folder of a simulated
// board: paths move under it, and reboot and clock changes are recorded in
// "$KEY_ROOT/var/log/board-actions" instead of being done.
#pragma once

#include <stddef.h>
#include <string>
#include <sys/time.h>
#include <time.h>

namespace keyroot {

// The board folder, or an empty string on the device. Read from the
// environment at each call, so that a test may move between boards.
const std::string& root();
bool onBoard();

// "/sys/zol/self_reset" -> "$KEY_ROOT/sys/zol/self_reset" on a board,
// unchanged on the device. Relative paths are returned as they are.
std::string resolve(const char* path);
inline std::string resolve(const std::string& path) { return resolve(path.c_str()); }

// Signal-safe variant for the crash path: writes into buf, never allocates.
// Returns buf, or nullptr when the result does not fit.
const char* resolveInto(const char* path, char* buf, size_t size);

// Rewrites the absolute paths inside a shell command line so they name the
// board's files ("/bin/pmq &" -> "$KEY_ROOT/bin/pmq &").
std::string resolveCommand(const char* command);

// Starts a shell command the way the product's system() calls do, with paths
// resolved and the board's sbin and bin first on PATH. Returns the wait status
// as system() does, or -1 when the shell could not be started.
int runCommand(const char* command);

// Like runCommand, but hands back the command's standard output (popen).
// Returns the exit status of the command, or -1.
int runCommandOutput(const char* command, std::string& output);

// reboot(2) with one of the RB_* command numbers. On a board the call is
// recorded and the process ends with status 0, as a powered-off device would.
int systemReboot(int command);

// The board's wall clock: the host's clock plus the offset kept in
// "$KEY_ROOT/var/lib/clock-offset". On the device it is the system clock.
time_t now();
int getTimeOfDay(struct timeval* tv);

// settimeofday(2). On a board the new offset is stored and the call recorded.
int setTimeOfDay(const struct timeval* tv);

// Appends one line to "$KEY_ROOT/var/log/board-actions" (no-op on the device).
void recordAction(const char* line);

}  // namespace keyroot
