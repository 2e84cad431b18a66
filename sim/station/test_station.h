// The test station of the factory line, as the tests drive the key's factory
// programs: it plugs the serial cable (a pseudo-terminal linked as the key's
// port, and the board's USB online attribute), starts the real program, runs
// the announcement handshake and exchanges command lines and replies.
#pragma once

#include "station_port.h"
#include "station_process.h"

#include <string>
#include <vector>

namespace simstation {

enum class Line {
    Usb,   // "/dev/ttyGS0", USB online attribute "1"
    Uart,  // "/dev/ttyAM0", USB online attribute "0"
};

// One closing reply "Error Message=<error>\r\nAPI status=<status>\r\n" and the
// data the command sent before it.
struct Reply {
    std::string data;
    std::string error;
    std::string status;
};

class TestStation {
public:
    explicit TestStation(std::string boardDir);
    ~TestStation();
    TestStation(const TestStation&) = delete;
    TestStation& operator=(const TestStation&) = delete;

    const std::string& boardDir() const { return board_; }

    // Plugs the cable: a fresh line linked as the key's port, then the USB
    // online attribute. Returns 0 or an errno.
    int plug(Line line = Line::Usb);
    // Pulls the cable: the line hangs up, then the attribute says so.
    void pullCable();
    // Plugs the same kind of line again.
    int replug();

    // Starts a program of binDir with the board as its root; its standard
    // output and error are appended to "/var/log/<name>.out" of the board.
    int startProgram(const std::string& binDir, const std::string& name,
                     const std::vector<std::string>& args = {});
    StationProcess& program() { return program_; }
    std::string programOutput() const;

    // Starts the MCU simulator (mcusim of binDir) so that the key's SPI link
    // can come up, and waits until it serves. Returns 0 or an errno.
    int startMcu(const std::string& binDir, const std::vector<std::string>& args = {});
    StationProcess& mcu() { return mcu_; }

    // Reads until text arrives; everything up to and including it is
    // consumed. False after timeoutMs.
    bool waitFor(const std::string& text, int timeoutMs);
    // As waitFor, handing back what was consumed, text included.
    bool readUntil(const std::string& text, std::string& out, int timeoutMs);
    // Waits for the announcement, answers it and reads the acknowledgement
    // with its closing reply.
    bool handshake(int timeoutMs = 20000, const std::string& answer = "PMQ Alive");

    // Writes bytes as they are, or a line with CR LF.
    bool sendRaw(const std::string& bytes);
    bool sendLine(const std::string& line);

    // The next closing reply and the data before it. False after timeoutMs.
    bool readReply(Reply& reply, int timeoutMs = 5000);
    // sendLine, then readReply.
    bool command(const std::string& line, Reply& reply, int timeoutMs = 5000);
    // Everything that arrives within ms milliseconds, with what was already
    // received; consumed.
    std::string collect(int ms);
    // Drops what has been received so far.
    void discard();

private:
    bool readSome(int timeoutMs);
    std::string linkPath() const;

    std::string board_;
    Line line_ = Line::Usb;
    StationPort port_;
    StationProcess program_;
    StationProcess mcu_;
    std::string programName_;
    std::string received_;
};

}  // namespace simstation
