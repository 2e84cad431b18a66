/*
 * Plays the gauge's end of the simulated bus, one request packet at a time. handle() checks a
 * packet, passes it to select(), read() or write() and records the outcome in the transcript. Word
 * writes to the control register go on to control(), which moves the security state, enters update
 * mode or latches a subcommand; later control reads are answered from that latch. Update mode
 * moves the gauge from address 0x55 to 0x0B until the exit writes bring it back. The private
 * methods take no lock and count on handle() holding mutex_.
 */
#include "gauge_model.h"

#include "gauge_keys.h"

#include <errno.h>
#include <stdio.h>
#include <time.h>

namespace gaugesim {

namespace {

constexpr uint8_t kCmdControl = 0x00;
constexpr uint8_t kCmdControlHigh = 0x01;
constexpr uint8_t kCmdExit1 = 0x64;
constexpr uint8_t kCmdExit2 = 0x65;
constexpr uint8_t kExitValue = 0x0F;

// Also the initial value of latch_, so a control read before the first subcommand answers the
// status word.
constexpr uint16_t kCtrlStatus = 0x0000;
constexpr uint16_t kCtrlSeal = 0x0020;
constexpr uint16_t kCtrlItEnable = 0x0021;
constexpr uint16_t kCtrlReset = 0x0041;
constexpr uint16_t kCtrlEnterUpdate = 0x0F00;

// A bit of the low status byte; kFas and kSs belong to the high one.
constexpr uint8_t kQen = 0x01;
constexpr uint8_t kFas = 0x40;
constexpr uint8_t kSs = 0x20;

// A transfer to an address nobody answers is not acknowledged.
constexpr int kNoAck = EREMOTEIO;
// The kernel's power-supply driver holds the normal address.
constexpr int kHeldByDriver = EBUSY;

// Version subcommands and their slot in the model's version table.
struct VersionSlot {
    uint16_t subcommand;
    int slot;
};
constexpr VersionSlot kVersionSlots[] = {
    {0x0001, 0},
    {0x0002, 1},
    {0x0003, 2},
    {0x001F, 3},
};

int64_t monotonicNs()
{
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<int64_t>(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
}

}  // namespace

std::string formatTransfer(const Transfer& t)
{
    char data[8];
    // A failed write still shows the value it tried to store; a failed read has none to show.
    if (t.length == 0 || (t.op == 'r' && t.status != 0)) {
        snprintf(data, sizeof data, "-");
    } else if (t.length == 1) {
        snprintf(data, sizeof data, "%02x", static_cast<unsigned>(t.data & 0xFF));
    } else {
        snprintf(data, sizeof data, "%04x", static_cast<unsigned>(t.data));
    }
    char line[48];
    snprintf(line, sizeof line, "%c %02x %02x %s %d", t.op, t.address, t.command, data, t.status);
    return line;
}

GaugeModel::GaugeModel()
{
    unsealKey_[0] = gauge_keys::kUnsealKey[0];
    unsealKey_[1] = gauge_keys::kUnsealKey[1];
    fullAccessKey_[0] = gauge_keys::kFullAccessKey[0];
    fullAccessKey_[1] = gauge_keys::kFullAccessKey[1];
}

void GaugeModel::setSecurity(Security s)
{
    std::lock_guard<std::mutex> lock(mutex_);
    security_ = s;
}

Security GaugeModel::security() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return security_;
}

void GaugeModel::setStatus(uint8_t low, uint8_t high)
{
    std::lock_guard<std::mutex> lock(mutex_);
    statusLow_ = low;
    statusHigh_ = high;
}

void GaugeModel::setVersions(uint16_t deviceType, uint16_t fw, uint16_t hw, uint16_t df)
{
    std::lock_guard<std::mutex> lock(mutex_);
    versions_[0] = deviceType;
    versions_[1] = fw;
    versions_[2] = hw;
    versions_[3] = df;
}

void GaugeModel::setKeys(const uint16_t unseal[2], const uint16_t fullAccess[2])
{
    std::lock_guard<std::mutex> lock(mutex_);
    unsealKey_[0] = unseal[0];
    unsealKey_[1] = unseal[1];
    fullAccessKey_[0] = fullAccess[0];
    fullAccessKey_[1] = fullAccess[1];
}

void GaugeModel::setItEnableSetsQen(bool on)
{
    std::lock_guard<std::mutex> lock(mutex_);
    itEnableSetsQen_ = on;
}

void GaugeModel::refuseSelect(uint8_t address, int force, int err, int skip)
{
    std::lock_guard<std::mutex> lock(mutex_);
    // Rules stay for the model's life and are tried in the order added. The reply carries err in
    // one byte, so it must lie in 1 to 255: 256 would reach the client as 0, a success.
    refusals_.push_back({address, force, err, skip});
}

void GaugeModel::failWrite(uint8_t address, uint8_t reg, int err)
{
    std::lock_guard<std::mutex> lock(mutex_);
    writeFaults_.push_back({address, reg, err});
}

void GaugeModel::corruptRead(uint8_t reg)
{
    std::lock_guard<std::mutex> lock(mutex_);
    corruptReads_.push_back(reg);
}

bool GaugeModel::inUpdateMode() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return updateMode_;
}

