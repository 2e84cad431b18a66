// The MCU radio test commands of the real pmq: with the link down, and with
// the MCU simulator answering by the factory radio script.
#include "mcu_control.h"
#include "pmq_station_fixture.h"

#include <chrono>
#include <stdint.h>
#include <string>
#include <thread>
#include <vector>

namespace {

using simstation::Reply;
using Clock = std::chrono::steady_clock;
using Bytes = std::vector<uint8_t>;

const Bytes kPattern = [] {
    const Bytes period{0x55, 0x55, 0xFF, 0xFF, 0xAA, 0xAA, 0x00, 0x00, 0x5F, 0xA0};
    Bytes p;
    for (int i = 0; i < 5; ++i) {
        p.insert(p.end(), period.begin(), period.end());
    }
    return p;
}();

std::string hexWords(const Bytes& bytes)
{
    std::string out;
    char buf[4];
    for (uint8_t b : bytes) {
        snprintf(buf, sizeof buf, " %02X", b);
        out += buf;
    }
    return out;
}

std::string hexLine(const Bytes& bytes)
{
    std::string out;
    char buf[3];
    for (uint8_t b : bytes) {
        snprintf(buf, sizeof buf, "%02X", b);
        out += buf;
    }
    return out + "\r\n";
}

long msSince(Clock::time_point start)
{
    return static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
}

class PmqRadio : public PmqStation {
protected:
    void TearDown() override
    {
        PmqStation::TearDown();
        station.mcu().stop();
        const std::string out = board.read("/var/log/mcusim.out");
        EXPECT_EQ(std::string::npos, out.find("Sanitizer")) << out;
    }

    void startWithRadio()
    {
        ASSERT_EQ(0, station.startMcu(keytest::binDir(), {"--script", MCUSIM_FACTORY_RADIO}))
            << board.read("/var/log/mcusim.out");
        startServing();
        ASSERT_FALSE(logHas("qas_spi_init fail\n"));
    }

    // The wait ends with the reply; its bound only has to hold on a loaded machine.
    Reply run(const std::string& line, int timeoutMs = 30000)
    {
        Reply reply;
        EXPECT_TRUE(station.command(line, reply, timeoutMs)) << line << "\n" << station.programOutput();
        return reply;
    }

    void expectOk(const std::string& line)
    {
        const Reply reply = run(line);
        EXPECT_EQ("Non", reply.error) << line;
        EXPECT_EQ("ok", reply.status) << line;
    }

    std::string mcu(const std::string& request)
    {
        std::string reply;
        EXPECT_EQ(0, mcusim::controlRequest(board.path("/run/mcusim.ctl"), request, reply)) << request;
        EXPECT_EQ("ok", reply) << request;
        return reply;
    }

    // Payloads of the frames of id the MCU has taken from the key so far.
    std::vector<Bytes> sent(uint16_t id)
    {
        std::vector<mcusim::KeyFrame> frames;
        EXPECT_EQ(0, mcusim::controlFrameLog(board.path("/run/mcusim.ctl"), frames));
        std::vector<Bytes> out;
        for (const mcusim::KeyFrame& f : mcusim::withoutRetries(frames)) {
            if (f.id() == id) {
                out.push_back(f.payload());
            }
        }
        return out;
    }

    // The frames of id once there are at least count of them.
    std::vector<Bytes> sentAtLeast(uint16_t id, size_t count, int timeoutMs = 30000)
    {
        const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
        std::vector<Bytes> out = sent(id);
        while (out.size() < count && Clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            out = sent(id);
        }
        return out;
    }

