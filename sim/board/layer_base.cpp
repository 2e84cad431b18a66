#include "board.h"
#include "board_layers.h"

namespace simboard {

namespace {

constexpr const char* kFolders[] = {
    "/bin", "/sbin", "/dev", "/dev/input", "/etc", "/factory", "/fwtmp", "/last_log", "/proc",
    "/sys", "/sys/zol", "/sys/power", "/tmp", "/usr/local/share", "/var/lib", "/var/log",
    "/var/screens",
};

// Tools that only need to record their call and succeed.
constexpr const char* kPlainTools[] = {
    "/sbin/modprobe", "/sbin/rmmod", "/bin/mount", "/bin/umount", "/bin/source", "/bin/memtester",
};

}  // namespace

int layBase(const std::string& dir)
{
    for (const char* f : kFolders) {
        if (int rc = makeDir(dir, f)) {
            return rc;
        }
    }
    if (int rc = writeFile(dir, "/var/lib/clock-offset", "0\n")) {
        return rc;
    }
    if (int rc = writeFile(dir, "/var/log/board-actions", "")) {
        return rc;
    }
    if (int rc = writeFile(dir, "/var/log/commands.log", "")) {
        return rc;
    }
    if (int rc = writeFile(dir, "/dev/watchdog", "")) {
        return rc;
    }
    if (int rc = writeFile(dir, "/sys/zol/self_reset", "0\n")) {
        return rc;
    }
    if (int rc = writeFile(dir, "/sys/power/state", "")) {
        return rc;
    }
    for (const char* t : kPlainTools) {
        if (int rc = writeStandIn(dir, t, "exit 0")) {
            return rc;
        }
    }
    return 0;
}

}  // namespace simboard
