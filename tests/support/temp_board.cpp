#include "temp_board.h"

#include "board.h"

#include <gtest/gtest.h>

#include <ftw.h>
#include <stdio.h>
#include <sys/stat.h>

#include <fstream>
#include <sstream>
#include <stdlib.h>
#include <string.h>

namespace keytest {

std::string tempBase()
{
    const char* t = getenv("TMPDIR");
    return (t != nullptr && t[0] == '/') ? t : "/tmp";
}

TempBoard::TempBoard()
{
    std::string tmpl = tempBase() + "/keyboard.XXXXXX";
    std::vector<char> buf(tmpl.begin(), tmpl.end());
    buf.push_back('\0');
    if (mkdtemp(buf.data()) == nullptr) {
        ADD_FAILURE() << "mkdtemp failed: " << strerror(errno);
        abort();
    }
    dir_ = buf.data();
    const int rc = simboard::build(dir_);
    if (rc != 0) {
        ADD_FAILURE() << "board build failed: " << strerror(rc);
        abort();
    }
    const char* prev = getenv("KEY_ROOT");
    hadRoot_ = prev != nullptr;
    if (hadRoot_) {
        previousRoot_ = prev;
    }
    setenv("KEY_ROOT", dir_.c_str(), 1);
}

TempBoard::~TempBoard()
{
    if (hadRoot_) {
        setenv("KEY_ROOT", previousRoot_.c_str(), 1);
    }
    // Never leave a test process without a board: the test main set one.
    if (getenv("KEEP_BOARD") == nullptr) {
        removeTree(dir_);
    }
}

std::string TempBoard::read(const std::string& devicePath) const
{
    std::ifstream in(path(devicePath), std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void TempBoard::write(const std::string& devicePath, const std::string& content) const
{
    EXPECT_EQ(0, simboard::writeFile(dir_, devicePath, content));
}

std::string binDir()
{
    const char* b = getenv("KEY_TEST_BIN_DIR");
    return b != nullptr ? b : "";
}

// Removed in this process, deepest entries first, links never followed:
// a forked "rm" from a test's threads now and then never reaches its exec
// under the target's emulator.
void removeTree(const std::string& dir)
{
    if (dir.size() < 6 || dir[0] != '/') {
        return;
    }
    // An entry that cannot be removed is left; the walk goes on.
    nftw(
        dir.c_str(),
        [](const char* path, const struct stat*, int, struct FTW*) {
            remove(path);
            return 0;
        },
        16, FTW_DEPTH | FTW_PHYS);
}

}  // namespace keytest
