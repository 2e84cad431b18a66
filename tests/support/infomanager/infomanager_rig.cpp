/*
 * Brings up a simulated MCU, the key's link to it, an optional window and a UI thread, in that
 * order, and takes them down with the UI thread first and the simulator last. Each step of stop()
 * is guarded by its own state, so it also cleans up after a start() that failed half-way. Frames
 * the key sent come from the in-process simulator's record or from mcusim's log; both go through
 * addIfId, which reduces them to the payloads of one id. KEY_ROOT must name the board's folder, or
 * start() fails.
 */
#include "infomanager_rig.h"

#include "board_display.h"
#include "qas_message.h"
#include "temp_board.h"

#include <lite/lite.h>

#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>

namespace keytest {

namespace {

constexpr uint16_t kAckId = 0x9A;

std::string board()
{
    const char* r = getenv("KEY_ROOT");
    return r != nullptr ? r : "";
}

bool openToolkitOnBoard()
{
    // The toolkit is opened once per process and shared by later rigs; a failed open leaves the
    // flag false, so the next call tries again. The environment has to be set before lite_open.
    static bool opened = false;
    if (!opened) {
        setenv("DFBARGS", keyroot::headlessDfbArgs().c_str(), 1);
        setenv("LITE_NO_THEME", "1", 1);
        setenv("LITE_NO_CURSOR", "1", 1);
        opened = lite_open(nullptr, nullptr) == DFB_OK;
    }
    return opened;
}

std::vector<uint8_t> parseHex(const std::string& text)
{
    std::vector<uint8_t> bytes;
    std::istringstream in(text);
    for (std::string word; in >> word;) {
        bytes.push_back(static_cast<uint8_t>(std::stoul(word, nullptr, 16)));
    }
    return bytes;
}

// Frame bytes: length, alive, id (big-endian), type, payload, CRC.
void addIfId(const std::vector<uint8_t>& bytes, uint16_t id, std::vector<std::vector<uint8_t>>& out)
{
    // Six bytes are the shortest frame: five of header and the CRC, with no payload. Id bytes 01
    // and 9A make 0x019A.
    if (bytes.size() < 6 || static_cast<uint16_t>(bytes[2] << 8 | bytes[3]) != id) {
        return;
    }
    // The length byte is capped by what is there: a 10-byte frame has room for 4 payload bytes, so
    // a length byte of 9 still yields 4.
    const size_t n = std::min<size_t>(bytes[0], bytes.size() - 6);
    out.emplace_back(bytes.begin() + 5, bytes.begin() + 5 + static_cast<long>(n));
}

}  // namespace

InfoManagerRig::InfoManagerRig() : InfoManagerRig(Options{}) {}

InfoManagerRig::InfoManagerRig(const Options& options) : options_(options) {}

InfoManagerRig::~InfoManagerRig()
{
    // The UI thread has to be joined before its std::thread member is destroyed, or the process
    // would terminate.
    stop();
}

bool InfoManagerRig::start()
{
    const std::string dir = board();
    if (dir.empty()) {
        return false;
    }
    if (options_.mcusimProcess) {
        // sent() reads this log from its start, so frames left from an earlier run would be
        // counted.
        unlink((dir + "/var/log/mcusim.log").c_str());
        const std::string script = dir + "/var/lib/mcusim.script";
        {
            // The inner block closes the stream, which flushes the script to disk before mcusim is
            // started on it.
            std::ofstream out(script, std::ios::trunc);
            out << options_.script;
        }
        ProgramSpec spec;
        spec.program = binDir() + "/mcusim";
        spec.argv = {spec.program, "--script", script};
        spec.env = {"KEY_ROOT=" + dir};
        if (mcusim_.start(spec) != 0) {
            return false;
        }
        struct stat st;
        // The link is opened only once the device path is a socket; a plain file of that name does
        // not count.
        if (!waitUntil([&] { return stat((dir + "/dev/spidev1.0").c_str(), &st) == 0 && S_ISSOCK(st.st_mode); },
                       5000)) {
            return false;
        }
    } else {
        mcu_.reset(new mcusim::McuSimulator(dir));
        if (mcu_->start() != 0) {
            return false;
        }
    }
    install_linux_api();
    if (qas_spi_init() != 0) {
        return false;
    }
    linkUp_ = true;
    if (mcu_ && !mcu_->waitForKey(3000)) {
        return false;
    }
    if (options_.toolkit) {
        if (!openToolkitOnBoard()) {
            return false;
        }
        const DFBRectangle rect{0, 0, 240, 320};
        LiteWindow* window = nullptr;
        if (lite_new_window(nullptr, &rect, DWCAPS_ALPHACHANNEL, nullptr, "main", &window) != DFB_OK) {
            return false;
        }
        window_ = window;
        start_lite_window_event_loop(window);
    }
    pumping_ = true;
    std::atomic<bool> running{false};
    ui_ = std::thread([this, &running] {
        // Written before running is set, so once start() has seen the flag, uiThread() gives the
        // finished value.
        uiThread_ = pthread_self();
        running = true;
        pump();
    });
    return waitUntil([&] { return running.load(); });
}

void InfoManagerRig::pump()
{
    LiteWindow* window = static_cast<LiteWindow*>(window_);
    while (pumping_.load()) {
        if (window != nullptr) {
            lite_window_event_loop_non_cyclic(window, 10);
        } else {
            lite_window_event_loop_non_cyclic(nullptr, 0);
            // Without a window the loop call is given no time to wait, so this sleep keeps the
            // thread from spinning.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
}

void InfoManagerRig::stop()
{
    // The UI thread goes first because pump() uses the window that is destroyed below.
    if (ui_.joinable()) {
        pumping_ = false;
        ui_.join();
    }
    if (window_ != nullptr) {
        stop_lite_window_event_loop(static_cast<LiteWindow*>(window_));
        lite_destroy_window(static_cast<LiteWindow*>(window_));
        window_ = nullptr;
    }
    if (linkUp_) {
        qas_spi_uninit();
        linkUp_ = false;
    }
    if (mcu_) {
        mcu_->stop();
        mcu_.reset();
    }
    if (mcusim_.pid() > 0) {
        mcusim_.stop(SIGTERM, -1);
    }
}

int InfoManagerRig::send(uint16_t id, const std::vector<uint8_t>& payload)
{
    // With mcusimProcess there is no in-process simulator, so the answer is ENOTCONN.
    return mcu_ ? mcu_->sendFrame(id, 1, payload) : ENOTCONN;
}

std::vector<std::vector<uint8_t>> InfoManagerRig::sent(uint16_t id)
{
    std::vector<std::vector<uint8_t>> out;
    if (mcu_) {
        for (const mcusim::KeyFrame& f : mcu_->framesReceived()) {
            addIfId(f.bytes, id, out);
        }
        return out;
    }
    std::ifstream log(board() + "/var/log/mcusim.log");
    for (std::string line; std::getline(log, line);) {
        if (line.rfind("rx ", 0) != 0) {
            continue;
        }
        // Skips "rx " and finds the space after the second word: in "rx 12 02 05" it is at 5, so
        // the hex bytes begin at 6.
        const size_t hex = line.find(' ', 3);
        if (hex != std::string::npos) {
            addIfId(parseHex(line.substr(hex + 1)), id, out);
        }
    }
    return out;
}

std::vector<std::vector<uint8_t>> InfoManagerRig::sentWithoutRetries(uint16_t id)
{
    // Stays empty with mcusimProcess, as only the in-process record is read here.
    std::vector<std::vector<uint8_t>> out;
    if (mcu_) {
        for (const mcusim::KeyFrame& f : mcusim::withoutRetries(mcu_->framesReceived())) {
            addIfId(f.bytes, id, out);
        }
    }
    return out;
}

size_t InfoManagerRig::countSent(uint16_t id, const std::vector<uint8_t>& payload)
{
    size_t n = 0;
    // Counts on sent(), so a frame that was sent again counts again.
    for (const std::vector<uint8_t>& p : sent(id)) {
        n += p == payload ? 1 : 0;
    }
    return n;
}

bool InfoManagerRig::waitForSent(uint16_t id, const std::vector<uint8_t>& payload, int timeoutMs)
{
    return waitUntil([&] { return countSent(id, payload) > 0; }, timeoutMs);
}

void InfoManagerRig::clearSent()
{
    // Only the in-process record is cleared; mcusim's log keeps its frames, and sent() goes on
    // returning them.
    if (mcu_) {
        mcu_->clearFramesReceived();
    }
}

bool InfoManagerRig::waitUntil(const std::function<bool()>& done, int timeoutMs)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) {
            // One last look catches a condition that came true during the final sleep.
            return done();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

}  // namespace keytest
