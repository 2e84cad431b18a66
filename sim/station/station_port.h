// The station's end of the serial line: a pseudo-terminal whose slave is
// linked where the key's port would be ("/dev/ttyGS0" or "/dev/ttyAM0" under
// the board's root). The line is raw: the bytes the key writes arrive as they
// are, with no echo and no line editing.
#pragma once

#include <string>

namespace simstation {

class StationPort {
public:
    StationPort() = default;
    ~StationPort();
    StationPort(const StationPort&) = delete;
    StationPort& operator=(const StationPort&) = delete;

    // Creates a fresh pseudo-terminal and points linkPath at its slave.
    // Returns 0 or an errno.
    int open(const std::string& linkPath);
    // Closes the master (the key's side hangs up) and removes the link.
    void close();
    bool isOpen() const { return master_ >= 0; }

    int master() const { return master_; }
    const std::string& slaveName() const { return slaveName_; }

private:
    int master_ = -1;
    // Kept open so that the line stays up while the key re-opens its end.
    int slave_ = -1;
    std::string slaveName_;
    std::string linkPath_;
};

}  // namespace simstation
