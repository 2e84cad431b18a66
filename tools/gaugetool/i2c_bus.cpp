#include "i2c_bus.h"

#include "key_root.h"

#include <errno.h>
#include <fcntl.h>
#include <linux/i2c-dev.h>
#include <linux/i2c.h>
#include <string.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

// One variant of the bus: how an address is selected and how one SMBus
// transfer of `length` bytes (1 byte data, 2 word data) is carried.
struct I2cBus::Variant {
    int (*select)(int fd, uint8_t address, bool force);
    int (*transfer)(int fd, uint8_t address, bool read, uint8_t command, uint8_t length, uint16_t* data);
};

namespace {

// ---- Linux i2c-dev ----

int devSelect(int fd, uint8_t address, bool force)
{
    return ioctl(fd, force ? I2C_SLAVE_FORCE : I2C_SLAVE, static_cast<unsigned long>(address)) < 0 ? errno : 0;
}

int devTransfer(int fd, uint8_t, bool read, uint8_t command, uint8_t length, uint16_t* data)
{
    union i2c_smbus_data d;
    memset(&d, 0, sizeof d);
    if (length == 1) {
        d.byte = static_cast<uint8_t>(*data);
    } else {
        d.word = *data;
    }
    struct i2c_smbus_ioctl_data args;
    args.read_write = read ? I2C_SMBUS_READ : I2C_SMBUS_WRITE;
    args.command = command;
    args.size = length == 1 ? I2C_SMBUS_BYTE_DATA : I2C_SMBUS_WORD_DATA;
    args.data = &d;
    if (ioctl(fd, I2C_SMBUS, &args) < 0) {
        return -1;
    }
    if (read) {
        *data = length == 1 ? d.byte : d.word;
    }
    return 0;
}

constexpr I2cBus::Variant kDeviceBus = {devSelect, devTransfer};

// ---- Simulated bus: one request packet and one reply packet a transfer ----
// request: op ('s', 'r', 'w'), address, command (for 's': 1 forced, 0 not),
//          length n (0 for 's'), n data bytes of a write, low byte first
// reply:   status (0 or the driver's errno), n data bytes of a read

constexpr uint8_t kOpSelect = 's';
constexpr uint8_t kOpRead = 'r';
constexpr uint8_t kOpWrite = 'w';
constexpr size_t kHeader = 4;

// Sends one request and takes its reply. Returns 0 with the read bytes in
// `in`, or an errno value (the simulator's status, or EIO for a broken link).
int exchange(int fd, const uint8_t* req, size_t reqLen, uint8_t* in, size_t inLen)
{
    const ssize_t sent = send(fd, req, reqLen, MSG_NOSIGNAL);
    if (sent != static_cast<ssize_t>(reqLen)) {
        return EIO;
    }
    uint8_t reply[1 + 2];
    ssize_t got;
    do {
        got = recv(fd, reply, sizeof reply, 0);
    } while (got < 0 && errno == EINTR);
    if (got < 1) {
        return EIO;
    }
    if (reply[0] != 0) {
        return reply[0];
    }
    if (static_cast<size_t>(got) != 1 + inLen) {
        return EIO;
    }
    if (inLen > 0) {
        memcpy(in, reply + 1, inLen);
    }
    return 0;
}

int simSelect(int fd, uint8_t address, bool force)
{
    const uint8_t req[kHeader] = {kOpSelect, address, static_cast<uint8_t>(force ? 1 : 0), 0};
    return exchange(fd, req, sizeof req, nullptr, 0);
}

int simTransfer(int fd, uint8_t address, bool read, uint8_t command, uint8_t length, uint16_t* data)
{
    uint8_t req[kHeader + 2] = {read ? kOpRead : kOpWrite, address, command, length, 0, 0};
    size_t reqLen = kHeader;
    if (!read) {
        req[4] = static_cast<uint8_t>(*data & 0xFF);
        req[5] = static_cast<uint8_t>(*data >> 8);
        reqLen += length;
    }
    uint8_t in[2] = {0, 0};
    const int rc = exchange(fd, req, reqLen, in, read ? length : 0);
    if (rc != 0) {
        errno = rc;
        return -1;
    }
    if (read) {
        *data = static_cast<uint16_t>(in[0] | (length == 2 ? in[1] << 8 : 0));
    }
    return 0;
}

constexpr I2cBus::Variant kSimulatedBus = {simSelect, simTransfer};

int connectSimulated(const char* path)
{
    const int fd = socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return -1;
    }
    struct sockaddr_un sa;
    memset(&sa, 0, sizeof sa);
    sa.sun_family = AF_UNIX;
    if (strlen(path) >= sizeof sa.sun_path) {
        ::close(fd);
        errno = ENAMETOOLONG;
        return -1;
    }
    strcpy(sa.sun_path, path);
    if (connect(fd, reinterpret_cast<struct sockaddr*>(&sa), sizeof sa) != 0) {
        const int e = errno;
        ::close(fd);
        errno = e;
        return -1;
    }
    // A stalled simulator must not hang the tool for ever; a real transfer
    // times out in the adapter too.
    struct timeval tv = {10, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    return fd;
}

}  // namespace

I2cBus::~I2cBus()
{
    close();
}

int I2cBus::open(const char* devicePath)
{
    close();
    const std::string path = keyroot::resolve(devicePath);
    struct stat st;
    if (stat(path.c_str(), &st) == 0 && S_ISSOCK(st.st_mode)) {
        fd_ = connectSimulated(path.c_str());
        variant_ = &kSimulatedBus;
    } else {
        fd_ = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
        variant_ = &kDeviceBus;
    }
    if (fd_ < 0) {
        variant_ = nullptr;
        return errno;
    }
    return 0;
}

void I2cBus::close()
{
    if (fd_ >= 0) {
        ::close(fd_);
    }
    fd_ = -1;
    variant_ = nullptr;
}

int I2cBus::selectAddress(uint8_t address, bool force)
{
    if (fd_ < 0) {
        errno = EBADF;
        return EBADF;
    }
    const int rc = variant_->select(fd_, address, force);
    if (rc != 0) {
        errno = rc;
        return rc;
    }
    address_ = address;
    return 0;
}

int I2cBus::transfer(bool read, uint8_t command, uint8_t length, uint16_t* data)
{
    if (fd_ < 0) {
        errno = EBADF;
        return -1;
    }
    return variant_->transfer(fd_, address_, read, command, length, data);
}

int I2cBus::readByte(uint8_t command)
{
    uint16_t v = 0;
    return transfer(true, command, 1, &v) == 0 ? v : -1;
}

int I2cBus::readWord(uint8_t command)
{
    uint16_t v = 0;
    return transfer(true, command, 2, &v) == 0 ? v : -1;
}

int I2cBus::writeByte(uint8_t command, uint8_t value)
{
    uint16_t v = value;
    return transfer(false, command, 1, &v);
}

int I2cBus::writeWord(uint8_t command, uint16_t value)
{
    return transfer(false, command, 2, &value);
}
