/*
 * Plays the far end of the link on one thread: run() sleeps in a poll over the wake-up, listening,
 * inotify and key descriptors, then handles line edges, key frames, due polls and due delayed
 * frames in that order. A packet from the key goes through readKeyFrames to takeKeyFrame, which
 * checks it, answers it, records it and wakes the waiting callers. Public methods work on the same
 * state from other threads, so _mutex guards it, and the methods ending in Locked expect it to be
 * held already. start() has to succeed before frames can flow, and stop() joins the thread before
 * it closes the descriptors.
 */
#include "mcu_simulator.h"

#include "seqpacket_listen.h"

#include <errno.h>
#include <fcntl.h>
#include <linux/sockios.h>
#include <poll.h>
#include <stdio.h>
#include <string.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>

namespace mcusim {

namespace {

constexpr const char* kSocket = "/dev/spidev1.0";
constexpr const char* kGpioDir = "/sys/class/gpio/gpio4";
constexpr const char* kDmaRx = "/sys/spi/dmairq_rx";
constexpr const char* kDmaTx = "/sys/spi/dmairq_tx";
constexpr size_t kMaxTransfer = 256;
// The longest one write waits for room in the socket; the caller holds _mutex for all that time.
constexpr int64_t kSendPatienceMs = 2000;

// How the key acknowledges the MCU's data frames: the section length of the
// vehicle-data record, or nothing.
struct AckRule {
    uint16_t id;
    // The value the key must send back, or -1 when it owes nothing. It is later narrowed to a
    // byte, so it has to stay within 0 to 255.
    int length;
};
// An id that is not listed here owes its own payload length, so a frame that is not to be
// acknowledged needs an entry with -1.
constexpr AckRule kAckRules[] = {
    {0x06, 8},   {0x95, 4},   {0x11, 8},   {0x15, 8},  {0x20, 11}, {0x25, 8},  {0x30, 41},
    {0x35, 150}, {0x40, 12},  {0x45, 13},  {0x7A, 8},  {0x8A, -1}, {0x65, 3},  {0xC5, -1},
    {0xDA, 50},  {0xE7, 8},   {0xFA, -1},  {0xBA, 5},  {0xCA, -1}, {0x9A, -1}, {0x6F, -1},
};

// This list also decides which rule replies are held back while acknowledgements are late.
constexpr uint16_t kAckedRequests[] = {0xD5, 0xDA, 0xE5, 0xE6, 0xEA, 0xF5, 0xF6};

}  // namespace

// A frame is length, alive counter, two id bytes, type, payload and checksum, six bytes around the
// payload. The shorter of the declared and the real length wins: a length byte of 4 in a packet of
// 8 bytes gives 2 payload bytes.
std::vector<uint8_t> KeyFrame::payload() const
{
    if (bytes.size() < 6) {
        return {};
    }
    const size_t n = std::min<size_t>(bytes[0], bytes.size() - 6);
    return std::vector<uint8_t>(bytes.begin() + 5, bytes.begin() + 5 + static_cast<long>(n));
}

// Compares each frame with the last one kept, while lastAlive moves on with every retry. Counters
// 5, 6, 7 over equal contents thus fold into the frame with 5, which keeps its arrival time.
// Another frame in between ends the chain, and frames under six bytes are never folded.
std::vector<KeyFrame> withoutRetries(const std::vector<KeyFrame>& frames)
{
    std::vector<KeyFrame> out;
    uint8_t lastAlive = 0;
    for (const KeyFrame& f : frames) {
        const std::vector<uint8_t>& b = f.bytes;
        if (!out.empty() && b.size() >= 6) {
            const std::vector<uint8_t>& first = out.back().bytes;
            // Everything but the alive counter and the checksum over it.
            const bool retry = b.size() == first.size() && b[0] == first[0] &&
                               b[1] == static_cast<uint8_t>(lastAlive + 1) &&
                               std::equal(b.begin() + 2, b.end() - 1, first.begin() + 2);
            if (retry) {
                lastAlive = b[1];
                continue;
            }
        }
        out.push_back(f);
        lastAlive = b.size() >= 2 ? b[1] : 0;
    }
    return out;
}

// Id 0x20 gives 11 whatever its payload, 0x9A gives -1, and an unlisted id with 3 payload bytes
// gives 3.
int expectedKeyAck(uint16_t id, uint8_t payloadLength)
{
    for (const AckRule& r : kAckRules) {
        if (r.id == id) {
            return r.length;
        }
    }
    return payloadLength;
}

bool requestNeedsAck(uint16_t id)
{
    return std::find(std::begin(kAckedRequests), std::end(kAckedRequests), id) != std::end(kAckedRequests);
}

// Works from the highest bit down and applies no final inversion. A single byte 0x00 gives 0xC4,
// and no bytes at all give the initial 0xFF.
uint8_t linkCrc8(const uint8_t* data, size_t len)
{
    uint8_t crc = 0xFF;
    for (size_t i = 0; i < len; ++i) {
        crc ^= data[i];
        for (int bit = 0; bit < 8; ++bit) {
            // The shift is done in int, so the cast is what drops the bit pushed out at the top.
            crc = static_cast<uint8_t>((crc & 0x80) != 0 ? (crc << 1) ^ 0x1D : crc << 1);
        }
    }
    return crc;
}

int64_t monotonicNs()
{
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<int64_t>(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
}

std::string toHex(const std::vector<uint8_t>& bytes)
{
    std::string out;
    // Room for a space, two digits and the terminating zero.
    char buf[4];
    for (size_t i = 0; i < bytes.size(); ++i) {
        snprintf(buf, sizeof buf, i == 0 ? "%02x" : " %02x", bytes[i]);
        out += buf;
    }
    return out;
}

McuSimulator::McuSimulator(const std::string& boardDir) : _boardDir(boardDir) {}

// A std::thread destroyed while still joinable ends the program, so the thread is joined here if
// the owner did not call stop().
McuSimulator::~McuSimulator()
{
    stop();
}

void McuSimulator::setAttribute(const char* rel, const char* value)
{
    // Replaced whole, so the key never reads a half-written node.
    const std::string path = _boardDir + rel;
    // The temporary lies in the node's own directory, because rename() only replaces a file
    // atomically within one filesystem.
    const std::string tmp = path + ".mcusim";
    const int fd = open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        return;
    }
    const ssize_t n = write(fd, value, strlen(value));
    (void)n;
    close(fd);
    rename(tmp.c_str(), path.c_str());
}

// Does nothing when already running. The new thread's first step needs _mutex, so it sees no state
// before this method has finished setting it.
int McuSimulator::start()
{
    std::lock_guard<std::mutex> lock(_mutex);
    if (_running) {
        return 0;
    }
    if (const int rc = simsocket::listenSeqpacket(_boardDir + kSocket, 4, _listenFd)) {
        return rc;
    }
    // Must not block, since run() reads notices until none are left. The directory is watched
    // rather than the file, so the watch outlives a node replaced by rename; the two events cover
    // writing in place and moving a file in.
    _inotifyFd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    _wakeFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (_inotifyFd < 0 || _wakeFd < 0 ||
        inotify_add_watch(_inotifyFd, (_boardDir + kGpioDir).c_str(), IN_CLOSE_WRITE | IN_MOVED_TO) < 0) {
        const int e = errno;
        close(_listenFd);
        _listenFd = -1;
        return e != 0 ? e : EIO;
    }
    setAttribute(kDmaTx, "0");
    setAttribute(kDmaRx, "1");
    _running = true;
    _lineLow = false;
    _pendingWrites = 0;
    _thread = std::thread(&McuSimulator::run, this);
    return 0;
}

// Must not be called from the frame observer, which runs on the very thread that is joined here.
void McuSimulator::stop()
{
    {
        std::lock_guard<std::mutex> lock(_mutex);
        if (!_running) {
            return;
        }
        _running = false;
        // Ends a poll in progress; without it the loop would only notice the cleared _running at
        // its next time-out or event.
        const uint64_t one = 1;
        const ssize_t n = write(_wakeFd, &one, sizeof one);
        (void)n;
    }
    // The mutex has to be free here, since the loop takes it in every round and could otherwise
    // never finish. Once the thread is gone, nothing else polls or reads the descriptors closed
    // below.
    _thread.join();
    std::lock_guard<std::mutex> lock(_mutex);
    setAttribute(kDmaRx, "0");
    if (_keyFd >= 0) {
        close(_keyFd);
        _keyFd = -1;
    }
    close(_listenFd);
    _listenFd = -1;
    unlink((_boardDir + kSocket).c_str());
    close(_inotifyFd);
    _inotifyFd = -1;
    close(_wakeFd);
    _wakeFd = -1;
    _changed.notify_all();
}

bool McuSimulator::waitForKey(unsigned timeoutMs)
{
    std::unique_lock<std::mutex> lock(_mutex);
    _changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] { return _keyFd >= 0 || _waitsCancelled; });
    // Looks at the link itself, not at why the wait ended: a cancelled wait still returns true if
    // a key is connected.
    return _keyFd >= 0;
}