    // "RKE GetBER" once the MCU's received bytes have reached pmq: until then
    // it reports the cleared bytes (every pattern bit wrong, BER 0.500).
    Reply berOnceReceived()
    {
        const std::string cleared = hexLine(Bytes(50, 0));
        for (int i = 0; i < 100; ++i) {
            const Reply reply = run("RKE GetBER");
            if (reply.data != "BER=0.500\r\n") {
                return reply;
            }
            EXPECT_TRUE(station.waitFor(cleared, 2000));
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return Reply{};
    }
};

TEST_F(PmqRadio, LinkDownLeavesTheDefaultsAndTheWaitsRunOut)
{
    startServing();
    Reply reply = run("RKE GetResponse");
    EXPECT_EQ("RESPONSE=FF FF FF FF FF FF FF FF\r\n", reply.data);
    EXPECT_EQ("ok", reply.status);

    // Nothing received: every bit of the pattern counts as wrong, and the
    // bytes follow the closing reply.
    reply = run("RKE GetBER");
    EXPECT_EQ("BER=0.500\r\n", reply.data);
    EXPECT_EQ("Non", reply.error);
    EXPECT_EQ("ok", reply.status);
    EXPECT_TRUE(station.waitFor(std::string(100, '0') + "\r\n", 2000));

    // The request is queued (a link that is down takes it as well), so the
    // command waits for an acknowledgement that never comes.
    auto start = Clock::now();
    reply = run("RKE SetRequest 01 2 0x33 44 a5 ff 100 7");
    EXPECT_EQ("REQUEST=01 02 33 44 A5 FF 00 07\r\n", reply.data);
    EXPECT_EQ("Timeout", reply.error);
    EXPECT_EQ("error", reply.status);
    EXPECT_GE(msSince(start), 2900);

    start = Clock::now();
    reply = run("SPI Ping");
    EXPECT_EQ("pmq_spi_ping failed", reply.error);
    EXPECT_EQ("error", reply.status);
    EXPECT_GE(msSince(start), 4900);
}

// Bad or missing words get the command's own text, and nothing reaches the
// MCU.
TEST_F(PmqRadio, MalformedArgumentsFailAndSendNothing)
{
    startWithRadio();
    struct Case {
        const char* line;
        const char* error;
    } cases[] = {
        {"RKE 88 TxPower", "pmq_rke_{key}_txmode failed"},
        {"RKE 90 TxPower maybe", "pmq_rke_{key}_txmode failed"},
        {"RKE 92 TxPower", "pmq_rke_{key}_txmode failed"},
        {"RKE Rxmode", "pmq_rke_rxmod: wrong parmater"},
        {"RKE Rxmode 3", "pmq_rke_rxmod: wrong parmater"},
        {"RKE Rxmode on", "pmq_rke_rxmod: wrong parmater"},
        {"RKE Rxmode x3 on", "pmq_rke_rxmod: wrong parmater"},
        {"RKE Rxmode 3 maybe", "pmq_rke_rxmod: wrong parmater"},
        {"RKE SetTxmode", "pmq_rke_set_txmode failed"},
        {"RKE SetTxmode 0x", "pmq_rke_set_txmode failed"},
        {"RKE SetTxmode 0xg1", "pmq_rke_set_txmode failed"},
        {"RKE SetRequest 01 02 03 04 05 06 07", "pmq_rke_set_request wrong parameter"},
        {"RKE SetRequest 01 02 03 04 05 06 07 zz", "pmq_rke_set_request wrong parameter"},
        {"RKE SetRequest", "pmq_rke_set_request wrong parameter"},
        {"Keypad", "pmq_rke_keypad: wrong parmater"},
        {"Keypad sometimes", "pmq_rke_keypad: wrong parmater"},
        {"Keypad off", "pmq_rke_keypad: state error"},
    };
    for (const Case& c : cases) {
        const Reply reply = run(c.line);
        EXPECT_EQ("", reply.data) << c.line;
        EXPECT_EQ(c.error, reply.error) << c.line;
        EXPECT_EQ("error", reply.status) << c.line;
    }
    // A request that is sent afterwards is the first of its kind the MCU sees.
    expectOk("RKE 89 TxPower on");
    EXPECT_EQ((std::vector<Bytes>{{0x02}}), sentAtLeast(0xEA, 1));
    for (uint16_t id : {0xD5, 0xE5, 0xE6}) {
        EXPECT_TRUE(sent(id).empty()) << id;
    }
}

TEST_F(PmqRadio, AnswersOfTheMcuReachTheStation)
{
    startWithRadio();
    expectOk("SPI Ping");
    EXPECT_EQ((std::vector<Bytes>{{0x01}}), sent(0x85));

    Reply reply = run("RKE GetRSSI");
    EXPECT_EQ("RSSI=42\r\n", reply.data);
    EXPECT_EQ("ok", reply.status);

    reply = run("RF GetVersion");
    EXPECT_EQ("Tranceiver(RKE) sw version=5.4.3\nTransponder(PKE) sw version=8.7.6\nRCP sw version=0.0.2.1\n",
              reply.data);
    EXPECT_EQ("Non", reply.error);
    EXPECT_EQ("ok", reply.status);
    EXPECT_EQ((Bytes{0x00, 0x04, 0x00}), sent(0x55).back());

    reply = run("rcp version");
    EXPECT_EQ("RCP sw version=0.0.2.1\n", reply.data);
    EXPECT_EQ("ok", reply.status);

    // The MCU stops answering the version request: the wait runs out.
    mcu("on 0x55 00 04 00 none");
    reply = run("RF GetVersion");
    EXPECT_EQ("", reply.data);
    EXPECT_EQ("pmq_rke_get_sw_version failed", reply.error);
    EXPECT_EQ("error", reply.status);
}

TEST_F(PmqRadio, TransmitAndReceiveTestsSendTheirRequests)
{
    startWithRadio();
    for (const char* key : {"88", "89", "90", "91", "92"}) {
        expectOk(std::string("RKE ") + key + " TxPower off");
        expectOk(std::string("RKE ") + key + " TxPower on");
    }
    EXPECT_EQ((std::vector<Bytes>{{0x01}, {0x02}, {0x04}, {0x08}, {0x10}}), sentAtLeast(0xEA, 5));

    expectOk("RKE Rxmode 3 on");
    expectOk("RKE Rxmode 3 off");
    EXPECT_EQ((std::vector<Bytes>{{0x01, 0x30}, {0x00, 0x30}}), sentAtLeast(0xD5, 2));

    expectOk("RKE SetTxmode 0x12");
    Bytes tx = kPattern;
    tx.push_back(0x12);
    EXPECT_EQ(std::vector<Bytes>{tx}, sentAtLeast(0xE5, 1));
    // Five sends in all: an "off" sends nothing.
    EXPECT_EQ(5u, sent(0xEA).size());
}

TEST_F(PmqRadio, BitErrorRateOfWhatTheRadioReceived)
{
    startWithRadio();
    // The script's MCU receives the pattern exactly.
    expectOk("RKE Rxmode 1 on");
    Reply reply = berOnceReceived();
    EXPECT_EQ("BER=0.000\r\n", reply.data);
    EXPECT_EQ("ok", reply.status);
    // Read once: the bytes are cleared.
    reply = run("RKE GetBER");
    EXPECT_EQ("BER=0.500\r\n", reply.data);
    ASSERT_TRUE(station.waitFor(hexLine(Bytes(50, 0)), 2000));

    Bytes flipped = kPattern;
    flipped[7] ^= 0x10;
    mcu("frame 0xDA 1" + hexWords(flipped));
    reply = berOnceReceived();
    EXPECT_EQ("BER=0.003\r\n", reply.data);
    EXPECT_EQ("Non", reply.error);
    EXPECT_EQ("ok", reply.status);
    std::string after;
    ASSERT_TRUE(station.readUntil("\r\n", after, 2000));
    EXPECT_EQ(hexLine(flipped), after);
}

TEST_F(PmqRadio, TestRequestIsAcknowledgedAndItsResponseReadOnce)
{
    startWithRadio();
    Reply reply = run("RKE SetRequest 1 2 3 4 5 6 7 8");
    EXPECT_EQ("REQUEST=01 02 03 04 05 06 07 08\r\n", reply.data);
    EXPECT_EQ("Non", reply.error);
    EXPECT_EQ("ok", reply.status);
    EXPECT_EQ((std::vector<Bytes>{{1, 2, 3, 4, 5, 6, 7, 8}}), sentAtLeast(0xE6, 1));

    // The radio's answer follows the acknowledgement on its own time.
    const std::string unanswered = "RESPONSE=FF FF FF FF FF FF FF FF\r\n";
    for (int i = 0; i < 100 && (reply = run("RKE GetResponse")).data == unanswered; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_EQ("RESPONSE=11 22 33 44 55 66 77 88\r\n", reply.data);
    EXPECT_EQ(unanswered, run("RKE GetResponse").data);

    mcu("ack missing");
    reply = run("RKE SetRequest 1 2 3 4 5 6 7 8");
    EXPECT_EQ("Timeout", reply.error);
    EXPECT_EQ("error", reply.status);
}

TEST_F(PmqRadio, KeypadReportsKeysUntilSwitchedOff)
{
    startWithRadio();
    const char* vkey = "/sys/class/input/event1/device/tsVkeyFlag";
    // Touched before the test: cleared, never reported.
    board.write(vkey, "1\n");
    expectOk("Keypad on");
    EXPECT_EQ((Bytes{0x01}), sentAtLeast(0x85, 1).back());
    for (int i = 0; i < 300 && board.read(vkey) != "0"; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ("0", board.read(vkey));

    // Both 0x04 and 0x02: 0x04 wins.
    mcu("frame 0x65 1 00 00 06");
    std::string got;
    ASSERT_TRUE(station.readUntil("KEY=90\r\n", got, 3000));
    EXPECT_EQ("KEY=90\r\n", got);

    board.write(vkey, "1\n");
    ASSERT_TRUE(station.readUntil("KEY=92\r\n", got, 3000));
    EXPECT_EQ("KEY=92\r\n", got);
    board.write(vkey, "0\n");

    // A held power switch is reported on every look.
    board.write("/sys/zol/pswitch", "1\n");
    ASSERT_TRUE(station.waitFor("KEY=87\r\n", 3000));
    // About one report every 200 ms: over a second some arrive, but the
    // loop does not spin (lines read late under load may come in a bunch,
    // so the count is checked, not the gap between two of them).
    const std::string second = station.collect(1000);
    std::size_t reports = 0;
    for (std::size_t at = second.find("KEY=87\r\n"); at != std::string::npos;
         at = second.find("KEY=87\r\n", at + 1)) {
        ++reports;
    }
    EXPECT_GE(reports, 1u);
    EXPECT_LE(reports, 7u);
    board.write("/sys/zol/pswitch", "0\n");

    const Reply off = run("Keypad off");
    EXPECT_EQ("Non", off.error);
    EXPECT_EQ("ok", off.status);
    ASSERT_TRUE(logHas("cmd_process_function(Keypad on): end\n", 3000));
    board.write("/sys/zol/pswitch", "1\n");
    mcu("frame 0x65 1 00 00 04");
    EXPECT_EQ("", station.collect(600));
}

TEST_F(PmqRadio, SecondKeypadOnIsRefusedAndEndsTheFirst)
{
    startWithRadio();
    expectOk("Keypad on");
    const Reply second = run("Keypad on");
    EXPECT_EQ("pmq_rke_keypad: state error", second.error);
    EXPECT_EQ("error", second.status);
    ASSERT_TRUE(logHas("cmd_process_function(Keypad on): end\n", 3000));
    board.write("/sys/zol/pswitch", "1\n");
    EXPECT_EQ("", station.collect(600));
    const Reply off = run("Keypad off");
    EXPECT_EQ("pmq_rke_keypad: state error", off.error);
}

TEST_F(PmqRadio, UnreadableKeypadAttributesArePrinted)
{
    startWithRadio();
    unlink(board.path("/sys/zol/pswitch").c_str());
    unlink(board.path("/sys/class/input/event1/device/tsVkeyFlag").c_str());
    expectOk("Keypad on");
    for (int i = 0; i < 300 && station.programOutput().find("read VKEY_NODE failed") == std::string::npos; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_NE(std::string::npos, station.programOutput().find("read pswitch failedread VKEY_NODE failed"));
    expectOk("Keypad off");
}

}  // namespace
