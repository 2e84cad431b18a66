/*
 * Gives blocking reads and writes, and a way to cancel them, on a path that is either a device
 * node or the socket of a simulated MCU. Device calls go straight to the kernel. On the socket a
 * transfer polls the connection together with an eventfd, and a generation counter tells a cancel
 * meant for it from an older one. A lost connection is dropped and rebuilt under the connect mutex
 * while the transfer goes on blocking. Errors come back as errno values.
 */
#include "spidev_node.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <string.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace os_api {

namespace {

// While the simulated MCU is away, a transfer keeps blocking as on the
// device, and the node looks for the MCU again at this pace.
constexpr int kReconnectPeriodMs = 20;

int connectSeqpacket(const std::string& path, int& fdOut)
{
    struct sockaddr_un addr;
    memset(&addr, 0, sizeof addr);
    addr.sun_family = AF_UNIX;
    // A path as long as the field is refused as well, since the terminating zero has to fit.
    if (path.size() >= sizeof addr.sun_path) {
        return ENAMETOOLONG;
    }
    memcpy(addr.sun_path, path.c_str(), path.size() + 1);
    // Non-blocking: a restarting MCU whose listening queue is full must not
    // hold the connect (and the reader, under the connect lock) past the
    // reconnect pace; every transfer on the node polls first anyway.
    const int fd = socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) {
        return errno;
    }
    if (connect(fd, reinterpret_cast<const struct sockaddr*>(&addr), sizeof addr) != 0) {
        const int e = errno;
        ::close(fd);
        return e;
    }
    // Set on success only; the caller then owns the descriptor.
    fdOut = fd;
    return 0;
}

}  // namespace

SpiDeviceNode::SpiDeviceNode() : _fd(-1), _simulated(false), _cancelFd(-1), _cancelGeneration(0)
{
    pthread_mutex_init(&_connectMutex, nullptr);
}

SpiDeviceNode::~SpiDeviceNode()
{
    close();
    pthread_mutex_destroy(&_connectMutex);
}

int SpiDeviceNode::open(const std::string& path)
{
    close();
    _path = path;
    struct stat st;
    if (stat(path.c_str(), &st) == 0 && S_ISSOCK(st.st_mode)) {
        _cancelFd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
        if (_cancelFd < 0) {
            return errno;
        }
        int fd = -1;
        const int rc = connectSeqpacket(path, fd);
        // Opening fails if the MCU is not there yet; only a connection lost later is rebuilt
        // quietly.
        if (rc != 0) {
            ::close(_cancelFd);
            _cancelFd = -1;
            return rc;
        }
        _simulated = true;
        _fd.store(fd);
        return 0;
    }
    const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) {
        return errno;
    }
    _simulated = false;
    _fd.store(fd);
    return 0;
}

// Must not run alongside a transfer: the event descriptor and the mode flag change outside the
// connect mutex.
void SpiDeviceNode::close()
{
    const int fd = _fd.exchange(-1);
    if (fd >= 0) {
        ::close(fd);
    }
    if (_cancelFd >= 0) {
        ::close(_cancelFd);
        _cancelFd = -1;
    }
    _simulated = false;
}

int SpiDeviceNode::reconnect()
{
    pthread_mutex_lock(&_connectMutex);
    int rc = 0;
    // Looked up again under the mutex, because a reader and a writer may both want to reconnect
    // and the second must not open another socket.
    if (_fd.load() < 0) {
        int fd = -1;
        rc = connectSeqpacket(_path, fd);
        if (rc == 0) {
            _fd.store(fd);
        }
    }
    pthread_mutex_unlock(&_connectMutex);
    return rc;
}