bool McuSimulator::pause(unsigned ms)
{
    std::unique_lock<std::mutex> lock(_mutex);
    // wait_for returns the predicate, which is true when cancelled, so a pause that ran its full
    // time gives true.
    return !_changed.wait_for(lock, std::chrono::milliseconds(ms), [this] { return _waitsCancelled; });
}

void McuSimulator::cancelWaits()
{
    std::lock_guard<std::mutex> lock(_mutex);
    _waitsCancelled = true;
    _changed.notify_all();
}

char McuSimulator::readLine()
{
    const std::string path = _boardDir + kGpioDir + "/value";
    char c = 0;
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
        if (read(fd, &c, 1) != 1) {
            c = 0;
        }
        close(fd);
    }
    // A node that is missing, empty or holds anything else comes back as 0, which lineChanged
    // takes as no reading.
    return c == '0' || c == '1' ? c : 0;
}

// Every call uses up one alive value, even if the bytes are sent later or not at all. With the
// counter at 7, a poll is 01 07 00 6f 01 01 and its checksum, seven bytes.
std::vector<uint8_t> McuSimulator::frameLocked(uint16_t id, uint8_t type, const std::vector<uint8_t>& payload)
{
    // The length field is one byte, so a longer payload is cut to 255.
    const size_t n = std::min<size_t>(payload.size(), 255);
    std::vector<uint8_t> f;
    f.reserve(n + 6);
    f.push_back(static_cast<uint8_t>(n));
    f.push_back(_alive++);
    f.push_back(static_cast<uint8_t>(id >> 8));
    f.push_back(static_cast<uint8_t>(id & 0xFF));
    f.push_back(type);
    f.insert(f.end(), payload.begin(), payload.begin() + static_cast<long>(n));
    // Covers everything before it, the header included.
    f.push_back(linkCrc8(f.data(), f.size()));
    return f;
}

