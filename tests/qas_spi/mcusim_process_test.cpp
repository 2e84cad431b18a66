// The MCU simulator as its own process, serving a board laid by the board
// builder, with the key's side of the link in this process.
#include "mcusim_process.h"

#include "eventually.h"
#include "link_fixture.h"
#include "mcu_control.h"
#include "mcu_script.h"
#include "timing_bound.h"
#include "transport/message_ids.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>

namespace linktest {
namespace {

class McusimProgram : public ::testing::Test {
protected:
    keytest::TempBoard board;
};

// The key's side of the link, receive and send paths, on the board's node.
struct KeyLink {
    KeyLink() : osApi("/dev/spidev1.0"), events(osApi), sender(osApi, events, provider), receiver(osApi),
                dispatcher(sender, events)
    {
        receiver.subscribeListener(static_cast<spi::IReceivingDispatcher::IAckListener*>(&events));
        receiver.subscribeListener(static_cast<spi::IReceivingDispatcher::IMessageRequestListener*>(&events));
        receiver.subscribeListener(static_cast<spi::IReceivingDispatcher::IMessageListener*>(&listener));
        receiver.setMessageProvider(&provider);
    }
    ~KeyLink()
    {
        dispatcher.stop();
        receiver.stop();
        osApi.dispose();
    }
    int start()
    {
        const int rc = osApi.init();
        return rc != 0 ? rc : receiver.start() != 0 ? EIO : dispatcher.start() != 0 ? EIO : 0;
    }

