// The movement screen of the program for its tests: keyapp and mcusim as
// children on a board, the finger through keyinput, the vehicle's status
// through mcusim's control socket, the codes read back from mcusim's frame
// log.
#pragma once

#include "parking_fixture.h"
#include "keyapp_process.h"
#include "mcu_control.h"
#include "vehicle_frames.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace keytest {

constexpr const char* kForward = "22";
constexpr const char* kBackward = "24";
constexpr const char* kStop = "20";

// The status of the movement screen: slot, front and rear symbols, text.
inline vehicle::Frame movement(unsigned slot, unsigned front, unsigned rear, unsigned textId = 0, unsigned stConn = 6)
{
    vehicle::RcpStatus s;
    s.slot = slot;
    s.frontSymbol = front;
    s.rearSymbol = rear;
    s.stConn = stConn;
    s.textId = textId;
    return vehicle::rcpStatus(s);
}

// The vehicle's side of a run while a test holds the screen's state: the
// status again every second, as the vehicle keeps sending it, so that the
// key's parking time-out (a run without a status for 10 s ends) does not
// end the run while a busy machine works through the test.
class StatusHeartbeat {
public:
    StatusHeartbeat(const std::string& control, const vehicle::Frame& status)
        : thread_([this, control, line = status.line()] { beat(control, line.substr(0, line.size() - 1)); })
    {
    }
    ~StatusHeartbeat()
    {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stop_ = true;
        }
        wake_.notify_all();
        thread_.join();
    }
    StatusHeartbeat(const StatusHeartbeat&) = delete;
    StatusHeartbeat& operator=(const StatusHeartbeat&) = delete;

private:
    void beat(const std::string& control, const std::string& line)
    {
        std::unique_lock<std::mutex> lock(mutex_);
        while (!wake_.wait_for(lock, std::chrono::seconds(1), [this] { return stop_; })) {
            lock.unlock();
            std::string reply;
            mcusim::controlRequest(control, line, reply);
            lock.lock();
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    bool stop_ = false;
    std::thread thread_;
};

class Movement : public ParkingFixture {
protected:
    // Opens the parking page and enters the movement screen from the
    // splash with both directions allowed and the slot shown.
    void enter()
    {
        const size_t opened = openDetail();
        ASSERT_NE(std::string::npos, waitState(1, opened)) << key->log();
        const size_t sent = key->log().size();
        // The splash waits for a change of the stored status.
        status = movement(2, 4, 4);
        if (!sendSection(status)) {
            status = movement(0, 4, 4);
            ASSERT_TRUE(sendSection(status));
        }
        ASSERT_NE(std::string::npos, waitState(6, sent)) << key->log().substr(sent);
        ASSERT_NE(std::string::npos, key->waitLog("Hero51_state5: rcp_state5_vehicle_004.png y:99", sent))
            << key->log().substr(sent);
        entered = sent;
    }

    // For a test that sends no status of its own after enter(): the
    // vehicle keeps sending the one it entered with.
    void keepStatus() { heartbeat = std::make_unique<StatusHeartbeat>(board.path("/run/mcusim.ctl"), status); }

    // The codes sent since mark.
    std::vector<std::string> codesSince(size_t mark)
    {
        const std::vector<std::string> all = buttonCodes();
        return std::vector<std::string>(all.begin() + static_cast<long>(std::min(mark, all.size())), all.end());
    }

    static size_t count(const std::vector<std::string>& codes, const char* code)
    {
        return static_cast<size_t>(std::count(codes.begin(), codes.end(), code));
    }

    // Move codes, a repeat of the one before (the link's retry of a frame
    // the MCU did not acknowledge in time) not counted.
    static size_t moves(const std::vector<std::string>& codes, const char* code)
    {
        size_t n = 0;
        for (size_t i = 0; i < codes.size(); ++i) {
            n += codes[i] == code && (i == 0 || codes[i - 1] != code) ? 1 : 0;
        }
        return n;
    }

    // The first code since mark that is not a retry of the code before it.
    std::string firstNew(size_t mark)
    {
        const std::vector<std::string> all = buttonCodes();
        for (size_t i = mark; i < all.size(); ++i) {
            if (i == 0 || all[i] != all[i - 1]) {
                return all[i];
            }
        }
        return "";
    }

    // Waits until the screen shows colour at (x, y).
    bool waitPixel(int x, int y, uint32_t colour)
    {
        return waitFor(
            [&] {
                Picture shot;
                return key->screenshot("wait.png", shot) && shot.at(x, y) == (colour & 0xFFFFFF);
            },
            kPatienceMs);
    }

    // Waits until a code went out since mark.
    bool waitCode(size_t mark, const char* code, int timeoutMs = kPatienceMs)
    {
        return waitFor([&] { return count(codesSince(mark), code) > 0; }, timeoutMs);
    }

    // Waits until a stop of the screen after the log's offset from is over:
    // the stop empties the touch queue, so a touch sent before that is lost.
    // Every way through the stop logs one of these lines after the emptying.
    void waitStopDone(size_t from)
    {
        ASSERT_TRUE(waitFor(
            [&] {
                const std::string log = key->log();
                for (const char* after : {"Go to stop moving car", "Reset all states", "Wrong Status"}) {
                    if (log.find(after, from) != std::string::npos) {
                        return true;
                    }
                }
                return false;
            },
            kPatienceMs))
            << key->log().substr(from);
    }

    // Sends a touch ("down X Y", "move X Y" or "up") and waits until the
    // screen took it: its line names the point and the event (0 down, 1
    // move, 2 up; a lift names the last point). The line's offset, or npos.
    size_t touch(const std::string& input, int x, int y, int event)
    {
        const size_t from = key->log().size();
        if (key->input(input) != 0) {
            return std::string::npos;
        }
        return key->waitLog("Enter: x: " + std::to_string(x) + ", y:" + std::to_string(y) +
                                " event:" + std::to_string(event),
                            from, kPatienceMs);
    }

    // Holds the finger down at (x, y) until its move code is on the wire.
    void hold(int x, int y, const char* code)
    {
        const size_t mark = buttonCodes().size();
        ASSERT_EQ(0, key->input("down " + std::to_string(x) + " " + std::to_string(y)));
        ASSERT_TRUE(waitCode(mark, code)) << frameLog();
    }

    // A stop went out since mark, and no move code after it. The UI logs the
    // stop as it queues it, before the link's next attempt puts it on the
    // wire.
    void expectStopsOnly(size_t mark)
    {
        ASSERT_TRUE(waitCode(mark, kStop)) << frameLog();
        const std::vector<std::string> codes = codesSince(mark);
        const auto stop = std::find(codes.begin(), codes.end(), kStop);
        ASSERT_NE(codes.end(), stop) << frameLog();
        EXPECT_EQ(codes.end(), std::find_if(stop, codes.end(), [](const std::string& c) {
                      return c == kForward || c == kBackward;
                  })) << frameLog();
    }

    // Under emulation beside other tests a touch, its frame and a
    // screenshot each take seconds.
    static constexpr int kPatienceMs = 40000;
    size_t entered = 0;
    vehicle::Frame status{};
    std::unique_ptr<StatusHeartbeat> heartbeat;
};

}  // namespace keytest
