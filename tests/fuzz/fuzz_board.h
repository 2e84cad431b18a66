// A scratch folder as the board of a fuzz target, so that nothing a target
// runs can reach the host's own paths; its log file is /dev/null.
#pragma once

#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

namespace fuzzin {

inline void layScratchBoard(const char* logPath)
{
    char folder[] = "/tmp/keyfuzz.XXXXXX";
    if (mkdtemp(folder) == nullptr) {
        perror("mkdtemp");
        abort();
    }
    const std::string root = folder;
    mkdir((root + "/tmp").c_str(), 0755);
    if (logPath != nullptr && symlink("/dev/null", (root + logPath).c_str()) != 0) {
        perror("symlink");
        abort();
    }
    setenv("KEY_ROOT", folder, 1);
}

}  // namespace fuzzin
