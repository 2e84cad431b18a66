/*
 * Creates a pseudo-terminal pair, sets it raw and publishes the slave's name through a symbolic
 * link. The object owns both descriptors and the link; open first calls close, so a port can be
 * opened again, also at another path.
 */
#include "station_port.h"

#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

namespace simstation {

StationPort::~StationPort()
{
    close();
}

int StationPort::open(const std::string& linkPath)
{
    close();
    const int master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master < 0) {
        return errno;
    }
    char name[128];
    if (grantpt(master) != 0 || unlockpt(master) != 0 || ptsname_r(master, name, sizeof name) != 0) {
        const int e = errno;
        ::close(master);
        return e;
    }
    const int slave = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (slave < 0) {
        const int e = errno;
        ::close(master);
        return e;
    }
    struct termios raw;
    // Set before the link appears, so a program that opens the line through it finds it raw.
    if (tcgetattr(slave, &raw) == 0) {
        cfmakeraw(&raw);
        tcsetattr(slave, TCSANOW, &raw);
    }
    // symlink fails if the name exists, so an old link must go first.
    unlink(linkPath.c_str());
    if (symlink(name, linkPath.c_str()) != 0) {
        const int e = errno;
        ::close(slave);
        ::close(master);
        return e;
    }
    // Members are set only after every step succeeded; a failed open leaves the port closed.
    master_ = master;
    slave_ = slave;
    slaveName_ = name;
    linkPath_ = linkPath;
    return 0;
}

void StationPort::close()
{
    if (master_ >= 0) {
        ::close(master_);
        master_ = -1;
    }
    if (slave_ >= 0) {
        ::close(slave_);
        slave_ = -1;
    }
    if (!linkPath_.empty()) {
        unlink(linkPath_.c_str());
        linkPath_.clear();
    }
    slaveName_.clear();
}

}  // namespace simstation
