// A scratch folder as the board of a fuzz target, so that nothing a target
// runs can reach the host's own paths; its log file is /dev/null.
#pragma once

#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

namespace fuzzin {

// The board is removed when the target exits.
inline void layScratchBoard(const char* logPath)
{
    static char folder[] = "/tmp/keyfuzz.XXXXXX";
    static std::string log;
    if (mkdtemp(folder) == nullptr) {
        perror("mkdtemp");
        abort();
    }
    const std::string root = folder;
    mkdir((root + "/tmp").c_str(), 0755);
    log = logPath != nullptr ? root + logPath : std::string();
    if (!log.empty() && symlink("/dev/null", log.c_str()) != 0) {
        perror("symlink");
        abort();
    }
    setenv("KEY_ROOT", folder, 1);
    atexit([] {
        if (!log.empty()) {
            unlink(log.c_str());
        }
        rmdir((std::string(folder) + "/tmp").c_str());
        rmdir(folder);
    });
}

}  // namespace fuzzin
