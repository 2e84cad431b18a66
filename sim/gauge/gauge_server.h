// Serves a GaugeModel on the board's I2C node: a SOCK_SEQPACKET socket where
// each request packet gets one reply packet. One client at a time, as one
// process holds the bus; the next is taken when it closes.
#pragma once

#include "gauge_model.h"

#include <string>
#include <thread>

namespace gaugesim {

class GaugeServer {
public:
    explicit GaugeServer(GaugeModel& model);
    ~GaugeServer();
    GaugeServer(const GaugeServer&) = delete;
    GaugeServer& operator=(const GaugeServer&) = delete;

    // Binds the socket at path (a host path; an old node is replaced) and
    // starts serving. Returns 0 or an errno value.
    int start(const std::string& path);
    // Stops serving and removes the socket.
    void stop();

private:
    void serve();
    void serveClient(int fd);

    GaugeModel& model_;
    std::string path_;
    int listenFd_ = -1;
    int wakeFd_[2] = {-1, -1};
    std::thread thread_;
};

}  // namespace gaugesim
