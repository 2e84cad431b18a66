/*
 * Brings the key up to its first main page and recognises overlays by the colours of a few pixels
 * in a screenshot. startOnFirstPage has to come first, since the other steps work on the running
 * key's log, input and screen. holdOnOff returns a log offset, which firstPageAgain can take to
 * look only for a dump written after the question.
 */
#include "overlay_fixture.h"

#include "event_writer.h"
#include "page_dump.h"
#include "standin_images.h"
#include "vehicle_frames.h"

#include <gtest/gtest.h>

namespace keytest {

namespace {

constexpr const char* kFirstPage = "Hero1";

}  // namespace

uint32_t pictureColour(const char* picture)
{
    // The mask drops the top byte, so 0xFF102030 would become 0x102030, the form compared with a
    // screenshot's pixels.
    return standin::colourOf(picture) & 0xFFFFFF;
}

bool showsQuestion(const Picture& p)
{
    return p.at(2, 185) == pictureColour("background_overlay.png") &&
           p.at(5, 219) == pictureColour("button_standard.png") && p.at(5, 273) == pictureColour("button_cancel.png");
}

bool showsGoodbye(const Picture& p)
{
    const uint32_t start = pictureColour("start_screen_normal.png");
    return p.at(2, 2) == start && p.at(120, 150) == start;
}

void OverlayFixture::startOnFirstPage()
{
    // A loaded machine starts the key slowly.
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_NE(std::string::npos, key->waitLog("build time: ", 0, kSlowMs)) << key->log();
    // The demo's vehicle: its configuration lays out the main pages.
    vehicle::Coding coding;
    coding.language = 2;
    vehicle::Config config;
    config.vehicleType = 75;
    for (const vehicle::Frame& f : {vehicle::connection({}), vehicle::coding(coding), vehicle::config(config)}) {
        sendSection(f);
    }
    ASSERT_TRUE(
        page::goToMainPage(board.dir(), [this](const std::string& a) { return key->input(a); }, 0, 0, kSlowMs));
    ASSERT_NE(std::string::npos, page::waitDump(board.dir(), kFirstPage, 0, kSlowMs));
}

bool OverlayFixture::screenShows(const std::function<bool(const Picture&)>& shows, Picture& shot,
                                 const std::string& file)
{
    // A failed screenshot counts as not shown yet and is tried again. On success shot keeps the
    // picture that satisfied shows.
    return waitFor([&] { return key->screenshot(board.path(file), shot) && shows(shot); });
}

size_t OverlayFixture::holdOnOff()
{
    // Released only once the question came: a fixed hold races the UI
    // thread's 4 s time-out on a loaded machine.
    keyinput::EventWriter writer;
    // Taken before the press, so that a question from an earlier hold is not found.
    const size_t from = key->log().size();
    if (!writer.ok() || writer.keyDown(keyinput::kOnOffKey) != 0) {
        return std::string::npos;
    }
    const size_t asked = key->waitLog("startPowerOffActivity", from, kSlowMs);
    // Released after a time-out too, when asked is npos.
    writer.keyUp(keyinput::kOnOffKey);
    return asked;
}

bool OverlayFixture::firstPageAgain(size_t from)
{
    return page::waitDump(board.dir(), kFirstPage, from, kSlowMs) != std::string::npos;
}

}  // namespace keytest
