// The firmware update: the start, the stream played at the update address,
// the finish, and the service steps after it.
#include "gauge_keys.h"
#include "gauge_rig.h"
#include "golden.h"

#include <gtest/gtest.h>

#include <stdio.h>
#include <sys/stat.h>

namespace {

using gaugesim::Security;
using gaugetest::GaugeRig;
using gaugetest::RigSet;

// Transcript lines read: operation, address, register, value, error number, with 0 for success. A
// select has no value and carries its forced flag in the register column. These two lines mark the
// ends of the stream's own transfers for between().
constexpr const char* kStreamStart = "s 0b 00 - 0";   // update address selected
constexpr const char* kStreamFinish = "s 0b 01 - 0";  // finish takes it forced

// Expected lines for one subcommand, which the tool sends as the same word to registers 00 and 01:
// 0x0041 gives "w 55 00 0041 0" and "w 55 01 0041 0". Entering update mode is different, as 0f00
// goes to register 00 only, so that line is spelled out where it is needed.
std::vector<std::string> control(unsigned word)
{
    char a[32];
    char b[32];
    snprintf(a, sizeof a, "w 55 00 %04x 0", word);
    snprintf(b, sizeof b, "w 55 01 %04x 0", word);
    return {a, b};
}

void append(std::vector<std::string>& to, const std::vector<std::string>& lines)
{
    to.insert(to.end(), lines.begin(), lines.end());
}

// The six transfers of one status query. The word argument must be the high byte followed by the
// low byte, as in "82", "60", "6082", since the gauge is read bytewise and then as a word.
std::vector<std::string> status(const char* low, const char* high, const char* word)
{
    std::vector<std::string> out = {"s 55 01 - 0"};
    append(out, control(0x0000));
    append(out, {std::string("r 55 00 ") + low + " 0", std::string("r 55 01 ") + high + " 0",
                 std::string("r 55 00 ") + word + " 0"});
    return out;
}

TEST(GaugetoolUpdate, PlaysStartStreamAndFinishInOrder)
{
    GaugeRig rig;
    // One line of each command kind: write, read, compare and delay. The delay leaves no line in
    // the transcript.
    rig.writeStream("W: 16 05 01 02\nR: 16 05 02\nC: 16 05 01 02\nX: 5\n");
    const gaugetest::ToolRun r = rig.run({"-f"});
    ASSERT_EQ(0, r.status) << r.out;

    const std::vector<std::string> all = rig.transfers();
    // Guards the begin() + 13 below, which would run past the end of a shorter list. Thirteen is
    // the version dump: one select and three transfers for each of four versions.
    ASSERT_GE(all.size(), 13u);
    // The same bus transfers in the key's own build.
    std::string transcript;
    for (const std::string& line : all) {
        transcript += line + "\n";
    }
    // An empty result means that the transcript matches the stored one.
    EXPECT_EQ("", keytest::compareWithGolden("gauge_update_transfers",
                                             std::vector<uint8_t>(transcript.begin(), transcript.end())));
    const std::vector<std::string> afterDump(all.begin() + 13, all.end());

    std::vector<std::string> expected;
    // The rig starts sealed, shown by the 60 in the high byte, which is why both key pairs must
    // follow before update mode can be entered.
    append(expected, status("82", "60", "6082"));
    expected.push_back("s 55 01 - 0");
    // The order matters: the two unseal words first, then the two full access words.
    for (uint16_t w : {gauge_keys::kUnsealKey[0], gauge_keys::kUnsealKey[1], gauge_keys::kFullAccessKey[0],
                       gauge_keys::kFullAccessKey[1]}) {
        append(expected, control(w));
    }
    append(expected, {"s 55 01 - 0", "w 55 00 0f00 0", kStreamStart});
    // The bytes after the register go to consecutive registers, so "16 05 01 02" puts 01 in 05 and
    // 02 in 06. The read line fetches two bytes from 05 on, and the compare line reads the same
    // two again to check them.
    append(expected, {"w 0b 05 01 0", "w 0b 06 02 0", "r 0b 05 01 0", "r 0b 06 02 0", "r 0b 05 01 0",
                      "r 0b 06 02 0"});
    // The finish writes three registers at the update address and then selects 0x55 again, where
    // the remaining steps take place.
    append(expected, {kStreamFinish, "w 0b 00 0f 0", "w 0b 64 0f 0", "w 0b 65 00 0", "s 55 01 - 0"});
    // Reset, IT enable and seal, each with a select of its own. Seal has to be last, as it takes
    // away the access the others were given.
    for (unsigned w : {0x0041u, 0x0021u, 0x0020u}) {
        expected.push_back("s 55 01 - 0");
        append(expected, control(w));
    }
    // The low byte went from 82 to 83: IT enable set QEN, bit 0, so the tool has no reason to
    // repeat the service steps.
    append(expected, status("83", "60", "6083"));
    EXPECT_EQ(expected, afterDump);

    // The dump's closing rule is 21 characters and a newline, so 22 skips to the text right after
    // it.
    EXPECT_EQ("...\n", r.out.substr(r.out.find("=====================\n") + 22, 4));
    EXPECT_NE(std::string::npos,
              r.out.find("Gasgauge Firmware Update:Start\ni2c_read 05 value=01\ni2c_read 06 value=02\n"
                         "Gasgauge Firmware Update:Finish\nGasgauge Reset\nGasgauge IT enable\nGasgauge Seal Key\n"))
        << r.out;
    EXPECT_FALSE(rig.gauge.inUpdateMode());
    EXPECT_TRUE(Security::Sealed == rig.gauge.security());
}

// One stream with the fault to inject and what must come of it. Each printed text is looked up
// with a newline added, so it has to end where an output line ends.
struct StreamCase {
    const char* name;
    std::string stream;
    void (*setUp)(gaugesim::GaugeModel& g);
    std::vector<std::string> transfers;  // between the start and the finish
    int status;
    std::vector<std::string> printed;
};

// Stands in the table for cases without a fault, because setUp is called without a null check.
void noFault(gaugesim::GaugeModel&)
{
}

// The number 121 comes back as the error field of the transcript line, while the tool itself
// prints ret=-1.
void failWriteAt06(gaugesim::GaugeModel& g)
{
    g.failWrite(0x0B, 0x06, 121);
}

// The model answers with the byte inverted: AB was written and 54 is read, so the compare must
// fail.
void corruptRead05(gaugesim::GaugeModel& g)
{
    g.corruptRead(0x05);
}

TEST(GaugetoolUpdate, StreamGrammarAndStops)
{
    const std::string kFailed = "Gasgauge Firmware Update:Failed";
    // Stopping means that nothing after the bad spot reaches the bus. In the failed write case 03
    // is not sent, nor is the whole next line. In the over-long case "W: 16 05 01 " is 12
    // characters, hence offset 12 in the message. From register FF only the first byte fits, as
    // the second would need register 0x100.
    const StreamCase cases[] = {
        // The first number is the stream's address (not used), the second the register.
        {"address then register", "W: AA 00 01 02\n", noFault, {"w 0b 00 01 0", "w 0b 01 02 0"}, 0, {}},
        // No newline at the end: the last token still runs, once.
        {"numbers before a command, reads, last token",
         "12 34\nW: 16 05 07 08\nR: 16 05 02",
         noFault,
         {"w 0b 05 07 0", "w 0b 06 08 0", "r 0b 05 07 0", "r 0b 06 08 0"},
         0,
         {"i2c_read 05 value=07\ni2c_read 06 value=08\nGasgauge Firmware Update:Finish"}},
        {"failed write stops",
         "W: 16 05 01 02 03\nW: 16 10 04\n",
         failWriteAt06,
         {"w 0b 05 01 0", "w 0b 06 02 121"},
         1,
         {"i2c_write 06 value=02 ret=-1\nGasgauge Firmware Update:Finish", kFailed}},
        {"compare mismatch stops",
         "W: 16 05 AB\nC: 16 05 AB\nW: 16 06 01\n",
         corruptRead05,
         {"w 0b 05 ab 0", "r 0b 05 54 0"},
         1,
         {kFailed}},
        {"garbage, unknown kinds and lines without a command",
         std::string("\x01\xfe\xff", 3) + std::string("\0zz\0", 4) + " --\r\n\n: 12\nQ: 16 05 01\nW: 16 05 07\n",
         noFault,
         {"w 0b 05 07 0"},
         0,
         {}},
        {"empty stream", "", noFault, {}, 0, {}},
        // An over-long or out-of-range number would shift the bytes that
        // follow into the wrong registers: the stream stops instead.
        {"over-long token stops",
         "W: 16 05 01 00000002 03\n",
         noFault,
         {"w 0b 05 01 0"},
         1,
         {"dffs token at offset 12 rejected", kFailed}},
        {"value beyond a byte stops", "W: 16 05 01 1FF 02\n", noFault, {"w 0b 05 01 0"}, 1, {kFailed}},
        {"register beyond the last stops", "W: 16 FF 01 02\n", noFault, {"w 0b ff 01 0"}, 1, {kFailed}},
        {"delay that is not decimal stops", "W: 16 05 01\nX: 1A\nW: 16 06 01\n", noFault, {"w 0b 05 01 0"}, 1,
         {kFailed}},
    };
    RigSet rigs;
    for (const StreamCase& c : cases) {
        GaugeRig& rig = rigs.add();
        rig.gauge.setSecurity(Security::FullAccess);
        // Faults must be in place before the tool starts, since it runs against this model from
        // then on.
        c.setUp(rig.gauge);
        rig.writeStream(c.stream);
        rig.start({"-f"});
    }
    for (size_t i = 0; i < rigs.size(); ++i) {
        const StreamCase& c = cases[i];
        const gaugetest::ToolRun r = rigs[i].finish();
        EXPECT_EQ(c.status, r.status) << c.name << "\n" << r.out;
        const std::vector<std::string> t = rigs[i].transfers();
        // Only the stream's own transfers are compared; the dump, the start and the service steps
        // are covered by the test above.
        EXPECT_EQ(c.transfers, gaugetest::between(t, kStreamStart, kStreamFinish)) << c.name;
        // However the stream ended, the finish ran and the gauge is back at 0x55, sealed.
        EXPECT_FALSE(rigs[i].gauge.inUpdateMode()) << c.name;
        EXPECT_TRUE(Security::Sealed == rigs[i].gauge.security()) << c.name;
        // One reset means one pass of the service steps, as QEN was set the first time.
        EXPECT_EQ(1, rigs[i].gauge.resets()) << c.name;
        for (const std::string& p : c.printed) {
            EXPECT_NE(std::string::npos, r.out.find(p + "\n")) << c.name << ": " << p << "\n" << r.out;
        }
        // The failure message must appear exactly when the exit status is not 0, so a successful
        // case that prints it fails too.
        EXPECT_EQ(c.status != 0, r.out.find(kFailed) != std::string::npos) << c.name;
    }
}

TEST(GaugetoolUpdate, FirstTwoDelaysAreDecimalLaterOnesHex)
{
    GaugeRig rig;
    rig.gauge.setSecurity(Security::FullAccess);
    // 500 ms (not 0x500), then 0 + 0 + 0xC8 = 200 ms.
    rig.writeStream("W: 16 05 01\nX: 500\nW: 16 06 02\nX: 0 0 C8\nW: 16 07 03\n");
    ASSERT_EQ(0, rig.run({"-f"}).status);
    std::vector<int64_t> at;
    for (const gaugesim::Transfer& t : rig.gauge.transcript()) {
        // Registers 05 to 07 hold the stream's three writes. The finish also writes at 0x0B, but
        // to 00, 64 and 65, so it stays out of the timing.
        if (t.op == 'w' && t.address == 0x0B && t.command >= 5 && t.command <= 7) {
            at.push_back(t.atNs);
        }
    }
    ASSERT_EQ(3u, at.size());
    // The lower bound proves the wait took place, and the upper one that 500 was not taken as hex.
    // The last gap needs no upper bound, because C8 is not a decimal number.
    EXPECT_GE(at[1] - at[0], 500000000);
    EXPECT_LT(at[1] - at[0], 1280000000);  // 0x500 ms would be 1280 ms
    EXPECT_GE(at[2] - at[1], 200000000);
}

TEST(GaugetoolUpdate, WithoutImpedanceTrackingTheServiceStepsRunAgain)
{
    GaugeRig rig;
    rig.gauge.setSecurity(Security::FullAccess);
    // QEN stays clear after IT enable, which is the condition for the second pass.
    rig.gauge.setItEnableSetsQen(false);
    rig.writeStream("W: 16 05 01\n");
    const gaugetest::ToolRun r = rig.run({"-f"});
    EXPECT_EQ(0, r.status) << r.out;
    const std::vector<std::string> t = rig.transfers();
    std::vector<std::string> afterFinish;
    bool seen = false;
    for (const std::string& l : t) {
        // This is the last write of the finish, so everything collected after it belongs to the
        // service steps.
        if (l == "w 0b 65 00 0") {
            seen = true;
        } else if (seen) {
            afterFinish.push_back(l);
        }
    }
    // reset, IT enable, seal, status; QEN still clear: unseal (sealed just
    // now), reset, status, IT enable, seal.
    const std::vector<unsigned> expected = {0x0041, 0x0021, 0x0020, 0x0000, gauge_keys::kUnsealKey[0],
                                            gauge_keys::kUnsealKey[1], gauge_keys::kFullAccessKey[0],
                                            gauge_keys::kFullAccessKey[1], 0x0041, 0x0000, 0x0021, 0x0020};
    // Each word is listed once here, although it is written to two registers.
    EXPECT_EQ(expected, gaugetest::controlWords(afterFinish));
    EXPECT_EQ(2, rig.gauge.resets());
    EXPECT_TRUE(Security::Sealed == rig.gauge.security());
}

TEST(GaugetoolUpdate, MissingStreamFailsWithoutTouchingTheGauge)
{
    RigSet rigs;
    GaugeRig& plain = rigs.add();
    // The first reference is still used after this second add(), so RigSet must keep its rigs in
    // place while it grows.
    GaugeRig& afterStatus = rigs.add();
    plain.start({"-f"});
    afterStatus.start({"-f", "-a"});
    const gaugetest::ToolRun a = plain.finish();
    const gaugetest::ToolRun b = afterStatus.finish();
    EXPECT_EQ(1, a.status);
    EXPECT_EQ(1, b.status);
    EXPECT_EQ("...\nopen file failed\n", a.out.substr(a.out.find("=====================\n") + 22));
    EXPECT_NE(std::string::npos, b.out.find("Control Status Test\nControl status:")) << b.out;
    // The message is 17 characters with its newline, so this checks the very end of the output.
    EXPECT_EQ("open file failed\n", b.out.substr(b.out.size() - 17));
    // Only the dump (13 transfers) and, for -a, one status (6).
    EXPECT_EQ(13u, plain.transfers().size());
    // The missing file is noticed before any key or update command is sent, so the gauge keeps its
    // state.
    EXPECT_EQ(19u, afterStatus.transfers().size());
    EXPECT_FALSE(plain.gauge.inUpdateMode());
}

// A stream that opens but cannot be read is no firmware played: the gauge is
// still brought out of update mode, and the run fails.
TEST(GaugetoolUpdate, UnreadableStreamFailsAfterTheFinish)
{
    GaugeRig rig;
    rig.gauge.setSecurity(Security::FullAccess);
    // A directory in the stream's place can be opened for reading, but reading from it fails,
    // which separates this case from the missing file above.
    ASSERT_EQ(0, mkdir(rig.board.path(gaugetest::kStream).c_str(), 0755));
    const gaugetest::ToolRun r = rig.run({"-f"});
    EXPECT_EQ(1, r.status);
    EXPECT_NE(std::string::npos, r.out.find("Gasgauge Firmware Update:Start\nread file failed\n"
                                            "Gasgauge Firmware Update:Finish\n"))
        << r.out;
    EXPECT_NE(std::string::npos, r.out.find("Gasgauge Firmware Update:Failed\n")) << r.out;
    // Start and finish follow each other directly, with no transfer in between.
    EXPECT_TRUE(gaugetest::between(rig.transfers(), kStreamStart, kStreamFinish).empty());
    EXPECT_FALSE(rig.gauge.inUpdateMode());
}

}  // namespace
