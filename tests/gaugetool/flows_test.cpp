// The service flows behind the option letters: which control subcommands
// reach the gauge, in which order, and what the gauge ends up as.
#include "gauge_keys.h"
#include "gauge_rig.h"

#include <gtest/gtest.h>

namespace {

using gaugesim::Security;
using gaugetest::GaugeRig;
using gaugetest::RigSet;

constexpr unsigned kStatus = 0x0000;
constexpr unsigned kSeal = 0x0020;
constexpr unsigned kItEnable = 0x0021;
constexpr unsigned kReset = 0x0041;
// The control words each run sends before its own flow; seq() puts them in front of each expected
// list.
const std::vector<unsigned> kDump = {0x0001, 0x0002, 0x0003, 0x001F};
// The order matters: the unseal pair comes first, then the full access pair. Together they take
// the gauge from sealed to full access, as the -d case expects.
const std::vector<unsigned> kUnseal = {gauge_keys::kUnsealKey[0], gauge_keys::kUnsealKey[1],
                                       gauge_keys::kFullAccessKey[0], gauge_keys::kFullAccessKey[1]};

// Joins the parts behind the dump's words. For example, {kStatus}, kUnseal, {kStatus} becomes 4 +
// 1 + 4 + 1 = 10 words, and an empty list leaves the dump alone.
std::vector<unsigned> seq(std::initializer_list<std::vector<unsigned>> parts)
{
    std::vector<unsigned> out = kDump;
    for (const auto& p : parts) {
        out.insert(out.end(), p.begin(), p.end());
    }
    return out;
}

// True when every line of `lines` appears in `out`, in this order.
bool inOrder(const std::string& out, const std::vector<std::string>& lines)
{
    size_t at = 0;
    for (const std::string& l : lines) {
        // The newline is part of the search, so "Gasgauge Reset" is not satisfied by "Gasgauge
        // Reset Test".
        at = out.find(l + "\n", at);
        if (at == std::string::npos) {
            return false;
        }
        // Moves past the match, so a line listed twice has to be printed twice.
        at += l.size() + 1;
    }
    return true;
}

// A case in two halves: args, security and low set up the run, and the remaining fields are what
// the tool and the gauge must show afterwards.
struct FlowCase {
    std::vector<std::string> args;
    Security security;
    uint8_t low;  // QEN is bit 0
    std::vector<unsigned> controls;
    std::vector<std::string> printed;  // in order, after the version dump
    Security after;
    int resets;
};

TEST(GaugetoolFlows, EachOptionRunsItsFlow)
{
    const Security S = Security::Sealed;
    const Security U = Security::Unsealed;
    const Security F = Security::FullAccess;
    // The starting state decides part of the flow. With -g, 0x83 has bit 0 set and ends after the
    // status, while 0x82 goes on to reset and IT enable. Started in full access, the same flow
    // sends no key words, since there is nothing to unseal.
    const FlowCase cases[] = {
        {{}, S, 0x82, seq({}), {"default..."}, S, 0},
        {{"-i"}, S, 0x82, seq({}), {"default..."}, S, 0},
        {{"-a"}, S, 0x82, seq({{kStatus}}), {"Control Status Test"}, S, 0},
        {{"-c"}, U, 0x82, seq({{kStatus, kItEnable, kStatus}}), {"IT Enable Test", "Gasgauge IT enable"}, U, 0},
        {{"-d"}, S, 0x82, seq({{kStatus}, kUnseal, {kStatus}}), {"UNSEAL Test", "Gasgauge Unsealed Key1"}, F, 0},
        {{"-e"}, F, 0x82, seq({{kStatus, kSeal, kStatus}}), {"SEAL Test", "Gasgauge Seal Key"}, S, 0},
        {{"-b"}, F, 0x82, seq({{kStatus, kReset, kStatus}}), {"Gasgauge Reset Test", "Gasgauge Reset"}, F, 1},
        // The last flow letter wins, in one word or in several.
        {{"-a", "-b"}, F, 0x82, seq({{kStatus, kReset, kStatus}}), {"Gasgauge Reset Test"}, F, 1},
        {{"-ba"}, F, 0x82, seq({{kStatus}}), {"Control Status Test"}, F, 0},
        {{"-a", "-i"}, F, 0x82, seq({{kStatus}}), {"Control Status Test"}, F, 0},
        // The DFI flow stops after the status when impedance tracking is on.
        {{"-g"}, S, 0x83, seq({{kStatus}}), {"DFI Flow Test: Reset, ITENABLE, SEALED"}, S, 0},
        {{"-g"},
         S,
         0x82,
         seq({{kStatus}, kUnseal, {kReset, kStatus, kItEnable}}),
         {"DFI Flow Test: Reset, ITENABLE, SEALED", "Gasgauge Unsealed Key1", "Gasgauge Reset",
          "Gasgauge IT enable"},
         F,
         1},
        {{"-g"}, F, 0x82, seq({{kStatus, kReset, kStatus, kItEnable}}), {"Gasgauge Reset", "Gasgauge IT enable"}, F, 1},
    };
    // All the tools are started before the first is waited for, so they run side by side. Rig i
    // belongs to case i, which the second loop relies on.
    RigSet rigs;
    for (const FlowCase& c : cases) {
        GaugeRig& rig = rigs.add();
        rig.gauge.setSecurity(c.security);
        rig.gauge.setStatus(c.low, 0);
        rig.start(c.args);
    }
    // The headline of each flow. Exactly one may appear in a run, which shows that no second flow
    // was entered.
    const char* banners[] = {"default...", "Control Status Test", "Gasgauge Reset Test", "IT Enable Test",
                             "UNSEAL Test", "SEAL Test", "DFI Flow Test: Reset, ITENABLE, SEALED"};
    for (size_t i = 0; i < rigs.size(); ++i) {
        const FlowCase& c = cases[i];
        std::string name;
        for (const std::string& a : c.args) {
            name += a + " ";
        }
        const gaugetest::ToolRun r = rigs[i].finish();
        EXPECT_EQ(0, r.status) << name;
        // Compares the complete sequence, so an extra, missing or reordered control word fails the
        // case.
        EXPECT_EQ(c.controls, gaugetest::controlWords(rigs[i].transfers())) << name;
        EXPECT_TRUE(inOrder(r.out, c.printed)) << name << "\n" << r.out;
        EXPECT_TRUE(c.after == rigs[i].gauge.security()) << name;
        EXPECT_EQ(c.resets, rigs[i].gauge.resets()) << name;
        int bannerCount = 0;
        for (const char* b : banners) {
            // The newline in front keeps "SEAL Test" from being found inside "UNSEAL Test".
            bannerCount += r.out.find(std::string("\n") + b + "\n") != std::string::npos ? 1 : 0;
        }
        EXPECT_EQ(1, bannerCount) << name << "\n" << r.out;
    }
}

TEST(GaugetoolFlows, UnsealSendsEachKeyWordTwiceTwoMillisecondsApart)
{
    GaugeRig rig;
    ASSERT_EQ(0, rig.run({"-d"}).status);
    std::vector<gaugesim::Transfer> writes;
    // Keeps the writes alone, so reads in between do not shift the indexes used below.
    for (const gaugesim::Transfer& t : rig.gauge.transcript()) {
        if (t.op == 'w') {
            writes.push_back(t);
        }
    }
    // After the dump's and the status's control words come the four key words.
    ASSERT_GE(writes.size(), 10u + 8u);
    // Five control words, four of the dump and one status, take two writes each, which makes 10.
    // The four key words add 8, so the highest index used below is 10 + 2 * 3 + 1 = 17.
    const size_t first = 10;
    for (size_t k = 0; k < 4; ++k) {
        const gaugesim::Transfer& low = writes[first + 2 * k];
        const gaugesim::Transfer& high = writes[first + 2 * k + 1];
        EXPECT_EQ(kUnseal[k], low.data);
        EXPECT_EQ(0x00, low.command);
        EXPECT_EQ(kUnseal[k], high.data);
        EXPECT_EQ(0x01, high.command);
        // The pause is measured from the second write of the previous key word to the first write
        // of this one, for k = 1 from writes[11] to writes[12]. There is only a lower bound,
        // 2,000,000 ns, because a busy machine may stretch the gap. The first key word has no
        // predecessor to measure from.
        if (k > 0) {
            EXPECT_GE(low.atNs - writes[first + 2 * k - 1].atNs, 2000000) << "key word " << k;
        }
    }
}

}  // namespace
