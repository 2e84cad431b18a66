// The MCU at the far end of the key's SPI link, played on a simulated board.
//
// It listens on "$board/dev/spidev1.0" (SOCK_SEQPACKET): every packet it
// sends is one transfer clocked by the master, every packet from the key is
// the frame the key handed over. It watches the wake-up line
// ("sys/class/gpio/gpio4/value", "0" = the key asks for a transfer) and
// answers it with a poll frame, keeps the DMA readiness nodes, acknowledges
// the requests that need it, checks the key's own acknowledgements of its
// data frames and stamps its own alive counter. It can be told to misbehave.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace mcusim {

// A frame taken from the key, with the monotonic time it arrived.
struct KeyFrame {
    std::vector<uint8_t> bytes;
    int64_t atNs;
    uint16_t id() const { return bytes.size() >= 4 ? static_cast<uint16_t>(bytes[2] << 8 | bytes[3]) : 0; }
    uint8_t type() const { return bytes.size() >= 5 ? bytes[4] : 0; }
    std::vector<uint8_t> payload() const;
};

// Answers a frame of the key by itself: every frame of id whose payload
// begins with prefix gets the frame replyId/replyType/payload in return,
// after its acknowledgement when the request gets one.
struct ReplyRule {
    uint16_t id;
    std::vector<uint8_t> prefix;
    uint16_t replyId;
    uint8_t replyType;
    std::vector<uint8_t> payload;
};

enum class AckFault {
    None,     // acknowledge at once
    Missing,  // never acknowledge
    Late,     // acknowledge after lateMs
    Short,    // a transfer cut before its checksum
    Long,     // a 0x9A frame with two payload bytes
};

class McuSimulator {
public:
    static constexpr uint16_t kPollId = 0x6F;
    static constexpr uint16_t kAckId = 0x9A;

    explicit McuSimulator(const std::string& boardDir);
    ~McuSimulator();
    McuSimulator(const McuSimulator&) = delete;
    McuSimulator& operator=(const McuSimulator&) = delete;

    // Listens and serves on its own thread. 0 or an errno.
    int start();
    void stop();
    bool waitForKey(unsigned timeoutMs);
    // A script's pause: ms, or less once the waits are cancelled. False when
    // they are.
    bool pause(unsigned ms);
    // Ends the callers' waits (pause, waitForKey, waitForFrames,
    // waitForFrameWithId) at once, and every later one: the program's stop.
    void cancelWaits();

    // Clocks one transfer out at once, on the caller's thread. The frame is
    // stamped with the simulator's alive counter. 0, or ENOTCONN without a key.
    int sendFrame(uint16_t id, uint8_t type, const std::vector<uint8_t>& payload);
    int sendRaw(const std::vector<uint8_t>& bytes);
    // A poll clocked out now, whether or not the line is low.
    int pollNow();

    // Misbehaviour.
    void setPolling(bool on);
    void setPollDelayMs(unsigned ms);
    void setAckFault(AckFault fault, unsigned lateMs = 0);
    // The next n frames given to sendFrame carry a wrong checksum.
    void corruptNextFrames(unsigned n);
    // The next frame given to sendFrame is clocked twice, byte for byte.
    void repeatNextFrame();
    // No polls, no acknowledgements, no data: the MCU is mute.
    void setSilent(bool on);

    // Reply rules. A rule for the same id and prefix as an earlier one
    // replaces it; every rule that matches a frame answers it, in the order
    // the rules were first given.
    void setReplyRule(const ReplyRule& rule);
    // False when there was no such rule.
    bool removeReplyRule(uint16_t id, const std::vector<uint8_t>& prefix);