// Each send is one packet, and so one transfer, which goes out whole or not at all.
int McuSimulator::writeTransferLocked(const std::vector<uint8_t>& bytes)
{
    if (_keyFd < 0) {
        return ENOTCONN;
    }
    // The link is not lossy: a burst waits for the key to read, as a master
    // waits for the slave's DMA, but never for ever.
    const int64_t deadline = monotonicNs() + kSendPatienceMs * 1000000LL;
    for (;;) {
        // MSG_NOSIGNAL turns a closed peer into an EPIPE result instead of a signal that would end
        // the process.
        if (send(_keyFd, bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT) >= 0) {
            return 0;
        }
        if (errno != EAGAIN && errno != EINTR) {
            return errno;
        }
        // Whole milliseconds, so less than one left already counts as timed out.
        const int64_t left = (deadline - monotonicNs()) / 1000000;
        if (left <= 0) {
            return ETIMEDOUT;
        }
        struct pollfd p = {_keyFd, POLLOUT, 0};
        // The result does not matter: after room, an interruption or a hang-up, the next send
        // tells what is the case.
        poll(&p, 1, static_cast<int>(left));
    }
}

// Applies the checksum fault while building, so a delayed reply uses up its share of the corrupt
// count when it is queued, not when it goes out.
std::vector<uint8_t> McuSimulator::dataFrameLocked(uint16_t id, uint8_t type, const std::vector<uint8_t>& payload,
                                                   int& owedAck)
{
    std::vector<uint8_t> f = frameLocked(id, type, payload);
    owedAck = -1;
    if (_corruptFrames > 0) {
        --_corruptFrames;
        // Flipping fixed bits always changes the checksum. owedAck stays -1, as no acknowledgement
        // is expected for a corrupt frame.
        f.back() ^= 0x5A;
    } else {
        owedAck = expectedKeyAck(id, static_cast<uint8_t>(payload.size()));
    }
    return f;
}