int SpiDeviceNode::waitSimulated(short events, unsigned generation)
{
    for (;;) {
        const int fd = _fd.load();
        struct pollfd fds[2];
        fds[0].fd = _cancelFd;
        fds[0].events = POLLIN;
        fds[0].revents = 0;
        fds[1].fd = fd;
        fds[1].events = events;
        fds[1].revents = 0;
        const nfds_t count = fd >= 0 ? 2 : 1;
        // With a connection the poll has no time limit. Without one only the eventfd is polled,
        // and the 20 ms timeout sets the pace of the reconnect attempts.
        const int n = poll(fds, count, fd >= 0 ? -1 : kReconnectPeriodMs);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return errno;
        }
        if ((fds[0].revents & POLLIN) != 0) {
            // A transfer that began at generation 5 is cancelled once the counter reads 6. The
            // event is left unread here, so another waiting transfer can see it too, and a later
            // one drains it.
            if (_cancelGeneration.load() != generation) {
                return ECANCELED;
            }
            // A request made before this transfer began: it was meant for an
            // earlier one and must not abort this one.
            uint64_t drained = 0;
            const ssize_t r = ::read(_cancelFd, &drained, sizeof drained);
            (void)r;
            continue;
        }
        if (fd < 0) {
            reconnect();
            continue;
        }
        // After a hang-up, data still waiting is read first; ENOTCONN is returned only when POLLIN
        // is not set.
        if ((fds[1].revents & (POLLHUP | POLLERR)) != 0 && (fds[1].revents & POLLIN) == 0) {
            return ENOTCONN;
        }
        if (fds[1].revents != 0) {
            return 0;
        }
    }
}

int SpiDeviceNode::read(uint8_t* buf, unsigned size, unsigned& received)
{
    if (!_simulated) {
        const ssize_t n = ::read(_fd.load(), buf, size);
        if (n < 0) {
            return errno;
        }
        received = static_cast<unsigned>(n);
        return 0;
    }
    // Taken once, before the loop: reading it again after a reconnect would swallow a cancel that
    // came in meanwhile.
    const unsigned generation = _cancelGeneration.load();
    for (;;) {
        const int rc = waitSimulated(POLLIN, generation);
        if (rc == ECANCELED) {
            return rc;
        }
        const int fd = _fd.load();
        ssize_t n = -1;
        if (rc == 0) {
            n = recv(fd, buf, size, MSG_DONTWAIT);
            // A result of 0 counts as a closed connection, not as an empty frame, and falls
            // through to the drop below.
            if (n > 0) {
                received = static_cast<unsigned>(n);
                return 0;
            }
            if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
                continue;
            }
        }
        // The MCU closed its end: the device would simply see no transfer,
        // so the read goes on blocking until the MCU is back or it is
        // cancelled.
        dropConnection(fd);
    }
}

int SpiDeviceNode::write(const uint8_t* data, unsigned len, unsigned& written)
{
    if (!_simulated) {
        const ssize_t n = ::write(_fd.load(), data, len);
        if (n < 0) {
            return errno;
        }
        written = static_cast<unsigned>(n);
        return 0;
    }
    const unsigned generation = _cancelGeneration.load();
    for (;;) {
        const int rc = waitSimulated(POLLOUT, generation);
        if (rc == ECANCELED) {
            return rc;
        }
        const int fd = _fd.load();
        if (rc == 0) {
            // MSG_NOSIGNAL turns a write to a closed peer into an error; without it SIGPIPE would
            // by default end the process.
            const ssize_t n = send(fd, data, len, MSG_DONTWAIT | MSG_NOSIGNAL);
            if (n >= 0) {
                written = static_cast<unsigned>(n);
                return 0;
            }
            if (errno == EAGAIN || errno == EINTR) {
                continue;
            }
        }
        dropConnection(fd);
    }
}

void SpiDeviceNode::dropConnection(int fd)
{
    pthread_mutex_lock(&_connectMutex);
    // Closes only the descriptor the caller saw fail. If another thread has already replaced it,
    // the new connection stays.
    if (_fd.load() == fd && fd >= 0) {
        _fd.store(-1);
        ::close(fd);
    }
    pthread_mutex_unlock(&_connectMutex);
}

int SpiDeviceNode::cancel()
{
    // A simulated node can be between connections with no descriptor and still be cancelled, so
    // EBADF needs both conditions.
    if (_fd.load() < 0 && !_simulated) {
        return EBADF;
    }
    if (!_simulated) {
        return ioctl(_fd.load(), kCancelRequest) < 0 ? errno : 0;
    }
    // Raised before the wake-up. The other way round, a woken transfer could find its generation
    // unchanged, drain the event and go on blocking.
    _cancelGeneration.fetch_add(1);
    const uint64_t one = 1;
    return ::write(_cancelFd, &one, sizeof one) < 0 ? errno : 0;
}

}  // namespace os_api

