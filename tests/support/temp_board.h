// A fresh simulated board for one test: laid under a new temporary folder,
// made the process's KEY_ROOT for the test's life, removed afterwards.
#pragma once

#include <string>

namespace keytest {

class TempBoard {
public:
    TempBoard();
    ~TempBoard();
    TempBoard(const TempBoard&) = delete;
    TempBoard& operator=(const TempBoard&) = delete;

    const std::string& dir() const { return dir_; }
    // dir() + devicePath
    std::string path(const std::string& devicePath) const { return dir_ + devicePath; }

    std::string read(const std::string& devicePath) const;
    void write(const std::string& devicePath, const std::string& content) const;

private:
    std::string dir_;
    std::string previousRoot_;
    bool hadRoot_ = false;
};

// Folder of the project's built programs (gaugetool, mcusim, pmq, ...).
std::string binDir();

// Removes a folder tree.
void removeTree(const std::string& dir);

// The folder boards are laid in: TMPDIR when set, else /tmp.
std::string tempBase();

}  // namespace keytest