// Used for sendFrame and for replies sent at once; polls, acknowledgements, raw bytes and delayed
// replies do not pass through here. While silent it reports success, sends nothing and leaves the
// alive counter alone.
int McuSimulator::sendFrameLocked(uint16_t id, uint8_t type, const std::vector<uint8_t>& payload)
{
    if (_silent) {
        return 0;
    }
    int ack = -1;
    const std::vector<uint8_t> f = dataFrameLocked(id, type, payload, ack);
    if (ack >= 0) {
        _owedAcks.push_back(static_cast<uint8_t>(ack));
    }
    int rc = writeTransferLocked(f);
    // The copy has the same alive counter and adds no second owed acknowledgement, so a key that
    // acknowledges both copies is reported. If the first write fails, the request to repeat stays
    // set for the next frame.
    if (rc == 0 && _repeatNext) {
        _repeatNext = false;
        rc = writeTransferLocked(f);
    }
    return rc;
}

int McuSimulator::sendFrame(uint16_t id, uint8_t type, const std::vector<uint8_t>& payload)
{
    std::lock_guard<std::mutex> lock(_mutex);
    return sendFrameLocked(id, type, payload);
}

void McuSimulator::setReplyRule(const ReplyRule& rule)
{
    std::lock_guard<std::mutex> lock(_mutex);
    for (ReplyRule& r : _rules) {
        if (r.id == rule.id && r.prefix == rule.prefix) {
            // Overwritten in place, so the rule keeps its position in the order of replies.
            r = rule;
            return;
        }
    }
    _rules.push_back(rule);
}

// The prefix must be equal, not merely match: a rule for 01 is not removed by asking for 01 02.
bool McuSimulator::removeReplyRule(uint16_t id, const std::vector<uint8_t>& prefix)
{
    std::lock_guard<std::mutex> lock(_mutex);
    const auto it = std::find_if(_rules.begin(), _rules.end(),
                                 [&](const ReplyRule& r) { return r.id == id && r.prefix == prefix; });
    if (it == _rules.end()) {
        return false;
    }
    _rules.erase(it);
    return true;
}

// An empty prefix matches every payload of the id.
void McuSimulator::replyByRulesLocked(const KeyFrame& frame)
{
    const std::vector<uint8_t> payload = frame.payload();
    for (const ReplyRule& r : _rules) {
        if (r.id != frame.id() || payload.size() < r.prefix.size() ||
            !std::equal(r.prefix.begin(), r.prefix.end(), payload.begin())) {
            continue;
        }
        // takeKeyFrame queues the acknowledgement before calling this, and sendDueDelayed walks
        // the queue from the front, so the reply stays behind it. Requests that get no
        // acknowledgement are answered at once even in this mode.
        if (_ackFault == AckFault::Late && requestNeedsAck(frame.id())) {
            // Behind the acknowledgement it answers, which waits as well.
            Delayed d{monotonicNs() + static_cast<int64_t>(_lateMs) * 1000000LL, {}, -1};
            d.bytes = dataFrameLocked(r.replyId, r.replyType, r.payload, d.owedAck);
            _delayed.push_back(std::move(d));
        } else {
            sendFrameLocked(r.replyId, r.replyType, r.payload);
        }
    }
}