    os_api::LinuxApi osApi;
    spi::ReceivingEvents events;
    spi::MessageProvider provider;
    spi::SpiSender sender;
    spi::ReceivingDispatcher receiver;
    spi::SendingDispatcher dispatcher;
    RecordingListener listener;
};

// mcusim's control socket: a request's reply, or "unreachable: <errno>".
struct ControlSocket {
    std::string path;
    std::string operator()(const std::string& request) const
    {
        std::string reply;
        const int rc = mcusim::controlRequest(path, request, reply);
        return rc == 0 ? reply : "unreachable: " + std::to_string(rc);
    }
};

TEST_F(McusimProgram, ServesTheKeyFromAScriptAndLogsEveryFrameItTakes)
{
    McusimProcess mcusim(board.dir(),
                         "# range data, then wait for the key's request\n"
                         "frame 0x11 1 01 02 03 04 05 06 07 08\n"
                         "expect 0x55 5000\n"
                         "frame 0x7a 1 00 00 00 00 00 00 01 02\n");
    ASSERT_TRUE(mcusim.serving());
    {
        KeyLink key;
        ASSERT_EQ(0, key.start());
        ASSERT_TRUE(key.listener.waitForFrames(1, kPatienceMs));
        EXPECT_EQ(spi::MSG_ID_RANGE, key.listener.frames()[0].getId());
        const spi::Message request = frame(spi::MSG_ID_INFO_REQUEST, 3, {0, 0x04, 0});
        ASSERT_EQ(0, key.dispatcher.enqueMessage(request, 10, false));
        ASSERT_TRUE(key.listener.waitForFrames(2, kPatienceMs));
        EXPECT_EQ(spi::MSG_ID_SWV, key.listener.frames()[1].getId());
    }
    EXPECT_EQ(0, mcusim.terminate());
    const std::string log = mcusim.log();
    EXPECT_NE(std::string::npos, log.find("03 00 00 55 03 00 04 00")) << log;
    EXPECT_NE(std::string::npos, log.find("tx ")) << log;
    EXPECT_EQ(std::string::npos, log.find("error")) << log;
    EXPECT_EQ("0", board.read("/sys/spi/dmairq_rx"));
}

// A test drives mcusim over its control socket while the key's side runs
// here: data frames on request, faults switched on and off, and the log of
// the frames mcusim took from the key.
TEST_F(McusimProgram, ATestDrivesItOverTheControlSocket)
{
    McusimProcess mcusim(board.dir(), "");
    ASSERT_TRUE(mcusim.serving());
    const std::string control = board.path("/run/mcusim.ctl");
    KeyLink key;
    ASSERT_EQ(0, key.start());
    const ControlSocket ask{control};

    // The checksum fault spoils the one frame after it; the key drops it.
    EXPECT_EQ("ok", ask("frame 0x11 1 01 02 03 04 05 06 07 08"));
    EXPECT_EQ("ok", ask("crc 1"));
    EXPECT_EQ("ok", ask("frame 0x15 1 09 09 09 09 09 09 09 09"));
    EXPECT_EQ("ok", ask("frame 0x7a 1 00 00 00 00 00 00 01 02"));
    ASSERT_TRUE(eventually([&] {
        const std::vector<spi::Message> f = key.listener.frames();
        return !f.empty() && f.back().getId() == spi::MSG_ID_SWV;
    }));
    const std::vector<spi::Message> got = key.listener.frames();
    ASSERT_EQ(2u, got.size());
    EXPECT_EQ(spi::MSG_ID_RANGE, got[0].getId());

    // With polls off the key's first attempt goes unanswered; with polls on
    // again a later attempt gets through.
    EXPECT_EQ("ok", ask("poll off"));
    const std::string linesBefore = ask("lines");
    const spi::Message request = frame(spi::MSG_ID_INFO_REQUEST, 3, {0, 0x04, 0});
    ASSERT_EQ(0, key.dispatcher.enqueMessage(request, 10, false));
    ASSERT_TRUE(eventually([&] { return board.read("/sys/class/gpio/gpio4/value") == "0"; }));
    // mcusim takes in the line's edge on its own thread: it must have seen the
    // first attempt while its polls were still off.
    ASSERT_TRUE(eventually([&] { return ask("lines") != linesBefore; }));
    EXPECT_EQ("ok", ask("poll on"));
    std::vector<mcusim::KeyFrame> log;
    ASSERT_TRUE(eventually([&] { return mcusim::controlFrameLog(control, log) == 0 && !log.empty(); }));
    ASSERT_EQ(1u, mcusim::withoutRetries(log).size());
    EXPECT_EQ(spi::MSG_ID_INFO_REQUEST, log[0].id());
    EXPECT_EQ(std::vector<uint8_t>({0, 0x04, 0}), log[0].payload());
    EXPECT_GE(log[0].bytes[1], 1);
    EXPECT_LE(log[0].atNs, mcusim::monotonicNs());

    EXPECT_EQ("ok", ask("clear"));
    EXPECT_EQ("ok 0\n", ask("log"));
    EXPECT_EQ("error unknown command bogus", ask("bogus 1"));
    EXPECT_EQ("error Invalid argument", ask("frame 0x11"));
}

// The MCU resets under a running key: mcusim is killed at a moment of the
// hand-shake and started again. The key reaches the new MCU within the
// link's own time-outs, in both directions.
TEST_F(McusimProgram, TheKeyReachesARestartedMcuAtEveryMomentOfTheHandshake)
{
    const std::string control = board.path("/run/mcusim.ctl");
    const ControlSocket ask{control};
    // The node of a killed mcusim stays behind until the new one takes it
    // over; its control socket answering tells that it serves.
    auto controlServes = [&] { return ask("lines").rfind("ok ", 0) == 0; };
    const spi::Message request = frame(spi::MSG_ID_INFO_REQUEST, 3, {0, 0x04, 0});
    // A request the MCU must acknowledge.
    const spi::Message acked = frame(spi::MSG_ID_TEST_RX, 3, {1});
    struct Moment {
        const char* name;
        std::function<void(KeyLink&)> reach;
        // Runs while the MCU is away, before it is started again.
        std::function<void(KeyLink&)> whileAway = [](KeyLink&) {};
    };
    const Moment moments[] = {
        {"idle", [](KeyLink&) {}},
        {"line low, no poll yet",
         [&](KeyLink& key) {
             ASSERT_EQ("ok", ask("poll off"));
             const std::string before = ask("lines");
             ASSERT_EQ(0, key.dispatcher.enqueMessage(request, 10, false));
             ASSERT_TRUE(eventually([&] { return ask("lines") != before; }));
         }},
        {"frame taken, acknowledgement owed",
         [&](KeyLink& key) {
             ASSERT_EQ("ok", ask("ack missing"));
             ASSERT_EQ(0, key.dispatcher.enqueMessage(acked, 10, true));
             std::vector<mcusim::KeyFrame> log;
             ASSERT_TRUE(eventually([&] { return mcusim::controlFrameLog(control, log) == 0 && !log.empty(); }));
         }},
        {"data frame on its way to the key",
         [&](KeyLink&) { ASSERT_EQ("ok", ask("frame 0x11 1 01 02 03 04 05 06 07 08")); }},
        {"a hand-shake just begun", [&](KeyLink& key) { ASSERT_EQ(0, key.dispatcher.enqueMessage(request, 10, false)); }},
        // The key's hand-shake times out and cancels the transfer while the
        // node is looking for the MCU.
        {"away through a failed hand-shake", [](KeyLink&) {},
         [&](KeyLink& key) {
             const std::string line = "/sys/class/gpio/gpio4/value";
             ASSERT_EQ(0, key.dispatcher.enqueMessage(request, 10, false));
             ASSERT_TRUE(eventually([&] { return board.read(line) == "0"; }));
             ASSERT_TRUE(eventually([&] { return board.read(line) == "1"; }));
         }},
    };
    for (const Moment& m : moments) {
        SCOPED_TRACE(m.name);
        std::unique_ptr<McusimProcess> mcusim(new McusimProcess(board.dir(), ""));
        ASSERT_TRUE(mcusim->serving());
        ASSERT_TRUE(eventually(controlServes));
        KeyLink key;
        ASSERT_EQ(0, key.start());
        ASSERT_EQ("ok", ask("frame 0x15 1 09 09 09 09 09 09 09 09"));
        ASSERT_TRUE(key.listener.waitForFrames(1, kPatienceMs));
        m.reach(key);
        if (HasFatalFailure()) {
            return;
        }

        mcusim->kill();
        m.whileAway(key);
        if (HasFatalFailure()) {
            return;
        }
        mcusim.reset(new McusimProcess(board.dir(), ""));
        ASSERT_TRUE(eventually(controlServes));
        const size_t framesBefore = key.listener.frames().size();
        ASSERT_EQ("ok", ask("frame 0x7a 1 00 00 00 00 00 00 01 02"));
        ASSERT_TRUE(eventually([&] {
            const std::vector<spi::Message> f = key.listener.frames();
            return f.size() > framesBefore && f.back().getId() == spi::MSG_ID_SWV;
        }));
        // A request queued now goes out behind whatever the old MCU left
        // unfinished, which takes at most its attempts.
        const spi::Message after = frame(spi::MSG_ID_INFO_REQUEST, 3, {0, 0x40, 0});
        ASSERT_EQ(0, key.dispatcher.enqueMessage(after, 10, false));
        // How soon is the benchmark's business; here the waits allow a
        // loaded emulator, and what counts is that the key gets there.
        const unsigned frameAttemptsMs = spi::SendingDispatcher::kAttempts *
                                         (spi::SendingDispatcher::kAckTimeoutMs + spi::SendingDispatcher::kRetryPauseMs);
        std::vector<mcusim::KeyFrame> log;
        ASSERT_TRUE(eventually(
            [&] {
                if (mcusim::controlFrameLog(control, log) != 0) {
                    return false;
                }
                for (const mcusim::KeyFrame& f : log) {
                    if (f.id() == spi::MSG_ID_INFO_REQUEST && f.payload() == std::vector<uint8_t>({0, 0x40, 0})) {
                        return true;
                    }
                }
                return false;
            },
            frameAttemptsMs + kPatienceMs));
        // Ended cleanly, so that the next moment's mcusim is not mistaken
        // for serving on this one's node.
        EXPECT_EQ(0, mcusim->terminate());
    }
}

// Reply rules: a frame of the key whose payload begins with a rule's bytes
// gets the rule's frame back; a later rule for the same bytes replaces the
// earlier, none removes it.
TEST_F(McusimProgram, ReplyRulesAnswerTheKeysFramesByTheirFirstBytes)
{
    McusimProcess mcusim(board.dir(), "on 0x55 00 04 reply 0x7a 1 00 00 00 00 00 00 01 02\n");
    ASSERT_TRUE(mcusim.serving());
    const std::string control = board.path("/run/mcusim.ctl");
    KeyLink key;
    ASSERT_EQ(0, key.start());
    const ControlSocket ask{control};
    auto request = [&](uint8_t flags) {
        return key.dispatcher.enqueMessage(frame(spi::MSG_ID_INFO_REQUEST, 3, {0, flags, 0}), 10, false);
    };
    // The payload of a whole frame: after length, counter, id and type.
    auto payloadOf = [](const spi::Message& m) {
        const std::vector<uint8_t> b = bytesOf(m);
        return b.size() > 6 ? std::vector<uint8_t>(b.begin() + 5, b.end() - 1) : std::vector<uint8_t>();
    };
    auto framesWithId = [&](uint16_t id) {
        std::vector<spi::Message> out;
        for (const spi::Message& m : key.listener.frames()) {
            if (m.getId() == id) {
                out.push_back(m);
            }
        }
        return out;
    };

    // Another request that no rule matches gets nothing; the range frame
    // behind it shows that its turn has passed.
    ASSERT_EQ(0, request(0x02));
    ASSERT_EQ(0, request(0x04));
    EXPECT_EQ("ok", ask("on 0x55 00 08 reply 0x11 1 01 02 03 04 05 06 07 08"));
    ASSERT_EQ(0, request(0x08));
    ASSERT_TRUE(eventually([&] { return framesWithId(spi::MSG_ID_RANGE).size() == 1; }));
    std::vector<spi::Message> swv = framesWithId(spi::MSG_ID_SWV);
    ASSERT_EQ(1u, swv.size());
    EXPECT_EQ(std::vector<uint8_t>({0, 0, 0, 0, 0, 0, 1, 2}), payloadOf(swv[0]));

    EXPECT_EQ("ok", ask("on 0x55 00 04 reply 0x7a 1 00 00 00 00 00 00 03 04"));
    ASSERT_EQ(0, request(0x04));
    ASSERT_EQ(0, request(0x08));
    ASSERT_TRUE(eventually([&] { return framesWithId(spi::MSG_ID_RANGE).size() == 2; }));
    swv = framesWithId(spi::MSG_ID_SWV);
    ASSERT_EQ(2u, swv.size());
    EXPECT_EQ(std::vector<uint8_t>({0, 0, 0, 0, 0, 0, 3, 4}), payloadOf(swv[1]));

    EXPECT_EQ("ok", ask("on 0x55 00 04 none"));
    ASSERT_EQ(0, request(0x04));
    ASSERT_EQ(0, request(0x08));
    ASSERT_TRUE(eventually([&] { return framesWithId(spi::MSG_ID_RANGE).size() == 3; }));
    EXPECT_EQ(2u, framesWithId(spi::MSG_ID_SWV).size());

    for (const char* bad : {"on 0x55 00", "on 0x55 reply 0x7a", "on 0x55 00 none 01", "on reply 0x7a 1"}) {
        EXPECT_EQ("error Invalid argument", ask(bad)) << bad;
    }
}

// Two processes on one board: mcusim and a program that brings the link up
// with qas_spi_init, asks for data and waits for it.
TEST_F(McusimProgram, AProgramOnTheLinkTalksToMcusimAcrossProcesses)
{
    McusimProcess mcusim(board.dir(),
                         "expect 0x55 10000\n"
                         "frame 0x11 1 01 02 03 04 05 06 07 08\n"
                         "frame 0x7a 1 01 02 03 04 05 06 07 08\n");
    ASSERT_TRUE(mcusim.serving());
    keytest::ProgramSpec probe;
    probe.program = keytest::binDir() + "/qas_link_probe";
    probe.argv = {"qas_link_probe"};
    probe.env = {"KEY_ROOT=" + board.dir()};
    EXPECT_EQ(0, keytest::runProgram(probe));
    EXPECT_EQ(0, mcusim.terminate());
    const std::string log = mcusim.log();
    // The request, the acknowledgements of both data frames (the power-off
    // notification drains the queue), then the notification.
    EXPECT_NE(std::string::npos, log.find(" 00 55 03 00 04 04 ")) << log;
    // A loaded machine may make the key send an acknowledgement again (its
    // hand-shake timed out after the MCU had taken it), so two at least.
    size_t acks = 0;
    size_t lastAck = 0;
    for (size_t at = log.find(" 00 9a 01 08 "); at != std::string::npos; at = log.find(" 00 9a 01 08 ", at + 1)) {
        ++acks;
        lastAck = at;
    }
    EXPECT_GE(acks, 2u) << log;
    const size_t notification = log.find(" 00 a5 01 01 ");
    ASSERT_NE(std::string::npos, notification) << log;
    EXPECT_LT(lastAck, notification) << log;
    EXPECT_EQ(std::string::npos, log.find("protocol")) << log;
    EXPECT_EQ("4", board.read("/sys/class/gpio/unexport"));
}

// A script line that waits long (a pause, a frame the key never sends, a
// frame waiting for a key that never comes) does not hold mcusim up: it ends
// on either signal within 100 ms, without an error for the line cut short.
// The best of three starts counts, since a loaded machine may hold any
// process up now and then; a wait that ignored the signal lasts minutes.
// mcusim is a host tool: under the target build's emulation a process's exit
// alone takes about a tenth of a second, so there the bound is a second.
TEST_F(McusimProgram, EndsWithinATenthOfASecondOfTheSignalWhileItsScriptWaits)
{
    constexpr auto kBound = timingBound(std::chrono::milliseconds(100), std::chrono::milliseconds(1000));
    const struct {
        const char* script;
        int sig;
    } cases[] = {
        {"wait 600000\n", SIGTERM},
        {"wait 600000\n", SIGINT},
        {"expect 0x55 600000\n", SIGTERM},
        {"frame 0x11 1 01 02\n", SIGINT},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.script) + strsignal(c.sig));
        auto best = std::chrono::steady_clock::duration::max();
        for (int attempt = 0; attempt < 3 && best > kBound; ++attempt) {
            McusimProcess mcusim(board.dir(), std::string(c.script) + "frame 0x7a 1 00\n");
            ASSERT_TRUE(mcusim.serving());
            // Well into the line.
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            const auto t0 = std::chrono::steady_clock::now();
            EXPECT_EQ(0, mcusim.terminate(c.sig));
            best = std::min(best, std::chrono::steady_clock::now() - t0);
            const std::string log = mcusim.log();
            EXPECT_EQ(std::string::npos, log.find("error")) << log;
            EXPECT_EQ(std::string::npos, log.find("tx")) << "the script went on past the line: " << log;
        }
        EXPECT_LE(best, kBound);
    }
}

