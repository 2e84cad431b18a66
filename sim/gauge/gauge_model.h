// The simulated fuel gauge: its control register and subcommands, sealed,
// unsealed and full-access states, the normal address and the update-mode
// address with its byte registers, injected failures, and a transcript of
// every transfer. It answers the request packets of the simulated I2C bus;
// the server carries them over the board's socket.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace gaugesim {

constexpr uint8_t kNormalAddress = 0x55;
constexpr uint8_t kUpdateAddress = 0x0B;

enum class Security { Sealed, Unsealed, FullAccess };

// One transfer as the gauge saw it.
struct Transfer {
    char op;           // 's' select, 'r' read, 'w' write
    uint8_t address;
    uint8_t command;   // for 's': 1 forced, 0 not
    uint8_t length;    // 0 select, 1 byte, 2 word
    uint16_t data;     // written, or read when status is 0
    int status;        // 0 or the errno the driver gives
    int64_t atNs;      // CLOCK_MONOTONIC
};

// "s 55 01 - 0", "w 55 00 0f00 0", "r 0b 05 ab 0", "w 0b 06 02 121"
std::string formatTransfer(const Transfer& t);

constexpr int kAnyForce = -1;

class GaugeModel {
public:
    GaugeModel();

    // ---- set-up (any time; safe against the serving thread) ----
    void setSecurity(Security s);
    Security security() const;
    // Control status bytes besides the security bits (FAS, SS), which follow
    // the security state.
    void setStatus(uint8_t low, uint8_t high);
    void setVersions(uint16_t deviceType, uint16_t fw, uint16_t hw, uint16_t df);
    void setKeys(const uint16_t unseal[2], const uint16_t fullAccess[2]);
    // When false, IT enable is accepted but QEN stays as it is.
    void setItEnableSetsQen(bool on);

    // Failure injection.
    // Selections of address (forced, plain or kAnyForce) are refused with err
    // once `skip` matching selections have passed.
    void refuseSelect(uint8_t address, int force, int err, int skip = 0);
    // Writes to reg at address fail with err.
    void failWrite(uint8_t address, uint8_t reg, int err);
    // Reads of update-mode register reg give a value that no compare matches.
    void corruptRead(uint8_t reg);

    // ---- observation ----
    bool inUpdateMode() const;
    int resets() const;
    uint8_t updateRegister(uint8_t reg) const;
    std::vector<Transfer> transcript() const;
    std::vector<std::string> transcriptLines() const;
    void clearTranscript();
    // Called (on the serving thread) after each transfer is recorded.
    void onTransfer(std::function<void(const Transfer&)> fn);

    // Answers one request packet; returns the reply's length in `reply`.
    size_t handle(const uint8_t* request, size_t length, uint8_t* reply, size_t capacity);

private:
    struct SelectRefusal {
        uint8_t address;
        int force;
        int err;
        int skip;
    };
    struct WriteFault {
        uint8_t address;
        uint8_t reg;
        int err;
    };

    int select(uint8_t address, bool force);
    int read(uint8_t address, uint8_t command, uint8_t length, uint16_t& data);
    int write(uint8_t address, uint8_t command, uint8_t length, uint16_t data);
    void control(uint16_t subcommand);
    uint16_t controlAnswer() const;
    uint16_t statusWord() const;
    void record(const Transfer& t);

    mutable std::mutex mutex_;
    Security security_ = Security::Sealed;
    uint8_t statusLow_ = 0x80 | 0x02;  // INITCOMP, VOK
    uint8_t statusHigh_ = 0;
    uint16_t versions_[4] = {0x0421, 0x0108, 0x00B2, 0x0017};
    uint16_t unsealKey_[2];
    uint16_t fullAccessKey_[2];
    bool itEnableSetsQen_ = true;

    uint16_t latch_ = 0;          // last control subcommand
    uint16_t previousControl_ = 0;
    bool haveControl_ = false;
    bool updateMode_ = false;
    int exitStage_ = 0;           // progress of the update-mode exit writes
    uint8_t updateRegs_[256] = {};
    int resets_ = 0;

    std::vector<SelectRefusal> refusals_;
    std::vector<WriteFault> writeFaults_;
    std::vector<uint8_t> corruptReads_;

    std::vector<Transfer> transcript_;
    std::function<void(const Transfer&)> onTransfer_;
};

}  // namespace gaugesim