// Bypasses silence, the checksum and repeat faults, the alive counter and the list of owed
// acknowledgements.
int McuSimulator::sendRaw(const std::vector<uint8_t>& bytes)
{
    std::lock_guard<std::mutex> lock(_mutex);
    return writeTransferLocked(bytes);
}

// Ignores the polling and silence switches and leaves a poll that is already scheduled in place.
int McuSimulator::pollNow()
{
    std::lock_guard<std::mutex> lock(_mutex);
    const int rc = writeTransferLocked(frameLocked(kPollId, 1, std::vector<uint8_t>{0x01}));
    if (rc == 0) {
        ++_polls;
    }
    return rc;
}

void McuSimulator::setPolling(bool on)
{
    std::lock_guard<std::mutex> lock(_mutex);
    _polling = on;
}

void McuSimulator::setPollDelayMs(unsigned ms)
{
    std::lock_guard<std::mutex> lock(_mutex);
    _pollDelayMs = ms;
}

void McuSimulator::setAckFault(AckFault fault, unsigned lateMs)
{
    std::lock_guard<std::mutex> lock(_mutex);
    _ackFault = fault;
    _lateMs = lateMs;
}

void McuSimulator::corruptNextFrames(unsigned n)
{
    std::lock_guard<std::mutex> lock(_mutex);
    // Sets the count rather than adding to it, so 0 ends the corruption early.
    _corruptFrames = n;
}

void McuSimulator::repeatNextFrame()
{
    std::lock_guard<std::mutex> lock(_mutex);
    _repeatNext = true;
}

void McuSimulator::setSilent(bool on)
{
    std::lock_guard<std::mutex> lock(_mutex);
    _silent = on;
}

std::vector<KeyFrame> McuSimulator::framesReceived()
{
    std::lock_guard<std::mutex> lock(_mutex);
    return _received;
}

// waitForFrames and waitForFrameWithId also count frames that arrived before the call, so clear
// first to wait for something new.
void McuSimulator::clearFramesReceived()
{
    std::lock_guard<std::mutex> lock(_mutex);
    _received.clear();
}

bool McuSimulator::waitForFrames(size_t count, unsigned timeoutMs)
{
    std::unique_lock<std::mutex> lock(_mutex);
    _changed.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                      [this, count] { return _received.size() >= count || _waitsCancelled; });
    return _received.size() >= count;
}

// Nothing signals that the key has read, so this looks every 2 ms and lets go of the mutex in
// between. cancelWaits() does not cut it short, and a time-out of 0 still looks once.
bool McuSimulator::waitForKeyToRead(unsigned timeoutMs)
{
    const int64_t deadline = monotonicNs() + static_cast<int64_t>(timeoutMs) * 1000000LL;
    for (;;) {
        {
            std::lock_guard<std::mutex> lock(_mutex);
            if (_keyFd < 0) {
                return false;
            }
            // What the key has not read yet is still charged to this end.
            int unread = 0;
            if (ioctl(_keyFd, SIOCOUTQ, &unread) != 0) {
                return false;
            }
            if (unread == 0) {
                return true;
            }
        }
        if (monotonicNs() >= deadline) {
            return false;
        }
        const struct timespec pause = {0, 2000000L};
        nanosleep(&pause, nullptr);
    }
}

bool McuSimulator::waitForFrameWithId(uint16_t id, unsigned timeoutMs)
{
    std::unique_lock<std::mutex> lock(_mutex);
    const auto seen = [this, id] {
        return std::any_of(_received.begin(), _received.end(), [id](const KeyFrame& f) { return f.id() == id; });
    };
    _changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return seen() || _waitsCancelled; });
    return seen();
}

unsigned McuSimulator::pollCount()
{
    std::lock_guard<std::mutex> lock(_mutex);
    return _polls;
}

