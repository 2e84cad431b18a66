// The climate screens in the real keyapp beside mcusim: a vehicle without
// plug-in-hybrid drive with its climate timers, the key's clock fixed, and
// the way to the climate pages as a user goes.
#pragma once

#include "keyapp_fixture.h"
#include "vehicle_frames.h"

#include <stdint.h>
#include <time.h>

#include <string>
#include <vector>

namespace climatetest {

using Bytes = std::vector<uint8_t>;

// How long a page's dump may take on a machine running many tests at once.
constexpr int kPageWaitMs = 60000;

// One timer as the vehicle reports it.
keytest::vehicle::Frame timer(unsigned id, unsigned mask, unsigned hour, unsigned minute, bool active);

// The demo's timers: timer 1 (id 4) Monday to Friday 08:00 active, timer 2
// (id 5) Saturday and Sunday 06:30 inactive, the additional timer (id 7)
// daily 07:00 inactive.
std::vector<keytest::vehicle::Frame> demoTimers();

// Gives a text of the board's language files (board: the board's folder)
// another wording, before the key reads them.
void rewordText(const std::string& board, const std::string& from, const std::string& to);

class ClimateScreens : public keytest::KeyappFixture {
protected:
    void SetUp() override;

public:
    // The running key, for the steps of a table of cases.
    keytest::KeyappProcess& keyapp() const { return *key; }

    // The key's clock at when; mcusim in range with the reply rules of
    // extra; keyapp up; then the vehicle: in range, coded (language 2, the
    // 12-hour clock with twelveHour), configured with motorType, st_pwf in
    // the locks' byte 2, then frames (timers and more), each sent once the
    // key runs and taken by the info manager.
    void startWith(time_t when, const std::vector<keytest::vehicle::Frame>& frames, const std::string& extra = "",
                   unsigned stPwf = 0, unsigned motorType = 0, bool twelveHour = false);
    // The same with mcusim running a whole script of its own.
    void startScript(time_t when, const std::string& script);
    // Unlocks and swipes to the climate main page; the log's offset after
    // its dump.
    size_t toMainPage();
    // From the main page: the detail page's dump offset.
    size_t toDetailPage();
    // Taps at x, y until the key logs effect (a tap the UI dropped is made
    // again); the offset after effect, npos on time-out.
    size_t tapUntil(int x, int y, const std::string& effect);
    // Taps a page at x, y until the sub page it opens starts to fade in;
    // the offset after the sub page's (tag's) dump.
    size_t openFromMainPage(int x, int y, const char* tag);
    size_t logSize() const;
    void tap(int x, int y) const;
    // The payloads of the key's frames of id, oldest first.
    std::vector<Bytes> sent(uint16_t id) const;
    // Waits until the key has sent payload as its n-th frame of id (1 the
    // first).
    bool waitSent(uint16_t id, const Bytes& payload, size_t n = 1) const;
    std::string dir() const { return board.dir(); }
};

}  // namespace climatetest
