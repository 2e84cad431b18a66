// A fresh simulated board of the station's own, for a station that runs
// without a test harness (a benchmark, a tool): laid in a temporary folder,
// made the process's KEY_ROOT, and removed again at the end.
#pragma once

#include <string>

namespace simstation {

class StationBoard {
public:
    StationBoard() = default;
    ~StationBoard();
    StationBoard(const StationBoard&) = delete;
    StationBoard& operator=(const StationBoard&) = delete;

    // Lays the board under a new folder in base and sets KEY_ROOT to it, so
    // that nothing this process does reaches the host. Returns 0 or an errno.
    int lay(const std::string& base = "/tmp");
    const std::string& dir() const { return dir_; }

private:
    std::string dir_;
};

}  // namespace simstation
