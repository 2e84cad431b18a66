// What the tests of keyapp's own pages brought up in the test's process
// share (test start (a), keytest_keyapp_pages): the fixture that brings the
// key up and unlocks it to the security page, taps and the back key that
// wait for the page they lead to, the pages' dumps, the screen's colours
// and the stand-in language files.
//
//   class SecurityPages : public keytest::pagetest::KeyappPages {};
//   TEST_F(SecurityPages, Shows)
//   {
//       bringUp();
//       unlock();
//       tapTo(120, 95, 16, "Hero11");
//       EXPECT_EQ(sid("LS_..."), lastDump("Hero11").at(3));
//   }
#pragma once

#include "event_writer.h"

#include <gtest/gtest.h>

#include <stddef.h>
#include <stdint.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace keytest {
namespace pagetest {

constexpr int kBackKey = 104;

// The string identifier the stand-in language gives a tag.
std::string sid(const char* tag);

// The UI state as the UI thread sees it.
int uiState();
// The state is current and no transition runs: a touch now reaches the
// page (the UI drops touches during a swipe, fade or pop-up).
bool waitState(int state);

// The screen's colours as 0xAARRGGBB.
int channel(uint32_t pixel, int shift);
bool whiteish(uint32_t pixel);
bool reddish(uint32_t pixel);
bool greyish(uint32_t pixel);
// Something of the colour match looks for in the rectangle of the screen.
bool anyPixel(int x, int y, int w, int h, const std::function<bool(uint32_t)>& match);
// The stand-in picture of that name at the screen point.
bool pictureAt(int x, int y, const std::string& name);

using TextReplacements = std::vector<std::pair<std::string, std::string>>;
// The board's language file of a language number.
std::string languageFile(int number);
// One language file with the texts of some tags replaced.
void replaceTexts(const std::string& file, const TextReplacements& texts);
// Every language file of the board (KEY_ROOT) with those texts replaced.
void replaceTextsInEveryLanguage(const TextReplacements& texts);

// The frames the key has sent so far.
size_t framesSent();
// The key's info requests (0x55) from frame number from on whose byte at
// index holds flag.
int infoRequestsSince(size_t from, size_t index, uint8_t flag);

class KeyappPages : public ::testing::Test {
protected:
    // keyapp up on a day that is not the test vehicles' alarm or service
    // day, 1 June 2026 10:00.
    void bringUp();
    // From the lock screen, slid up, to the security page.
    void unlock();

    std::vector<std::string> lastDump(const char* tag);
    // The key logs from a thread of its own: the page's last dump once it
    // is what done() looks for, or as it is after the wait.
    std::vector<std::string> dumpWhere(const char* tag, const std::function<bool(const std::vector<std::string>&)>& done);

    // Opens a page by a tap and waits until it shows its dump. The tap is
    // given again only when the key logged that a transition dropped it;
    // a tap lost without that fails with the key's log since the tap.
    void tapTo(int x, int y, int state, const char* tag);
    void back(int state);
    // Everything written to the touch screen before has been handled once
    // a tap where it meets nothing is logged.
    void syncInput();

    // An info request with flag at index came from frame number from on,
    // or comes within 30 s: the pages shown since ask for it.
    bool askedSince(size_t from, size_t index, uint8_t flag);
    // No longer asked for: three rounds of the locks' request, which the key
    // sends every 5 s whatever the page, come without one.
    void notAskedAnyMore(size_t index, uint8_t flag);

    std::string board_;
    std::unique_ptr<keyinput::EventWriter> writer_;
};

}  // namespace pagetest
}  // namespace keytest