    // What the key did.
    std::vector<KeyFrame> framesReceived();
    void clearFramesReceived();
    // Waits until at least count frames were taken; false on time-out.
    bool waitForFrames(size_t count, unsigned timeoutMs);
    bool waitForFrameWithId(uint16_t id, unsigned timeoutMs);
    // Waits until the key has read every transfer clocked out so far; false
    // on time-out or without a key.
    bool waitForKeyToRead(unsigned timeoutMs);
    unsigned pollCount();
    unsigned lineLowCount();
    // Acknowledgements from the key that did not match what was owed.
    std::vector<std::string> protocolErrors();
    // Called on the simulator's thread for every frame taken from the key.
    void setFrameObserver(std::function<void(const KeyFrame&)> observer);

private:
    struct Delayed {
        int64_t dueNs;
        std::vector<uint8_t> bytes;
        // The acknowledgement the key owes once the frame is out, or -1.
        int owedAck = -1;
    };

    void run();
    void acceptKey();
    void readKeyFrames();
    void takeKeyFrame(std::vector<uint8_t> bytes);
    // writes: notices of the line's node since the last look.
    void lineChanged(unsigned writes);
    void servePollIfDue(int64_t now);
    void sendDueDelayed(int64_t now);
    int timeoutMs(int64_t now);
    int writeTransferLocked(const std::vector<uint8_t>& bytes);
    std::vector<uint8_t> frameLocked(uint16_t id, uint8_t type, const std::vector<uint8_t>& payload);
    void acknowledgeLocked(const std::vector<uint8_t>& request);
    // A frame of the simulator's own with its faults applied: the bytes to
    // clock and the acknowledgement the key owes for them (-1 for none).
    std::vector<uint8_t> dataFrameLocked(uint16_t id, uint8_t type, const std::vector<uint8_t>& payload,
                                         int& owedAck);
    int sendFrameLocked(uint16_t id, uint8_t type, const std::vector<uint8_t>& payload);
    void replyByRulesLocked(const KeyFrame& frame);
    void checkKeyAckLocked(const std::vector<uint8_t>& ack);
    void setAttribute(const char* rel, const char* value);
    // '0', '1', or 0 when the node is caught empty between the key's
    // truncation and its write.
    char readLine();

    const std::string _boardDir;
    std::mutex _mutex;
    std::condition_variable _changed;
    std::thread _thread;
    bool _running = false;
    bool _waitsCancelled = false;
    int _listenFd = -1;
    int _keyFd = -1;
    int _inotifyFd = -1;
    int _wakeFd = -1;
    bool _lineLow = false;
    // Notices of the line's node not yet accounted for by a look at it.
    unsigned _pendingWrites = 0;
    int64_t _pollDueNs = -1;
    uint8_t _alive = 0;
    bool _polling = true;
    // At once by default: on a busy host another wake-up of this thread
    // would eat into the key's 100 ms wait for the poll.
    unsigned _pollDelayMs = 0;
    AckFault _ackFault = AckFault::None;
    unsigned _lateMs = 0;
    unsigned _corruptFrames = 0;
    bool _repeatNext = false;
    bool _silent = false;
    unsigned _polls = 0;
    unsigned _lineLows = 0;
    std::vector<Delayed> _delayed;
    std::vector<ReplyRule> _rules;
    std::vector<KeyFrame> _received;
    std::vector<uint8_t> _owedAcks;
    std::vector<std::string> _errors;
    std::function<void(const KeyFrame&)> _observer;
};

// The frames as the key meant them: a frame the key sent again after a
// hand-shake it took for failed (on a busy machine, a poll answered late) is
// the same frame with the next alive counter, and is folded into the first.
std::vector<KeyFrame> withoutRetries(const std::vector<KeyFrame>& frames);

// The acknowledgement length the key owes for a data frame of this id and
// payload length, or -1 when the key does not acknowledge it.
int expectedKeyAck(uint16_t id, uint8_t payloadLength);
// True for the key's requests that wait for the MCU's acknowledgement.
bool requestNeedsAck(uint16_t id);
// CRC-8 of the link (polynomial 0x1D, initial 0xFF).
uint8_t linkCrc8(const uint8_t* data, size_t len);
int64_t monotonicNs();
std::string toHex(const std::vector<uint8_t>& bytes);

}  // namespace mcusim
