// A board attribute that hangs its writer, as a driver that never returns
// would: the attribute is replaced by a FIFO that the test holds open at
// both ends, so a program's open never waits for a reader; once the test
// fills the FIFO's buffer, the program's next write blocks until the test
// drains it.
#pragma once

#include <string>

namespace keytest {

class FullFifo {
public:
    // Replaces the file at hostPath by a FIFO, still empty: writes pass.
    explicit FullFifo(const std::string& hostPath);
    ~FullFifo();
    FullFifo(const FullFifo&) = delete;
    FullFifo& operator=(const FullFifo&) = delete;

    bool ready() const { return _fd >= 0; }
    // Fills the buffer: from now on every write blocks.
    bool fill();
    // Empties the buffer so that a blocked write goes through; returns what
    // the program wrote since the last fill (before it, when none).
    std::string drain();
    // Waits until the program has written text after the last fill; what it
    // wrote since, once it holds text (else whatever came).
    std::string waitWritten(const std::string& text, int timeoutMs = 20000);

private:
    std::string readAll();

    std::string _path;
    int _fd = -1;
    std::string _written;
};

}  // namespace keytest
