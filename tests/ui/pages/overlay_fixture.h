// The keyapp program beside mcusim for the system overlays' tests and
// gallery: the demo's vehicle, unlocked to the first main page, the on/off
// key held, and the screen's pictures by their stand-in colours.
#pragma once

#include "keyapp_fixture.h"
#include "picture.h"

#include <stdint.h>

#include <functional>
#include <string>

namespace keytest {

constexpr const char* kBattTemp = "/sys/class/power_supply/bq27500-0/temp";
// The battery check needs four checks 3 s apart; the waits allow for load.
constexpr int kBatteryChecksMs = 60000;
// A wait for a step of the key on a loaded machine.
constexpr int kSlowMs = 60000;

// The opaque colour of a stand-in picture, as a screenshot holds it.
uint32_t pictureColour(const char* picture);
// The power-off question: its background and both buttons.
bool showsQuestion(const Picture& p);
// The goodbye screen: the start screen on the whole screen.
bool showsGoodbye(const Picture& p);

class OverlayFixture : public KeyappFixture {
protected:
    // Starts the key and unlocks to the first main page.
    void startOnFirstPage();
    // Waits until a screenshot into the board's file satisfies shows.
    bool screenShows(const std::function<bool(const Picture&)>& shows, Picture& shot,
                     const std::string& file = "/tmp/shot.png");
    // The on/off key held until the question came (4 s); the log's offset
    // after it, or npos.
    size_t holdOnOff();
    // The first main page's dump after from.
    bool firstPageAgain(size_t from);
};

}  // namespace keytest
