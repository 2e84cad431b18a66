#include "station_board.h"

#include "board.h"

#include <errno.h>
#include <ftw.h>
#include <stdio.h>
#include <stdlib.h>
#include <vector>

namespace simstation {

namespace {

int removeEntry(const char* path, const struct stat*, int, struct FTW*)
{
    remove(path);
    return 0;
}

}  // namespace

StationBoard::~StationBoard()
{
    // The folder goes, KEY_ROOT stays: a process must never fall back to
    // the host's own paths.
    if (dir_.size() > 1 && dir_[0] == '/') {
        nftw(dir_.c_str(), removeEntry, 16, FTW_DEPTH | FTW_PHYS);
    }
}

int StationBoard::lay(const std::string& base)
{
    if (!dir_.empty()) {
        return EEXIST;
    }
    std::string tmpl = base + "/station-board.XXXXXX";
    std::vector<char> buf(tmpl.begin(), tmpl.end());
    buf.push_back('\0');
    if (mkdtemp(buf.data()) == nullptr) {
        return errno;
    }
    dir_ = buf.data();
    if (const int rc = simboard::build(dir_)) {
        return rc;
    }
    return setenv("KEY_ROOT", dir_.c_str(), 1) == 0 ? 0 : errno;
}

}  // namespace simstation
