#include "climate_screens.h"

#include "local_time.h"
#include "page_dump.h"

#include <dirent.h>
#include <stdlib.h>

#include <chrono>
#include <fstream>
#include <sstream>

namespace climatetest {

using namespace keytest;

namespace {

// How long the UI may take to handle a tap's press and release before the
// tap counts as dropped.
constexpr int kTapTakenMs = 5000;
constexpr const char* kFadeIn = ":Fade in from state ";

}  // namespace

vehicle::Frame timer(unsigned id, unsigned mask, unsigned hour, unsigned minute, bool active)
{
    vehicle::Clima c;
    c.timerId = id;
    c.weekdays = mask;
    c.hour = hour;
    c.minute = minute;
    c.active = active ? 1 : 0;
    return vehicle::clima(c);
}

std::vector<vehicle::Frame> demoTimers()
{
    return {timer(4, 0x1F, 8, 0, true), timer(5, 0x60, 6, 30, false), timer(7, 0x7F, 7, 0, false)};
}

void rewordText(const std::string& board, const std::string& from, const std::string& to)
{
    const std::string dir = board + "/usr/local/share/zol/lang";
    DIR* d = opendir(dir.c_str());
    ASSERT_NE(nullptr, d) << dir;
    int changed = 0;
    while (dirent* e = readdir(d)) {
        const std::string path = dir + "/" + e->d_name;
        if (path.size() < 4 || path.compare(path.size() - 4, 4, ".xml") != 0) {
            continue;
        }
        std::stringstream text;
        text << std::ifstream(path).rdbuf();
        std::string content = text.str();
        const size_t at = content.find(">" + from + "<");
        if (at != std::string::npos) {
            content.replace(at + 1, from.size(), to);
            std::ofstream(path, std::ios::trunc) << content;
            ++changed;
        }
    }
    closedir(d);
    ASSERT_GT(changed, 0);
}

void ClimateScreens::SetUp()
{
    KeyappFixture::SetUp();
    setenv("TZ", "UTC", 1);
    tzset();
}

void ClimateScreens::startWith(time_t when, const std::vector<vehicle::Frame>& frames, const std::string& extra,
                               unsigned stPwf, unsigned motorType, bool twelveHour)
{
    ASSERT_TRUE(page::setKeyClock(board.dir(), when));
    ASSERT_NO_FATAL_FAILURE(startToRun(std::string(kInRange) + extra));
    vehicle::Coding coding;
    coding.language = 2;
    coding.timeFormat = twelveHour ? 1 : 0;
    vehicle::Config config;
    config.vehicleType = 75;
    config.motorType = motorType;
    vehicle::Cl cl;
    cl.b2 = stPwf;
    std::vector<vehicle::Frame> all{vehicle::connection({}), vehicle::coding(coding), vehicle::config(config),
                                    vehicle::cl(cl)};
    all.insert(all.end(), frames.begin(), frames.end());
    // A section equal to the one stored raises nothing: it is there already.
    for (const vehicle::Frame& f : all) {
        sendSection(f);
    }
}

void ClimateScreens::startScript(time_t when, const std::string& text)
{
    ASSERT_TRUE(page::setKeyClock(board.dir(), when));
    ASSERT_NO_FATAL_FAILURE(startToRun(text));
}

size_t ClimateScreens::toMainPage()
{
    const size_t from = logSize();
    if (!page::goToMainPage(board.dir(), [&](const std::string& args) { return key->input(args); }, 3, 0,
                            kPageWaitMs)) {
        return std::string::npos;
    }
    return page::waitDump(board.dir(), "Hero4", from, kPageWaitMs);
}

size_t ClimateScreens::toDetailPage()
{
    return openFromMainPage(120, 200, "Hero41");
}

// A main page takes a tap only when the UI handles its press and release
// within a tap's time; on a loaded machine the UI thread may handle them
// further apart and drop the tap, silently. A page that closes an overlay
// drops the touches queued meanwhile as well. The tap is made again until
// the key logs its effect. A repeated tap cannot reach the page a fade
// opens: the fade starts after the log line, drops touches while it runs
// and clears the ones queued meanwhile.
size_t ClimateScreens::tapUntil(int x, int y, const std::string& effect)
{
    const size_t from = logSize();
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kPageWaitMs);
    for (;;) {
        if (key->input("tap " + std::to_string(x) + " " + std::to_string(y)) != 0) {
            return std::string::npos;
        }
        const size_t at = key->waitLog(effect, from, kTapTakenMs);
        if (at != std::string::npos) {
            return at;
        }
        if (std::chrono::steady_clock::now() > end) {
            return std::string::npos;
        }
    }
}

size_t ClimateScreens::openFromMainPage(int x, int y, const char* tag)
{
    const size_t from = logSize();
    if (tapUntil(x, y, kFadeIn) == std::string::npos) {
        return std::string::npos;
    }
    return page::waitDump(board.dir(), tag, from, kPageWaitMs);
}

size_t ClimateScreens::logSize() const
{
    return key->log().size();
}

void ClimateScreens::tap(int x, int y) const
{
    ASSERT_EQ(0, key->input("tap " + std::to_string(x) + " " + std::to_string(y)));
}

std::vector<Bytes> ClimateScreens::sent(uint16_t id) const
{
    std::vector<Bytes> out;
    for (const mcusim::KeyFrame& f : frames()) {
        if (f.id() == id) {
            out.push_back(f.payload());
        }
    }
    return out;
}

bool ClimateScreens::waitSent(uint16_t id, const Bytes& payload, size_t n) const
{
    return waitFor([&] {
        size_t seen = 0;
        for (const Bytes& p : sent(id)) {
            seen += p == payload ? 1 : 0;
        }
        return seen >= n;
    });
}

}  // namespace climatetest
