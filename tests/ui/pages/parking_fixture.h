// The parking pages in the program, for the tests and the gallery: keyapp
// and mcusim as children on a board, a vehicle of type 77 with remote
// parking fitted, the way from the lock screen to the parking main page by
// keyinput, and the vehicle's parking status through mcusim's control
// socket.
#pragma once

#include "keyapp_fixture.h"
#include "vehicle_frames.h"

#include <string>
#include <vector>

namespace keytest {

constexpr int kParkingVehicleType = 77;

// The parking status section with a connection state and a pop-up text.
vehicle::Frame parkingStatus(unsigned stConn, unsigned textId);

// Milliseconds of the day of the first log line holding text after from; -1
// when none.
long logStampOf(const std::string& log, const std::string& text, size_t from);
// Milliseconds from the stamp earlier to the stamp later, also over
// midnight; -1 when either is -1.
long msBetween(long earlier, long later);

class ParkingFixture : public KeyappFixture {
protected:
    // Starts the key and goes from the lock screen to the parking main page.
    void toParkingMain(bool inRange = true);
    // The same with a vehicle of an mcusim script that codes it itself.
    void toParkingMainByScript(const std::string& script);
    // Unlocks and swipes from page 0 to the parking main page, once after
    // the start.
    void swipeToParking();
    // Opens the parking page by its button; the log's offset after its start,
    // or npos.
    size_t openDetail();
    // Waits for the change to the state of ST_CONN after from.
    size_t waitState(int stConn, size_t from);
    // Waits until the parking main page is back after from.
    size_t waitMain(size_t from, int timeoutMs = 20000);
    // The codes of the parking requests (0xF5) so far, as hex.
    std::vector<std::string> buttonCodes();
    // Sends the status again and again (an equal status raises no event but
    // keeps the parking time-out away) until the log holds text after from.
    size_t keepSending(const vehicle::Frame& status, const std::string& text, size_t from, int rounds);
};

}  // namespace keytest