unsigned McuSimulator::lineLowCount()
{
    std::lock_guard<std::mutex> lock(_mutex);
    return _lineLows;
}

std::vector<std::string> McuSimulator::protocolErrors()
{
    std::lock_guard<std::mutex> lock(_mutex);
    return _errors;
}

// A frame being handled at this moment may still reach the previous observer, because takeKeyFrame
// calls a copy it took earlier.
void McuSimulator::setFrameObserver(std::function<void(const KeyFrame&)> observer)
{
    std::lock_guard<std::mutex> lock(_mutex);
    _observer = std::move(observer);
}

// The payload is the request's own length byte, so a request with 3 payload bytes is acknowledged
// with 3. The request must have passed the check in takeKeyFrame, since its first byte is read
// unchecked.
void McuSimulator::acknowledgeLocked(const std::vector<uint8_t>& request)
{
    const std::vector<uint8_t> payload{request[0]};
    switch (_ackFault) {
    case AckFault::None:
        writeTransferLocked(frameLocked(kAckId, 1, payload));
        break;
    case AckFault::Missing:
        break;
    case AckFault::Late:
        // Built now, so its alive counter is lower than that of frames sent while it waits.
        _delayed.push_back(Delayed{monotonicNs() + static_cast<int64_t>(_lateMs) * 1000000LL,
                                   frameLocked(kAckId, 1, payload), -1});
        break;
    case AckFault::Short: {
        std::vector<uint8_t> cut = frameLocked(kAckId, 1, payload);
        // Drops the checksum, leaving six of the seven bytes.
        cut.pop_back();
        writeTransferLocked(cut);
        break;
    }
    case AckFault::Long:
        // The checksum is right here; only the payload length is wrong.
        writeTransferLocked(frameLocked(kAckId, 1, std::vector<uint8_t>{request[0], 0}));
        break;
    }
}

// Acknowledgements carry no reference to a frame, so they are matched in the order the frames went
// out. After a frame with id 0x20 an 11 passes, while an 8 is logged against the owed 11; either
// way the entry is used up.
void McuSimulator::checkKeyAckLocked(const std::vector<uint8_t>& ack)
{
    // 0xFF stands for an acknowledgement whose payload is not exactly one byte.
    const uint8_t got = ack.size() >= 6 && ack[0] == 1 ? ack[5] : 0xFF;
    if (_owedAcks.empty()) {
        _errors.push_back("unexpected acknowledgement " + toHex(ack));
        return;
    }
    const uint8_t owed = _owedAcks.front();
    _owedAcks.erase(_owedAcks.begin());
    if (got != owed) {
        char buf[96];
        snprintf(buf, sizeof buf, "acknowledgement %u where %u was owed", got, owed);
        _errors.push_back(buf);
    }
}

void McuSimulator::takeKeyFrame(std::vector<uint8_t> bytes)
{
    KeyFrame frame{std::move(bytes), monotonicNs()};
    std::function<void(const KeyFrame&)> observer;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        setAttribute(kDmaTx, "1");
        const std::vector<uint8_t>& b = frame.bytes;
        // The payload may not be empty, and bytes after the checksum are tolerated. With a length
        // of 3 the packet needs at least 9 bytes, and the checksum over the first 8 must equal the
        // ninth.
        const bool valid = b.size() >= 6 && b[0] >= 1 && b.size() >= static_cast<size_t>(b[0]) + 6 &&
                           linkCrc8(b.data(), static_cast<size_t>(b[0]) + 5) == b[static_cast<size_t>(b[0]) + 5];
        if (!valid) {
            _errors.push_back("invalid frame from the key: " + toHex(b));
        } else if (frame.id() == kAckId) {
            checkKeyAckLocked(b);
        } else if (!_silent) {
            if (requestNeedsAck(frame.id())) {
                acknowledgeLocked(b);
            }
            replyByRulesLocked(frame);
        }
        // Invalid frames, acknowledgements and frames taken while silent are recorded too. As the
        // lock is still held, a waiter woken by this frame finds its answer already sent or
        // queued.
        _received.push_back(frame);
        observer = _observer;
        _changed.notify_all();
    }
    // Called without the lock, so the observer may itself use methods such as sendFrame that take
    // it.
    if (observer) {
        observer(frame);
    }
}