TEST(McusimScript, BadLinesAreReportedWithTheirNumber)
{
    std::vector<std::string> errors;
    const auto lines = mcusim::parseScript("wait 10\nbogus 1\n\n# note\nack late 600\n", errors);
    ASSERT_EQ(2u, lines.size());
    EXPECT_EQ(5, lines[1].number);
    ASSERT_EQ(1u, errors.size());
    EXPECT_EQ("2: unknown command bogus", errors[0]);

    keytest::TempBoard board;
    mcusim::McuSimulator mcu(board.dir());
    const struct {
        const char* line;
        int expected;
    } cases[] = {
        {"ack late", EINVAL}, {"ack late 600", 0}, {"crc x", EINVAL}, {"poll maybe", EINVAL},
        {"frame 0x11 1 1ff", EINVAL}, {"repeat 2", EINVAL}, {"silence off", 0}, {"expect 0x55 1", ETIMEDOUT},
    };
    for (const auto& c : cases) {
        std::vector<std::string> errs;
        const auto parsed = mcusim::parseScript(c.line, errs);
        ASSERT_EQ(1u, parsed.size()) << c.line;
        EXPECT_EQ(c.expected, mcusim::runScriptLine(mcu, parsed[0])) << c.line;
    }
}

}  // namespace
}  // namespace linktest
