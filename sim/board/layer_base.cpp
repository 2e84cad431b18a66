#include "board.h"
#include "board_layers.h"

namespace simboard {

namespace {

constexpr const char* kFolders[] = {
    "/bin", "/sbin", "/usr/bin", "/usr/sbin", "/dev", "/dev/input", "/etc", "/factory", "/fwtmp", "/last_log",
    "/proc", "/sys", "/sys/zol", "/sys/power", "/tmp", "/usr/local/share", "/var/lib", "/var/log",
    "/var/screens",
};

struct Content {
    const char* path;
    const char* text;
};

constexpr BoardFile kFiles[] = {
    {"/var/lib/clock-offset", "0\n"},
    {"/var/log/board-actions", ""},
    {"/var/log/commands.log", ""},
    {"/dev/watchdog", ""},
    // The RTC's offset from the host's clock, in seconds.
    {"/dev/rtc0", "0\n"},
    {"/sys/zol/self_reset", "0\n"},
    {"/sys/power/state", ""},
    // The boot loader's environment as a fresh device leaves the factory.
    {"/var/lib/fw_env", "is_runin=0\nis_hltemp_enable=0\nis_penetration_protect=0\nmemory_test_result=success\n"},
};

// Tools that only need to record their call and succeed.
constexpr const char* kPlainTools[] = {
    "/sbin/modprobe",
    "/sbin/rmmod",
    "/bin/mount",
    "/bin/umount",
    "/bin/memtester",
    "/bin/software_update.sh",
    "/bin/dfi_update_w618",
    "/usr/bin/nfc_version_PN65O_i2c.sh",
    "/usr/bin/nfc_version_PN65O_uart.sh",
    "/usr/bin/nfc_cardmode_PN65O_i2c.sh",
    "/usr/bin/nfc_cardmode_PN65O_uart.sh",
};

// Tools that answer or act on the board. Each body runs after the stand-in
// has recorded its call.
constexpr Content kActingTools[] = {
    {"/usr/sbin/fw_printenv", R"SH(env="$KEY_ROOT/var/lib/fw_env"
only_value=0
if [ "$1" = "-n" ]; then only_value=1; shift; fi
if [ $# -eq 0 ]; then cat "$env" 2>/dev/null; exit 0; fi
rc=0
for name in "$@"; do
  found=
  while IFS= read -r line; do
    case "$line" in "$name="*) found=$line; break ;; esac
  done < "$env"
  if [ -z "$found" ]; then echo "## Error: \"$name\" not defined" >&2; rc=1; continue; fi
  if [ $only_value = 1 ]; then printf '%s\n' "${found#*=}"; else printf '%s\n' "$found"; fi
done
exit $rc
)SH"},
    // No value deletes the variable; several words make one value.
    {"/usr/sbin/fw_setenv", R"SH(env="$KEY_ROOT/var/lib/fw_env"
[ $# -ge 1 ] || { echo "Usage: fw_setenv name [value]" >&2; exit 1; }
name=$1; shift
{
  if [ -f "$env" ]; then
    while IFS= read -r line; do
      case "$line" in "$name="*) ;; *) printf '%s\n' "$line" ;; esac
    done < "$env"
  fi
  if [ $# -gt 0 ]; then printf '%s=%s\n' "$name" "$*"; fi
} > "$env.$$" && mv "$env.$$" "$env"
)SH"},
    // The board clock is the host's plus clock-offset; the RTC is the host's
    // plus the offset in /dev/rtc0.
    {"/sbin/hwclock", R"SH(clock="$KEY_ROOT/var/lib/clock-offset"
rtc="$KEY_ROOT/dev/rtc0"
case "$1" in
  -w|--systohc) cat "$clock" > "$rtc.$$" && mv "$rtc.$$" "$rtc" ;;
  -s|--hctosys)
    cat "$rtc" > "$clock.$$" && mv "$clock.$$" "$clock" || exit 1
    echo "settimeofday $(( $(date +%s) + $(cat "$clock") ))" >> "$KEY_ROOT/var/log/board-actions" ;;
  *) date -u -d "@$(( $(date +%s) + $(cat "$rtc") ))" ;;
esac
)SH"},
    // The device's shell knows "source"; here it runs the script it is given
    // (a path already under the board) and answers with its status.
    {"/bin/source", R"SH([ $# -ge 1 ] || exit 1
script=$1; shift
sh "$script" "$@"
)SH"},
    {"/bin/mcu_update", R"SH(case "$1" in
  4) echo "01.02.03" ;;
  6) echo "BL01.00" ;;
esac
exit 0
)SH"},
};

// A restart ends every program of this board, and only of this board,
// whichever way its folder was spelled ("/b" or "/b/"). The MCU and the fuel
// gauge are chips of their own that keep running while the key restarts, so
// their simulators are left serving.
constexpr const char* kRestartBody = R"SH(root=${KEY_ROOT%/}
[ -n "$root" ] || exit 1
for f in $(grep -lzxF -e "KEY_ROOT=$root" -e "KEY_ROOT=$root/" /proc/[0-9]*/environ 2>/dev/null); do
  pid=${f#/proc/}; pid=${pid%/environ}
  [ "$pid" = "$$" ] && continue
  case "$(cat "/proc/$pid/comm" 2>/dev/null)" in mcusim|gaugesim) continue ;; esac
  kill -KILL "$pid" 2>/dev/null
done
exit 0
)SH";

constexpr const char* kRestartTools[] = {"/sbin/reboot", "/sbin/halt", "/sbin/poweroff"};

// Bare names are found through the board's sbin and bin; host tools that
// the product names by their full path are reached through the board too.
constexpr Content kLinks[] = {
    {"/sbin/fw_printenv", "../usr/sbin/fw_printenv"},
    {"/sbin/fw_setenv", "../usr/sbin/fw_setenv"},
    {"/bin/grep", "/bin/grep"},
};

// What the factory's version report reads of the processor.
constexpr const char* kCpuInfo =
    "Processor\t: ARMv5 Processor rev 5 (v5l)\n"
    "BogoMIPS\t: 226.09\n"
    "Features\t: swp half thumb fastmult edsp java\n"
    "\n"
    "Hardware\t: Vehicle key board\n"
    "Revision\t: 0000\n";

#ifndef KEY_BOARD_PMQ
#define KEY_BOARD_PMQ ""
#endif

}  // namespace

int layBase(const std::string& dir)
{
    for (const char* f : kFolders) {
        if (int rc = makeDir(dir, f)) {
            return rc;
        }
    }
    if (int rc = writeFiles(dir, kFiles)) {
        return rc;
    }
    for (const char* t : kPlainTools) {
        if (int rc = writeStandIn(dir, t, "exit 0")) {
            return rc;
        }
    }
    for (const Content& t : kActingTools) {
        if (int rc = writeStandIn(dir, t.path, t.text)) {
            return rc;
        }
    }
    for (const char* t : kRestartTools) {
        if (int rc = writeStandIn(dir, t, kRestartBody)) {
            return rc;
        }
    }
    for (const Content& l : kLinks) {
        if (int rc = makeSymlink(dir, l.path, l.text)) {
            return rc;
        }
    }
    if (int rc = writeFile(dir, "/proc/cpuinfo", kCpuInfo)) {
        return rc;
    }
    // The run-in program starts the factory test server as "/bin/pmq &".
    const std::string pmq = KEY_BOARD_PMQ;
    return pmq.empty() ? 0 : makeSymlink(dir, "/bin/pmq", pmq);
}

}  // namespace simboard