void McuSimulator::acceptKey()
{
    const int fd = accept4(_listenFd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (fd < 0) {
        return;
    }
    std::lock_guard<std::mutex> lock(_mutex);
    // The newest key wins; a key that reconnects replaces its old link.
    if (_keyFd >= 0) {
        close(_keyFd);
    }
    _keyFd = fd;
    // The new link owes nothing for frames that went out on the old one.
    _owedAcks.clear();
    _changed.notify_all();
}

// Drains the socket, one packet per recv. The lock is not held around recv because takeKeyFrame
// takes it; the descriptor stays valid meanwhile, as only this thread closes it while the loop
// runs.
void McuSimulator::readKeyFrames()
{
    for (;;) {
        uint8_t buf[kMaxTransfer];
        int fd;
        {
            std::lock_guard<std::mutex> lock(_mutex);
            fd = _keyFd;
        }
        if (fd < 0) {
            return;
        }
        const ssize_t n = recv(fd, buf, sizeof buf, MSG_DONTWAIT);
        if (n > 0) {
            takeKeyFrame(std::vector<uint8_t>(buf, buf + n));
            continue;
        }
        // Nothing more for now; the loop's poll reports the socket again as soon as there is.
        if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
            return;
        }
        // An end of stream or a real error: drop the link, so that senders get ENOTCONN until a
        // key connects again.
        std::lock_guard<std::mutex> lock(_mutex);
        if (_keyFd == fd) {
            close(_keyFd);
            _keyFd = -1;
            _changed.notify_all();
        }
        return;
    }
}

// Also called without notices, on every round of the loop, so a changed level is found even if its
// notice was lost.
void McuSimulator::lineChanged(unsigned writes)
{
    const char value = readLine();
    std::lock_guard<std::mutex> lock(_mutex);
    // Added before the level is checked, so notices that came with an unreadable node still count
    // at the next look.
    _pendingWrites += writes;
    if (value == 0) {
        // The write in progress sends its own notice; look again then.
        return;
    }
    const bool low = value == '0';
    const unsigned w = _pendingWrites;
    _pendingWrites = 0;
    // The key drives the line low and high in turn, so the writes since the
    // last look tell how many falling edges passed, even when a busy machine
    // let several of them by before this look. Writes that do not alternate
    // (the same level again) leave only the level to go by.
    unsigned edges;
    // With alternating writes an odd number changes the level and an even one does not. From high,
    // 3 writes are low, high, low, so 2 falling edges; from low, 3 writes are high, low, high, so
    // 1. A change from high to low after 2 writes does not fit and counts as 1.
    if ((w % 2 == 1) == (low != _lineLow)) {
        edges = _lineLow ? w / 2 : (w + 1) / 2;
    } else {
        edges = low && !_lineLow ? 1 : 0;
    }
    if (edges > 0) {
        _lineLows += edges;
        setAttribute(kDmaTx, "0");
        // A pulse that is already over asked for a transfer the key no
        // longer waits for.
        if (low && _polling && !_silent) {
            // However many edges were counted, one poll is scheduled, and a later edge moves its
            // time.
            _pollDueNs = monotonicNs() + static_cast<int64_t>(_pollDelayMs) * 1000000LL;
        }
    }
    _lineLow = low;
}

void McuSimulator::servePollIfDue(int64_t now)
{
    std::lock_guard<std::mutex> lock(_mutex);
    if (_pollDueNs < 0 || now < _pollDueNs) {
        return;
    }
    // Cleared before the write, so a poll that fails is not tried again; the next falling edge
    // schedules a new one.
    _pollDueNs = -1;
    if (writeTransferLocked(frameLocked(kPollId, 1, std::vector<uint8_t>{0x01})) == 0) {
        ++_polls;
    }
}

