// The SPI slave device node, as the key's side of the link sees it.
//
// On the device it is the spidev node: blocking read and write, and the
// cancel request 0x6B05 that makes a blocked transfer return. On a simulated
// board the node is a SOCK_SEQPACKET socket on which the MCU simulator
// listens: one packet in is one transfer clocked by the master, one packet out
// is the frame handed over for the next transfer, and the cancel request is
// served here, in the process. Nothing above this class knows which it is.
#pragma once

#include <pthread.h>
#include <stdint.h>

#include <atomic>
#include <string>

namespace os_api {

class SpiDeviceNode {
public:
    static constexpr unsigned long kCancelRequest = 0x6B05;

    SpiDeviceNode();
    ~SpiDeviceNode();
    SpiDeviceNode(const SpiDeviceNode&) = delete;
    SpiDeviceNode& operator=(const SpiDeviceNode&) = delete;

    // path is the resolved node path. 0 or the system error number.
    int open(const std::string& path);
    void close();
    // From open to close, also while a simulated MCU is away: its transfers
    // then wait for the MCU as on the device, they never fail at once.
    bool isOpen() const { return _fd.load() >= 0 || _simulated.load(); }
    // A transfer reaches the MCU now; a simulated node that lost its MCU
    // looks for it again by itself.
    bool isConnected() const { return _fd.load() >= 0; }
    int fd() const { return _fd.load(); }

    // Each returns 0 with the count, or the system error number.
    int read(uint8_t* buf, unsigned size, unsigned& received);
    int write(const uint8_t* data, unsigned len, unsigned& written);
    // 0 or the system error number.
    int cancel();

private:
    // Simulated node: waits until fd is ready for events, or a cancel request
    // made after the transfer began. 0, ECANCELED, or ENOTCONN when the MCU
    // went away (the node then tries to reach it again).
    int waitSimulated(short events, unsigned generation);
    int reconnect();
    // The MCU closed its end of fd: the connection is closed, unless a
    // reconnect replaced it already.
    void dropConnection(int fd);

    std::atomic<int> _fd;
    std::atomic<bool> _simulated;
    std::string _path;
    int _cancelFd;
    std::atomic<unsigned> _cancelGeneration;
    pthread_mutex_t _connectMutex;
};

}  // namespace os_api