int GaugeModel::resets() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return resets_;
}

uint8_t GaugeModel::updateRegister(uint8_t reg) const
{
    std::lock_guard<std::mutex> lock(mutex_);
    // The stored byte, even when corruptRead() garbles this register on the bus.
    return updateRegs_[reg];
}

std::vector<Transfer> GaugeModel::transcript() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return transcript_;
}

std::vector<std::string> GaugeModel::transcriptLines() const
{
    std::vector<std::string> lines;
    // transcript() locks and returns a copy, so mutex_ must not be held here.
    for (const Transfer& t : transcript()) {
        lines.push_back(formatTransfer(t));
    }
    return lines;
}

void GaugeModel::clearTranscript()
{
    std::lock_guard<std::mutex> lock(mutex_);
    transcript_.clear();
}

void GaugeModel::onTransfer(std::function<void(const Transfer&)> fn)
{
    std::lock_guard<std::mutex> lock(mutex_);
    onTransfer_ = std::move(fn);
}

size_t GaugeModel::handle(const uint8_t* request, size_t length, uint8_t* reply, size_t capacity)
{
    // The longest reply is a status byte and two data bytes. On a return of 0 the server drops the
    // client.
    if (capacity < 3) {
        return 0;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    // Byte 3 is the data length, and a write must carry exactly that many bytes after the 4-byte
    // header: 77 55 00 02 00 0f writes the word 0x0f00 to the control register.
    const uint8_t n = length >= 4 ? request[3] : 0;
    const bool wellFormed = length >= 4 && (request[0] == 's' ? n == 0 && length == 4
                                            : request[0] == 'r' ? (n == 1 || n == 2) && length == 4
                                            : request[0] == 'w' ? (n == 1 || n == 2) && length == 4u + n
                                                                : false);
    if (!wellFormed) {
        // A malformed packet is answered but leaves no trace in the transcript or the skip counts.
        reply[0] = EINVAL;
        return 1;
    }
    Transfer t{static_cast<char>(request[0]), request[1], request[2], n, 0, 0, monotonicNs()};
    size_t out = 1;
    switch (t.op) {
    case 's':
        t.status = select(t.address, t.command != 0);
        break;
    case 'r':
        t.status = read(t.address, t.command, n, t.data);
        if (t.status == 0) {
            reply[1] = static_cast<uint8_t>(t.data & 0xFF);
            reply[2] = static_cast<uint8_t>(t.data >> 8);
            out += n;
        }
        break;
    default:
        t.data = static_cast<uint16_t>(request[4] | (n == 2 ? request[5] << 8 : 0));
        t.status = write(t.address, t.command, n, t.data);
        break;
    }
    reply[0] = static_cast<uint8_t>(t.status);
    record(t);
    return out;
}

// Keeps no note of the selected address; a device that does not answer shows up later, in read()
// or write(). The refusal rules come first, so they can refuse even the forced selection that
// otherwise succeeds at 0x55.
int GaugeModel::select(uint8_t address, bool force)
{
    for (SelectRefusal& r : refusals_) {
        if (r.address != address || (r.force != kAnyForce && (r.force != 0) != force)) {
            continue;
        }
        // The rule counts this selection and leaves the decision to later rules. Alone with skip
        // 2, it first refuses the third match.
        if (r.skip > 0) {
            --r.skip;
            continue;
        }
        return r.err;
    }
    if (address == kNormalAddress && !force) {
        return kHeldByDriver;
    }
    return 0;
}

int GaugeModel::read(uint8_t address, uint8_t command, uint8_t length, uint16_t& data)
{
    if (address != (updateMode_ ? kUpdateAddress : kNormalAddress)) {
        return kNoAck;
    }
    if (updateMode_) {
        auto byteAt = [this](uint8_t reg) -> uint8_t {
            for (uint8_t c : corruptReads_) {
                if (c == reg) {
                    // Flipping all bits makes the value differ from the stored one whatever that
                    // is: 0xab reads as 0x54.
                    return static_cast<uint8_t>(updateRegs_[reg] ^ 0xFF);
                }
            }
            return updateRegs_[reg];
        };
        data = byteAt(command);
        if (length == 2) {
            // The cast wraps the index from 0xFF to 0x00, within the 256 registers. With 0xab in
            // register 5 and 0x02 in 6, a word read at 5 gives 0x02ab.
            data = static_cast<uint16_t>(data | byteAt(static_cast<uint8_t>(command + 1)) << 8);
        }
        return 0;
    }
    const uint16_t answer = controlAnswer();
    if (command == kCmdControl) {
        data = length == 2 ? answer : static_cast<uint16_t>(answer & 0xFF);
    } else if (command == kCmdControlHigh) {
        data = static_cast<uint16_t>(answer >> 8);
    } else {
        data = 0;
    }
    return 0;
}

int GaugeModel::write(uint8_t address, uint8_t command, uint8_t length, uint16_t data)
{
    if (address != (updateMode_ ? kUpdateAddress : kNormalAddress)) {
        return kNoAck;
    }
    // An injected fault returns before anything changes, so the registers and exitStage_ stay as
    // they were.
    for (const WriteFault& f : writeFaults_) {
        if (f.address == address && f.reg == command) {
            return f.err;
        }
    }
    if (updateMode_) {
        updateRegs_[command] = static_cast<uint8_t>(data & 0xFF);
        if (length == 2) {
            updateRegs_[static_cast<uint8_t>(command + 1)] = static_cast<uint8_t>(data >> 8);
            // A word write never counts towards the exit, and it starts the sequence over.
            exitStage_ = 0;
            return 0;
        }
        // The gauge leaves update mode after 0x0F to 0x00, 0x0F to 0x64 and a
        // write to 0x65, in that order.
        if (command == kCmdControl && data == kExitValue) {
            // Accepted at any stage, so repeating this write restarts the sequence. Reads in
            // between do not disturb it.
            exitStage_ = 1;
        } else if (command == kCmdExit1 && data == kExitValue && exitStage_ == 1) {
            exitStage_ = 2;
        } else if (command == kCmdExit2 && exitStage_ == 2) {
            exitStage_ = 0;
            updateMode_ = false;
        } else {
            exitStage_ = 0;
        }
        return 0;
    }
    // The driver repeats each subcommand to the control register's high byte;
    // only the write to the control register itself acts.
    if (command == kCmdControl && length == 2) {
        control(data);
    }
    return 0;
}

// A key is two words sent as successive subcommands, so each word is remembered before the early
// returns. A sealed gauge needs both pairs in turn, and another control word between the halves
// breaks the match.
void GaugeModel::control(uint16_t subcommand)
{
    // Keeps the initial 0 in previousControl_ from passing for a first key word.
    const bool follows = haveControl_;
    const uint16_t previous = previousControl_;
    previousControl_ = subcommand;
    haveControl_ = true;

    if (follows && security_ == Security::Sealed && previous == unsealKey_[0] && subcommand == unsealKey_[1]) {
        security_ = Security::Unsealed;
        return;
    }
    if (follows && security_ == Security::Unsealed && previous == fullAccessKey_[0] &&
        subcommand == fullAccessKey_[1]) {
        security_ = Security::FullAccess;
        return;
    }
    const bool open = security_ != Security::Sealed;
    // Subcommands that act leave latch_ alone: after 0x0000 and then 0x0021 on an unsealed gauge,
    // a control read still gives the status word, by default now with QEN set. One the security
    // state forbids is ignored, and its write still reports success.
    switch (subcommand) {
    case kCtrlSeal:
        security_ = Security::Sealed;
        break;
    case kCtrlItEnable:
        if (open && itEnableSetsQen_) {
            statusLow_ |= kQen;
        }
        break;
    case kCtrlReset:
        if (open) {
            ++resets_;
        }
        break;
    case kCtrlEnterUpdate:
        if (security_ == Security::FullAccess) {
            updateMode_ = true;
            exitStage_ = 0;
        }
        break;
    default:
        latch_ = subcommand;
        break;
    }
}

uint16_t GaugeModel::controlAnswer() const
{
    if (latch_ == kCtrlStatus) {
        return statusWord();
    }
    for (const VersionSlot& v : kVersionSlots) {
        // With 0x0002 latched, slot 1 answers, 0x0108 by default.
        if (v.subcommand == latch_) {
            return versions_[v.slot];
        }
    }
    return 0;
}

uint16_t GaugeModel::statusWord() const
{
    // The security bits are derived afresh, whatever setStatus() stored. With the default bytes,
    // sealed reads 0x6082, unsealed 0x4082 and full access 0x0082.
    uint8_t high = static_cast<uint8_t>(statusHigh_ & ~(kFas | kSs));
    if (security_ == Security::Sealed) {
        high |= kFas | kSs;
    } else if (security_ == Security::Unsealed) {
        high |= kFas;
    }
    return static_cast<uint16_t>(statusLow_ | high << 8);
}

void GaugeModel::record(const Transfer& t)
{
    transcript_.push_back(t);
    // Runs with mutex_ held, so the callback must not call the model's locking methods: its thread
    // would wait for itself.
    if (onTransfer_) {
        onTransfer_(t);
    }
}

}  // namespace gaugesim
