// Lays a fresh simulated board under a folder: the device's folder tree, the
// sysfs attributes and device nodes the programs touch, and the stand-in
// scripts of the platform's tools (see docs/board.md).
#pragma once

#include <stddef.h>

#include <string>

namespace simboard {

// Builds the board under dir (created when missing). Returns 0 or an errno.
int build(const std::string& dir);

// Small helpers for the board's layers. rel is an absolute device path such
// as "/sys/zol/self_reset"; parent folders are created. Return 0 or an errno.
int makeDir(const std::string& dir, const std::string& rel);
int writeFile(const std::string& dir, const std::string& rel, const std::string& content,
              unsigned mode = 0644);
// A file of size bytes that reads as zeros until written (sparse on disk).
int makeSizedFile(const std::string& dir, const std::string& rel, long long size);
int makeFifo(const std::string& dir, const std::string& rel);
int makeSymlink(const std::string& dir, const std::string& rel, const std::string& target);

// A file a layer lays, with what it reads as.
struct BoardFile {
    const char* path;
    const char* content;
};
// Writes every file of a layer's table. Returns 0 or the first errno.
int writeFiles(const std::string& dir, const BoardFile* files, size_t count);
// The same, leaving a file that another area of the board laid already as
// it is: the first one laid stays.
int writeMissingFiles(const std::string& dir, const BoardFile* files, size_t count);
template <size_t N>
int writeFiles(const std::string& dir, const BoardFile (&files)[N])
{
    return writeFiles(dir, files, N);
}
template <size_t N>
int writeMissingFiles(const std::string& dir, const BoardFile (&files)[N])
{
    return writeMissingFiles(dir, files, N);
}

// A stand-in for a platform tool: a shell script at rel that appends
// "<name> <arguments>" to /var/log/commands.log and then runs body.
int writeStandIn(const std::string& dir, const std::string& rel, const std::string& body);

}  // namespace simboard
