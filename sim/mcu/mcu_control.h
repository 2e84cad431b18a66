// The control socket of the MCU simulator, through which a test in another
// process drives mcusim while it serves a board. It is a SOCK_SEQPACKET
// socket (mcusim puts it at "$KEY_ROOT/run/mcusim.ctl"); every request is one
// packet of text and gets one reply packet:
//
//   any script line       "frame 0x11 1 01 02", "poll off", "ack missing",
//                         "crc 1", ... as in mcu_script.h
//   log [<first>]         the frames taken from the key, from index first on
//   clear                 forgets the frames taken so far
//   lines                 "ok <count>": the falling edges of the wake-up
//                         line seen so far
//
// The reply is "ok" or "error <reason>". The reply to log is
// "ok <count>\n" followed by one line a frame, "<index> <ns> <hex bytes>",
// where ns is the monotonic clock (the same in every process) when the frame
// was taken; a long log comes in several replies, the client asks on from the
// index after the last one it got.
//
// Requests are served one after the other, so a "wait" or "expect" holds
// back the next request until it is done.
#pragma once

#include "mcu_simulator.h"

#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace mcusim {

class ControlServer {
public:
    ControlServer(McuSimulator& mcu, const std::string& socketPath);
    ~ControlServer();
    ControlServer(const ControlServer&) = delete;
    ControlServer& operator=(const ControlServer&) = delete;

    // Called on the serving thread with every request and its reply; set
    // before start.
    void setObserver(std::function<void(const std::string& request, const std::string& reply)> observer)
    {
        _observer = std::move(observer);
    }

    // Listens and serves on its own thread. 0 or an errno.
    int start();
    void stop();

    // The reply to one request, as the socket would send it.
    std::string handle(const std::string& request);

private:
    void run();
    void serveClient(int fd);

    McuSimulator& _mcu;
    const std::string _path;
    std::thread _thread;
    int _listenFd = -1;
    int _wakeFd = -1;
    std::vector<int> _clients;
    std::function<void(const std::string&, const std::string&)> _observer;
};

// One request over the control socket at socketPath; reply gets the answer.
// 0, or an errno when the socket cannot be reached.
int controlRequest(const std::string& socketPath, const std::string& request, std::string& reply);

// Every frame the simulator took from the key so far, in order. 0, an errno,
// or EPROTO when a reply cannot be understood.
int controlFrameLog(const std::string& socketPath, std::vector<KeyFrame>& frames);

}  // namespace mcusim
