/*
 * Runs one thread that accepts a client, passes its packets to the model and sends back the
 * replies until the client leaves. start() opens a wake pipe and the socket before it launches
 * serve(), which hands each connection to serveClient(). Both loops wait in waitReadable(), where
 * a byte from stop() ends them.
 */
#include "gauge_server.h"

#include "seqpacket_listen.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace gaugesim {

namespace {

void closeFd(int& fd)
{
    if (fd >= 0) {
        close(fd);
    }
    fd = -1;
}

// Waits until fd is readable. Returns false when the server is told to stop.
bool waitReadable(int fd, int wakeFd)
{
    struct pollfd fds[2] = {{fd, POLLIN, 0}, {wakeFd, POLLIN, 0}};
    for (;;) {
        const int n = poll(fds, 2, -1);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        // The wake byte is never read, so it ends serveClient() and then serve() too.
        if (n < 0 || (fds[1].revents & POLLIN) != 0) {
            return false;
        }
        if (fds[0].revents != 0) {
            return true;
        }
    }
}

}  // namespace

GaugeServer::GaugeServer(GaugeModel& model) : model_(model)
{
}

GaugeServer::~GaugeServer()
{
    stop();
}

int GaugeServer::start(const std::string& path)
{
    stop();
    if (pipe2(wakeFd_, O_CLOEXEC) != 0) {
        return errno;
    }
    if (const int rc = simsocket::listenSeqpacket(path, 4, listenFd_)) {
        stop();
        return rc;
    }
    // Set only once the socket is bound, so a failed start leaves nothing to unlink.
    path_ = path;
    thread_ = std::thread([this] { serve(); });
    return 0;
}

void GaugeServer::stop()
{
    if (thread_.joinable()) {
        const char c = 'x';
        const ssize_t rc = write(wakeFd_[1], &c, 1);
        (void)rc;
        // The thread must end before its descriptors are closed. It must not call stop() itself,
        // as from the model's callback.
        thread_.join();
    }
    closeFd(listenFd_);
    closeFd(wakeFd_[0]);
    closeFd(wakeFd_[1]);
    if (!path_.empty()) {
        unlink(path_.c_str());
        path_.clear();
    }
}

void GaugeServer::serve()
{
    while (waitReadable(listenFd_, wakeFd_[0])) {
        const int fd = accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) {
            continue;
        }
        serveClient(fd);
        close(fd);
    }
}

void GaugeServer::serveClient(int fd)
{
    uint8_t request[64];
    uint8_t reply[8];
    while (waitReadable(fd, wakeFd_[0])) {
        const ssize_t n = recv(fd, request, sizeof request, 0);
        if (n <= 0) {
            if (n < 0 && errno == EINTR) {
                continue;
            }
            return;
        }
        // A packet cut to 64 bytes is still refused with EINVAL, as the longest valid one has 6.
        const size_t len = model_.handle(request, static_cast<size_t>(n), reply, sizeof reply);
        if (len == 0 || send(fd, reply, len, MSG_NOSIGNAL) != static_cast<ssize_t>(len)) {
            return;
        }
    }
}

}  // namespace gaugesim
