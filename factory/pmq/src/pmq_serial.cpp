#include "pmq_serial.h"

#include "pmq_worker_holdings.h"

#include "key_root.h"
#include "pmq_log.h"
#include "pmq_server_state.h"
#include "unique_fd.h"

#include <errno.h>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <poll.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr const char kUsbOnline[] = "/sys/class/power_supply/usb/online";
constexpr const char kUsbPort[] = "/dev/ttyGS0";
constexpr const char kUartPort[] = "/dev/ttyAM0";
// How long one read waits for data before it hands back to its caller.
constexpr int kReadWaitMs = 200;

struct SerialPort {
    UniqueFd fd;
};

std::mutex g_portMutex;
std::shared_ptr<SerialPort> g_port;

std::shared_ptr<SerialPort> currentPort()
{
    std::lock_guard<std::mutex> lock(g_portMutex);
    return g_port;
}

void replacePort(std::shared_ptr<SerialPort> port)
{
    std::shared_ptr<SerialPort> old;
    {
        std::lock_guard<std::mutex> lock(g_portMutex);
        old.swap(g_port);
        g_port = std::move(port);
        g_pmq_state.port_fd = g_port ? g_port->fd.get() : -1;
    }
    // old is released here, outside the lock; its descriptor closes once no
    // read or write holds it any more.
}

}  // namespace

char pmq_usb_online(void)
{
    const std::string path = keyroot::resolve(kUsbOnline);
    UniqueFd fd(open(path.c_str(), O_RDONLY | O_CLOEXEC));
    char text[8];
    if (!fd.valid() || read(fd.get(), text, sizeof text) < 1) {
        return '?';
    }
    return text[0];
}

int pmq_serial_open(void)
{
    const char online = pmq_usb_online();
    printf("usb_online=%c\n", online);
    fflush(stdout);
    const bool usb = online == '1';
    const char* device = usb ? kUsbPort : kUartPort;
    const std::string path = keyroot::resolve(device);
    // No controlling terminal: the station hanging up must not end the server.
    UniqueFd fd(open(path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC));
    if (!fd.valid()) {
        pmq_log("open %s failed\n", device);
        fflush(stdout);
        _exit(1);
    }
    g_pmq_state.uart_mode = usb ? 0 : 1;
    auto port = std::make_shared<SerialPort>();
    port->fd = std::move(fd);
    const int result = port->fd.get();
    replacePort(std::move(port));
    return result;
}

void pmq_serial_close(void)
{
    replacePort(nullptr);
}

bool pmq_serial_port_stale(void)
{
    const std::shared_ptr<SerialPort> port = currentPort();
    if (!port || g_pmq_state.uart_mode != 0) {
        return false;
    }
    struct stat open;
    struct stat named;
    if (fstat(port->fd.get(), &open) != 0) {
        return true;
    }
    if (stat(keyroot::resolve(kUsbPort).c_str(), &named) != 0 || named.st_dev != open.st_dev ||
        named.st_ino != open.st_ino || named.st_rdev != open.st_rdev) {
        return true;
    }
    // A new line may get the old one's device number; the old one still
    // reports its hang-up.
    struct pollfd p = {port->fd.get(), 0, 0};
    return poll(&p, 1, 0) == 1 && (p.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
}

bool pmq_serial_usb_node_present(void)
{
    return access(keyroot::resolve(kUsbPort).c_str(), R_OK | W_OK) == 0;
}

int pmq_serial_read(char* buffer, size_t size)
{
    if (buffer == nullptr) {
        errno = EINVAL;
        return -1;
    }
    if (size > PMQ_SERIAL_READ_MAX) {
        size = PMQ_SERIAL_READ_MAX;
    }
    const std::shared_ptr<SerialPort> port = currentPort();
    if (!port) {
        errno = EBADF;
        return -1;
    }
    struct pollfd p = {port->fd.get(), POLLIN, 0};
    const int ready = poll(&p, 1, kReadWaitMs);
    if (ready == 0) {
        errno = EAGAIN;
        return -1;
    }
    if (ready < 0) {
        return -1;
    }
    return static_cast<int>(read(port->fd.get(), buffer, size));
}

int pmq_serial_write_bytes(const void* data, size_t len)
{
    // A command's worker may be cancelled inside the write: its reference
    // to the port is filed with its supervisor, never left on its stack.
    if (PmqWorkerHoldings* held = pmq_worker_holdings()) {
        held->port = currentPort();
        if (!held->port) {
            errno = EBADF;
            return -1;
        }
        const int fd = static_cast<const SerialPort*>(held->port.get())->fd.get();
        const int written = static_cast<int>(write(fd, data, len));
        held->port.reset();
        return written;
    }
    const std::shared_ptr<SerialPort> port = currentPort();
    if (!port) {
        errno = EBADF;
        return -1;
    }
    return static_cast<int>(write(port->fd.get(), data, len));
}

int pmq_serial_write(const char* text)
{
    if (text == nullptr) {
        return -1;
    }
    return pmq_serial_write_bytes(text, strlen(text));
}