// Goes through the queue in the order it was filled, so frames that are due together keep that
// order. What falls due during silence is dropped, not kept for later, and an acknowledgement is
// only owed once its frame's turn comes.
void McuSimulator::sendDueDelayed(int64_t now)
{
    std::lock_guard<std::mutex> lock(_mutex);
    for (auto it = _delayed.begin(); it != _delayed.end();) {
        if (it->dueNs <= now) {
            if (!_silent) {
                if (it->owedAck >= 0) {
                    _owedAcks.push_back(static_cast<uint8_t>(it->owedAck));
                }
                writeTransferLocked(it->bytes);
            }
            it = _delayed.erase(it);
        } else {
            ++it;
        }
    }
}

int McuSimulator::timeoutMs(int64_t now)
{
    std::lock_guard<std::mutex> lock(_mutex);
    int64_t next = -1;
    if (_pollDueNs >= 0) {
        next = _pollDueNs;
    }
    for (const Delayed& d : _delayed) {
        if (next < 0 || d.dueNs < next) {
            next = d.dueNs;
        }
    }
    if (next < 0) {
        // Looks at the line now and then even without a notice, so an edge
        // lost between two notices still gets its poll.
        return 50;
    }
    // Rounded up, so 0.3 ms left sleeps 1 ms; rounding down would wake the loop early and make it
    // spin until the time is reached.
    const int64_t ms = (next - now + 999999) / 1000000;
    return ms < 0 ? 0 : static_cast<int>(ms);
}

void McuSimulator::run()
{
    // Takes in the level from before the start: a line that is already low counts as one falling
    // edge.
    lineChanged(0);
    for (;;) {
        int keyFd;
        {
            std::lock_guard<std::mutex> lock(_mutex);
            if (!_running) {
                return;
            }
            keyFd = _keyFd;
        }
        // The key comes last so that it can be left out of the count while there is none. The
        // wake-up descriptor needs no handling of its own, as _running is checked at the top of
        // the next round.
        struct pollfd fds[4] = {
            {_wakeFd, POLLIN, 0}, {_listenFd, POLLIN, 0}, {_inotifyFd, POLLIN, 0}, {keyFd, POLLIN, 0}};
        const int n = poll(fds, keyFd >= 0 ? 4 : 3, timeoutMs(monotonicNs()));
        if (n < 0 && errno != EINTR) {
            return;
        }
        if ((fds[1].revents & POLLIN) != 0) {
            acceptKey();
        }
        unsigned writes = 0;
        if ((fds[2].revents & POLLIN) != 0) {
            // Records vary in length, and the buffer has to be aligned for the struct they are
            // read as.
            alignas(struct inotify_event) char events[4096];
            ssize_t len;
            while ((len = read(_inotifyFd, events, sizeof events)) > 0) {
                for (ssize_t off = 0; off < len;) {
                    const struct inotify_event* ev = reinterpret_cast<const struct inotify_event*>(events + off);
                    // The watch reports the whole directory, so other names, such as a temporary
                    // file, are not counted.
                    if (ev->len > 0 && strcmp(ev->name, "value") == 0) {
                        ++writes;
                    }
                    off += static_cast<ssize_t>(sizeof(struct inotify_event) + ev->len);
                }
            }
        }
        // Comes before the key's frames: an edge sets the transmit node to 0 and a frame sets it
        // to 1, so when both arrive in one round the node ends at 1.
        lineChanged(writes);
        // Any event counts, a hang-up included, since readKeyFrames then closes the link; left
        // alone, it would make poll return at once every time. It reads the current descriptor, so
        // a link replaced in this round does no harm.
        if (keyFd >= 0 && fds[3].revents != 0) {
            readKeyFrames();
        }
        // Read after the work above, so a poll scheduled in this round without delay goes out in
        // the same round.
        const int64_t now = monotonicNs();
        servePollIfDue(now);
        sendDueDelayed(now);
    }
}

}  // namespace mcusim
