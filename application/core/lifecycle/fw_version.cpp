/*
 * Reads three version files through one helper, which differs per file only in path, log text and
 * fallback.
 */
#include "fw_version.h"

#include "key_root.h"
#include "logging.h"

#include <stdio.h>
#include <string.h>

namespace {

// failureLog is used as a format string with the path as its only argument, so it needs exactly
// one %s.
struct VersionFile {
    const char* path;
    const char* failureLog;
    const char* fallback;
};

constexpr VersionFile kKeyVersion{"/etc/fw_version", "could not read iMx fw version from file: %s",
                                  "Unknown Version"};
constexpr VersionFile kNewKeyVersion{"/fwtmp/newzolfw_ver", "could not read new iMx fw version from file: %s",
                                     "Unknown Version"};
constexpr VersionFile kMcuVersion{"/factory/mcu", "could not read mcu fw version from file: %s", "-"};

void readVersion(const VersionFile& file, char* buf)
{
    FILE* in = fopen(keyroot::resolve(file.path).c_str(), "r");
    if (in == nullptr) {
        log_error(LOG_MODULE_LIFECYCLE_MANAGER, file.failureLog, file.path);
        // This copy has no bound: a fallback must fit the callers' 20 bytes, and "Unknown Version"
        // takes 16 with its terminator.
        strcpy(buf, file.fallback);
        return;
    }
    // The width keeps a long word inside the callers' 20 bytes; a file
    // without a word leaves no old bytes behind.
    buf[0] = '\0';
    // Leading white space is skipped and reading stops at the next, so "1.2 beta" yields "1.2".
    if (fscanf(in, "%19s", buf) != 1) {
        buf[0] = '\0';
    }
    fclose(in);
}

}  // namespace

void getFwVersion(char* buf)
{
    readVersion(kKeyVersion, buf);
}

void getNewFwVersion(char* buf)
{
    readVersion(kNewKeyVersion, buf);
}

void getMcuFwVersion(char* buf)
{
    readVersion(kMcuVersion, buf);
}
