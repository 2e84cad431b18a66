/*
 * Runs keyapp against an mcusim process on the test's board and judges it by the logs and files
 * they leave. start() has mcusim serving before keyapp is created. The frames keyapp sent are
 * parsed from mcusim's log, then searched with findFrame and checked byte for byte with
 * expectFrame. Input goes the other way through mcusim's control socket, or as key presses.
 */
#include "keyapp_fixture.h"

#include "mcu_control.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <sstream>
#include <thread>

namespace keytest {

std::vector<mcusim::KeyFrame> loggedKeyFrames(const std::string& mcusimLog)
{
    std::vector<mcusim::KeyFrame> out;
    std::istringstream in(mcusimLog);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string dir;
        long long ms = 0;
        // Lines without a number as second word, and those that are not "rx", are passed over.
        if (!(words >> dir >> ms) || dir != "rx") {
            continue;
        }
        mcusim::KeyFrame frame{{}, ms * 1000000LL};
        std::string b;
        while (words >> b) {
            frame.bytes.push_back(static_cast<uint8_t>(std::stoul(b, nullptr, 16)));
        }
        out.push_back(frame);
    }
    // Repeated frames are dropped, so an index into the result is not a line number of the log.
    return mcusim::withoutRetries(out);
}

int findFrame(const std::vector<mcusim::KeyFrame>& frames, uint16_t id, const std::vector<uint8_t>& payload,
              size_t from)
{
    // Passing an earlier hit plus one as from checks that one frame came after another.
    for (size_t i = from; i < frames.size(); ++i) {
        if (frames[i].id() == id && frames[i].payload() == payload) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

std::string frameHex(uint8_t alive, uint16_t id, uint8_t type, const std::vector<uint8_t>& payload)
{
    std::vector<uint8_t> bytes(payload.size() + 5);
    bytes[0] = static_cast<uint8_t>(payload.size());
    bytes[1] = alive;
    bytes[2] = static_cast<uint8_t>(id >> 8);
    bytes[3] = static_cast<uint8_t>(id & 0xFF);
    bytes[4] = type;
    std::copy(payload.begin(), payload.end(), bytes.begin() + 5);
    // The CRC covers all bytes before it. Alive 3, id 0x019A, type 1 and payload AB CD give 02 03
    // 01 9A 01 AB CD, then the CRC of those seven.
    bytes.push_back(mcusim::linkCrc8(bytes.data(), bytes.size()));
    return mcusim::toHex(bytes);
}

bool contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

bool waitFor(const std::function<bool()>& done, int timeoutMs)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

void KeyappFixture::TearDown()
{
    // The process object goes first, so that the error output is read after it.
    key.reset();
    struct stat st;
    // A test that never started keyapp has no such file and nothing to check.
    if (stat(board.path("/tmp/keyapp.err").c_str(), &st) != 0) {
        return;
    }
    const std::string err = board.read("/tmp/keyapp.err");
    EXPECT_FALSE(contains(err, "Sanitizer") || contains(err, "runtime error:")) << err;
}

void KeyappFixture::start(const std::string& script)
{
    mcu.reset(new linktest::McusimProcess(board.dir(), script));
    ASSERT_TRUE(mcu->serving());
    key.reset(new KeyappProcess(board.dir()));
}

void KeyappFixture::startToRun(const std::string& script)
{
    // A fatal failure inside start() only leaves start(), so it has to be passed on here to stop
    // this function too.
    ASSERT_NO_FATAL_FAILURE(start(script));
    // A start under emulation beside other tests takes far longer than on
    // the key.
    ASSERT_NE(std::string::npos, key->waitLog("build time: ", 0, 60000)) << key->log();
}

bool KeyappFixture::waitFrames(const std::function<bool(const std::vector<mcusim::KeyFrame>&)>& done) const
{
    // The list is built anew for each look, so done gets all frames so far, not just new ones.
    return waitFor([&] { return done(frames()); });
}

void KeyappFixture::expectFrame(const std::vector<mcusim::KeyFrame>& frames, int index, uint16_t id,
                                uint8_t type, const std::vector<uint8_t>& payload) const
{
    // Takes findFrame's result as it is: -1 fails here and prints the log.
    ASSERT_GE(index, 0) << "no such frame of id " << id << " in\n" << frameLog();
    const mcusim::KeyFrame& f = frames.at(static_cast<size_t>(index));
    ASSERT_GE(f.bytes.size(), 2u);
    // The alive byte is taken from the frame itself, so any counter value passes while the other
    // bytes and the CRC must match.
    EXPECT_EQ(frameHex(f.bytes[1], id, type, payload), mcusim::toHex(f.bytes));
}

bool KeyappFixture::sendSection(const vehicle::Frame& frame, int timeoutMs) const
{
    const std::string logPath = board.path("/tmp/keyapp.log");
    // The log's length before the request, so that the verdict on an earlier section with the same
    // action is not taken for this one's.
    const size_t from = readText(logPath).size();
    std::string line = frame.line();
    line.pop_back();
    std::string reply;
    if (frame.action() == 0 || mcusim::controlRequest(board.path("/run/mcusim.ctl"), line, reply) != 0 ||
        reply != "ok") {
        return false;
    }
    size_t after = 0;
    // The verdict has to be waited for first, because the search for the event starts at after.
    // Each wait has the full timeoutMs, so both together can take twice that.
    return waitSectionVerdict(logPath, frame.action(), from, after, timeoutMs) == 1 &&
           waitSectionEvent(logPath, frame.action(), after, timeoutMs) != std::string::npos;
}

bool KeyappFixture::mcuLine(const std::string& line) const
{
    std::string reply;
    return mcusim::controlRequest(board.path("/run/mcusim.ctl"), line, reply) == 0 && reply == "ok";
}

std::string KeyappFixture::powerState() const
{
    struct stat st;
    // A missing file gives an empty string, so a test can ask before anything has been written.
    return stat(board.path(kPowerState).c_str(), &st) == 0 ? board.read(kPowerState) : std::string();
}

void KeyappFixture::pressOnOff() const
{
    ASSERT_EQ(0, key->input("key " + std::to_string(kOnOffKey)));
}

}  // namespace keytest
