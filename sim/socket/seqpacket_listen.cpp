/*
 * Prepares the socket under a staging name and renames it over path as the last step. On failure,
 * whatever stood at path is untouched and fd is not set.
 */
#include "seqpacket_listen.h"

#include <errno.h>
#include <stdio.h>
#include <string.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace simsocket {

int listenSeqpacket(const std::string& path, int backlog, int& fd)
{
    // Bound and listening under a name of its own first, then moved into
    // place in one step.
    const std::string staging = path + ".new";
    struct sockaddr_un addr;
    memset(&addr, 0, sizeof addr);
    addr.sun_family = AF_UNIX;
    // The size must stay below the array's so that the terminating NUL fits as well.
    if (staging.size() >= sizeof addr.sun_path) {
        return ENAMETOOLONG;
    }
    memcpy(addr.sun_path, staging.c_str(), staging.size() + 1);
    // A leftover staging node would make bind fail with EADDRINUSE.
    unlink(staging.c_str());
    const int s = socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (s < 0) {
        return errno;
    }
    if (bind(s, reinterpret_cast<const struct sockaddr*>(&addr), sizeof addr) != 0 || listen(s, backlog) != 0 ||
        rename(staging.c_str(), path.c_str()) != 0) {
        // Saved first, because close and unlink may change errno.
        const int e = errno;
        close(s);
        unlink(staging.c_str());
        return e;
    }
    fd = s;
    return 0;
}

}  // namespace simsocket
