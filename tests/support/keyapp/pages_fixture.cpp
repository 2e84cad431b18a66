/*
 * Drives the key that runs inside the test's own process: touches and key presses go in through
 * the EventWriter, and their effect is read back from the UI state on the UI thread, the key's log
 * and the frames the MCU side received. bringUp() has to come first because it sets board_, then
 * unlock(), which creates the writer_ that tapTo(), back() and syncInput() use. Helpers that must
 * not be fooled by older output note the log's size or the frame count first and look only past
 * that point.
 */
#include "pages_fixture.h"

#include "keyapp_inproc.h"
#include "local_time.h"
#include "page_dump.h"
#include "standin_images.h"
#include "standin_texts.h"
#include "state.h"
#include "strokes.h"
#include "ui_core_rig.h"
#include "ui_harness.h"
#include "ui_services.h"

#include <dirent.h>
#include <stdio.h>
#include <stdlib.h>

#include <fstream>
#include <sstream>

namespace keytest {
namespace pagetest {

namespace {

constexpr uint16_t kInfoRequest = 0x55;
// The locks' flag: third byte of the info request.
constexpr size_t kLocksIndex = 2;
constexpr uint8_t kLocksFlag = 0x01;

}  // namespace

std::string sid(const char* tag)
{
    return standin::standInSid(tag);
}

int uiState()
{
    int state = -1;
    // The result lands in a local through a reference, so this relies on onUi() having run the
    // lambda by the time it returns.
    uicore::onUi([&state] { state = get_current_ui_state(); });
    return state;
}

namespace {

// What the UI logs when it drops a touch's press, or its release, because a
// transition runs.
constexpr const char* kTouchDropped = "can't handle UI event";
constexpr const char* kReleaseDropped = "can't handle other event";
// A press and release that the UI took too far apart to be a tap, as on a
// machine so loaded that the UI thread took them in passes far apart.
constexpr const char* kTapTooLate = "too late for a tap";

// No transition runs and, unless state is -1, state is current.
bool settledIn(int state)
{
    bool settled = false;
    // State and transition flags are read in one onUi() call, so both belong to the same moment; a
    // page whose fade still runs does not count as reached.
    uicore::onUi([&settled, state] {
        const uint32_t moving = UI_FLAG_SWIPING | UI_FLAG_FADE_IN | UI_FLAG_FADE_OUT | UI_FLAG_POP_UP | UI_FLAG_POP_OFF;
        settled = (state == -1 || get_current_ui_state() == state) && !hasUiFlag(getUiControlObj(), moving);
    });
    return settled;
}

bool waitSettled()
{
    return ui::waitUntil([] { return settledIn(-1); }, 20000);
}

}  // namespace

bool waitState(int state)
{
    return ui::waitUntil([state] { return settledIn(state); }, 20000);
}

int channel(uint32_t pixel, int shift)
{
    return static_cast<int>((pixel >> shift) & 0xFF);
}

bool whiteish(uint32_t pixel)
{
    // The bounds are exclusive and alpha is ignored: 201 in each channel passes, 200 does not.
    return channel(pixel, 16) > 200 && channel(pixel, 8) > 200 && channel(pixel, 0) > 200;
}

bool reddish(uint32_t pixel)
{
    return channel(pixel, 16) > 180 && channel(pixel, 8) < 80 && channel(pixel, 0) < 80;
}

bool greyish(uint32_t pixel)
{
    // Red may be 91 to 139, with green and blue at most 7 away from it: (100, 107, 94) passes,
    // (100, 108, 100) does not.
    const int r = channel(pixel, 16);
    return r > 90 && r < 140 && abs(r - channel(pixel, 8)) < 8 && abs(r - channel(pixel, 0)) < 8;
}

bool anyPixel(int x, int y, int w, int h, const std::function<bool(uint32_t)>& match)
{
    // One snapshot serves the whole rectangle. Rows are 240 pixels wide, so point (10, 2) is index
    // 490; the rectangle must lie within the screen, as nothing is clipped here.
    const std::vector<uint32_t> screen = ui::screen();
    for (int row = y; row < y + h; ++row) {
        for (int col = x; col < x + w; ++col) {
            if (match(screen[static_cast<size_t>(row * 240 + col)])) {
                return true;
            }
        }
    }
    return false;
}

bool pictureAt(int x, int y, const std::string& name)
{
    return ui::near(ui::pixel(x, y), standin::colourOf(name));
}

std::string languageFile(int number)
{
    char name[16];
    // The number is written in hex with at least two digits: 10 gives 0x0A.xml.
    snprintf(name, sizeof name, "0x%02X.xml", number);
    return std::string(getenv("KEY_ROOT")) + "/usr/local/share/zol/lang/" + name;
}

void replaceTexts(const std::string& file, const TextReplacements& texts)
{
    std::ifstream in(file);
    ASSERT_TRUE(in.good()) << file;
    std::stringstream content;
    content << in.rdbuf();
    std::string xml = content.str();
    for (const auto& [tag, replacement] : texts) {
        // A plain text search, not an XML parser, so the replacement goes in as raw XML and must
        // already be escaped. The closing quote in the pattern keeps a tag from matching a longer
        // one that begins with it.
        const size_t at = xml.find("id=\"" + tag + "\"");
        // An unknown tag returns from here, before the file is opened for writing, so the file
        // keeps its old content.
        ASSERT_NE(std::string::npos, at) << tag;
        const size_t open = xml.find('>', at) + 1;
        const size_t close = xml.find("</TEXTE>", open);
        xml.replace(open, close - open, replacement);
    }
    std::ofstream(file, std::ios::trunc) << xml;
}

void replaceTextsInEveryLanguage(const TextReplacements& texts)
{
    const std::string folder = std::string(getenv("KEY_ROOT")) + "/usr/local/share/zol/lang";
    DIR* dir = opendir(folder.c_str());
    ASSERT_NE(nullptr, dir);
    while (dirent* e = readdir(dir)) {
        const std::string name = e->d_name;
        // The size check guards the subtraction: for "." or ".." it would wrap around and
        // compare() would throw.
        if (name.size() >= 4 && name.compare(name.size() - 4, 4, ".xml") == 0) {
            replaceTexts(folder + "/" + name, texts);
        }
    }
    closedir(dir);
}

size_t framesSent()
{
    // The count is also the index of the next frame to come, which is what infoRequestsSince() and
    // askedSince() take as from.
    return keyapp::mcu().framesReceived().size();
}

int infoRequestsSince(size_t from, size_t index, uint8_t flag)
{
    int count = 0;
    const std::vector<mcusim::KeyFrame> frames = keyapp::mcu().framesReceived();
    for (size_t i = from; i < frames.size(); ++i) {
        const std::vector<uint8_t> p = frames[i].payload();
        // A payload too short to have a byte at index counts as no match.
        if (frames[i].id() == kInfoRequest && p.size() > index && (p[index] & flag) != 0) {
            ++count;
        }
    }
    return count;
}

void KeyappPages::bringUp()
{
    ASSERT_TRUE(keyapp::start());
    board_ = keyapp::board();
    // The key is already running; the date still takes hold because it reads the clock offset at
    // every call.
    ASSERT_TRUE(page::setKeyClock(board_, localTime(2026, 6, 1, 10, 0)));
}

void KeyappPages::unlock()
{
    ASSERT_NE(std::string::npos, keyapp::waitLog("show lockScreen"));
    writer_ = std::make_unique<keyinput::EventWriter>();
    ASSERT_TRUE(writer_->ok()) << writer_->error();
    ASSERT_EQ(0, drag(*writer_, kUnlockStroke));
    ASSERT_TRUE(waitState(UI_STATE_SECURITY));
    keyapp::keepAwake();
}

std::vector<std::string> KeyappPages::lastDump(const char* tag)
{
    // Searches from the log's start, so an older dump is returned as long as no newer one is
    // written.
    return page::lastDump(board_, 0, tag);
}

std::vector<std::string> KeyappPages::dumpWhere(const char* tag,
                                                const std::function<bool(const std::vector<std::string>&)>& done)
{
    std::vector<std::string> dump;
    // The wait's result is not checked: on a time-out the last dump read is returned, and the
    // caller's own expectation shows how it differs.
    ui::waitUntil(
        [&] {
            dump = lastDump(tag);
            return done(dump);
        },
        // An emulated key beside many other tests may take this long.
        60000);
    return dump;
}

void KeyappPages::tapTo(int x, int y, int state, const char* tag)
{
    // A tap is given again only when the key logged that it dropped it: a
    // touch that came during a swipe, fade or pop-up, or a release taken too
    // long after its press. Any other lost tap is the UI's fault and fails
    // with what the key logged since.
    const size_t from = keyapp::log().size();
    // At most three taps: attempts 0 and 1 may be repeated, attempt 2 has to arrive.
    for (int attempt = 0;; ++attempt) {
        // Taken anew for each attempt, so a drop logged for an earlier tap cannot excuse this one.
        const size_t tapped = keyapp::log().size();
        ASSERT_EQ(0, writer_->tap(x, y));
        const bool arrived = ui::waitUntil(
            [&] {
                const std::string log = keyapp::log();
                return settledIn(state) || log.find(kReleaseDropped, tapped) != std::string::npos ||
                       log.find(kTapTooLate, tapped) != std::string::npos;
            },
            20000);
        // The state is asked again because the wait also ends when the log reports a dropped
        // release or a late tap.
        if (arrived && settledIn(state)) {
            break;
        }
        const std::string since = keyapp::log().substr(tapped);
        const bool dropped = since.find(kReleaseDropped) != std::string::npos ||
                             since.find(kTouchDropped) != std::string::npos ||
                             since.find(kTapTooLate) != std::string::npos;
        ASSERT_TRUE(dropped && attempt < 2) << "the tap at " << x << "," << y << " did not lead to state " << state
                                            << " (at " << uiState() << "); the key logged since:\n"
                                            << since;
        // A tap repeated while the same transition still runs would be dropped as well.
        ASSERT_TRUE(waitSettled());
    }
    // Searches from before the first tap, so the dump is found whichever attempt opened the page.
    ASSERT_NE(std::string::npos, page::waitDump(board_, tag, from));
}

void KeyappPages::back(int state)
{
    ASSERT_EQ(0, writer_->key(kBackKey));
    ASSERT_TRUE(waitState(state)) << "at " << uiState();
}

void KeyappPages::syncInput()
{
    // Noted before the tap, so the line an earlier call logged for the same point cannot end the
    // wait.
    const size_t from = keyapp::log().size();
    ASSERT_EQ(0, writer_->tap(201, 301));
    ASSERT_NE(std::string::npos, keyapp::waitLog("x:201, y:301", from));
}

bool KeyappPages::askedSince(size_t from, size_t index, uint8_t flag)
{
    return ui::waitUntil([&] { return infoRequestsSince(from, index, flag) > 0; }, 30000);
}

void KeyappPages::notAskedAnyMore(size_t index, uint8_t flag)
{
    const size_t from = framesSent();
    // The locks' requests serve as the clock: at one every 5 s the third comes 10 to 15 s after
    // the start. The locks' own flag can therefore not be checked with this method.
    ASSERT_TRUE(ui::waitUntil([&] { return infoRequestsSince(from, kLocksIndex, kLocksFlag) >= 3; }, 40000));
    EXPECT_EQ(0, infoRequestsSince(from, index, flag));
}

}  // namespace pagetest
}  // namespace keytest
