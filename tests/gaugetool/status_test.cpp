// What `gaugetool -a` prints for the gauge's status and versions, to the character.
#include "gauge_rig.h"

#include <gtest/gtest.h>

namespace {

using gaugesim::Security;
using gaugetest::GaugeRig;
using gaugetest::RigSet;

// Values are passed as text because the tool prints hex without leading zeros: 0x0108 is expected
// as "108".
std::string dump(const char* type, const char* fw, const char* hw, const char* df)
{
    return std::string("===== DUMP INFO 0x55 =====\n") + "DEVICE_TYPE: " + type + "\n" + "FW_VERSION: " + fw +
           "\n" + "HW_VERSION: " + hw + "\n" + "DF_VERSION: " + df + "\n" + "=====================\n";
}

struct StatusCase {
    const char* name;
    Security security;
    // These are the bytes handed to the model. The security level adds its own bits to the high
    // byte, so the expected output can differ from what is set here.
    uint8_t low;
    uint8_t high;
    // In the order of dump(): device type, firmware, hardware, data flash.
    uint16_t versions[4];
    std::string expected;
};

TEST(GaugetoolStatus, PrintsDecodedStatusAndVersionsExactly)
{
    // The high byte shows how security is merged in. Sealed turns 0x00 into 0x60 (FAS and SS),
    // unsealed turns 0x0F into 0x4f (FAS alone), and full access leaves 0x80 as it is. The summary
    // line reports gas_seale 1 for both sealed and unsealed, and gas_itenable follows QEN.
    const StatusCase cases[] = {
        {"sealed, INITCOMP and VOK",
         Security::Sealed,
         0x82,
         0x00,
         {0x0421, 0x0108, 0x00B2, 0x0017},
         dump("421", "108", "b2", "17") + "Control Status Test\n" + "Control status: 0x6082\n" +
             "Control status byte0= 0x82, INITCOMP:1 HIBERNATE:0 SNOOZE:0 SLEEP:0\n"
             " LDMD:0 RUP_DIS:0 VOK:1 QEN:0\n" +
             "Control status byte1= 0x60, FAS:1 SS:1\n CCA:0 BCA:0 OCVCMDCOMP:0 OCVFAIL:0 \n" +
             "confirm_control_status : gas_seale 1 gas_itenable 0 FAS:1 SS:1 VOK:1 QEN:0 \n "},
        // Top bits set: words print sign-extended to 32 bits.
        {"full access, QEN, top bit",
         Security::FullAccess,
         0x01,
         0x80,
         {0x8421, 0x0108, 0xFFFF, 0x7FFF},
         dump("ffff8421", "108", "ffffffff", "7fff") + "Control Status Test\n" + "Control status: 0xffff8001\n" +
             "Control status byte0= 0x1, INITCOMP:0 HIBERNATE:0 SNOOZE:0 SLEEP:0\n"
             " LDMD:0 RUP_DIS:0 VOK:0 QEN:1\n" +
             "Control status byte1= 0x80, FAS:0 SS:0\n CCA:0 BCA:0 OCVCMDCOMP:0 OCVFAIL:0 \n" +
             "confirm_control_status : gas_seale 0 gas_itenable 1 FAS:0 SS:0 VOK:0 QEN:1 \n "},
        // Every other bit, so that a shifted or swapped bit shows.
        {"unsealed, middle bits",
         Security::Unsealed,
         0x7C,
         0x0F,
         {0x0421, 0x0108, 0x00B2, 0x0017},
         dump("421", "108", "b2", "17") + "Control Status Test\n" + "Control status: 0x4f7c\n" +
             "Control status byte0= 0x7c, INITCOMP:0 HIBERNATE:1 SNOOZE:1 SLEEP:1\n"
             " LDMD:1 RUP_DIS:1 VOK:0 QEN:0\n" +
             "Control status byte1= 0x4f, FAS:1 SS:0\n CCA:1 BCA:1 OCVCMDCOMP:1 OCVFAIL:1 \n" +
             "confirm_control_status : gas_seale 1 gas_itenable 0 FAS:1 SS:0 VOK:0 QEN:0 \n "},
    };
    // Runs are started in one loop and collected in the next, so they can overlap instead of
    // adding up their times. Each rig has to be configured before its start().
    RigSet rigs;
    for (const StatusCase& c : cases) {
        GaugeRig& rig = rigs.add();
        rig.gauge.setSecurity(c.security);
        rig.gauge.setStatus(c.low, c.high);
        rig.gauge.setVersions(c.versions[0], c.versions[1], c.versions[2], c.versions[3]);
        rig.start({"-a"});
    }
    // Rigs were added in table order, so index i names the same case in both containers.
    for (size_t i = 0; i < rigs.size(); ++i) {
        const gaugetest::ToolRun r = rigs[i].finish();
        EXPECT_EQ(0, r.status) << cases[i].name;
        EXPECT_EQ(cases[i].expected, r.out) << cases[i].name;
    }
}

TEST(GaugetoolStatus, SelectsTheGaugeForcedBeforeEachOperation)
{
    GaugeRig rig;
    ASSERT_EQ(0, rig.run({"-a"}).status);
    // Each version takes three transfers: the subcommand word to register 00, the same word to 01,
    // then a word read from 00. With the select that makes 1 + 4 * 3 = 13 lines. The status takes
    // 6, because it reads the low byte, the high byte and then the whole word 6082. The select
    // comes once per operation, not once per transfer.
    const std::vector<std::string> expected = {
        // version dump
        "s 55 01 - 0",
        "w 55 00 0001 0", "w 55 01 0001 0", "r 55 00 0421 0",
        "w 55 00 0002 0", "w 55 01 0002 0", "r 55 00 0108 0",
        "w 55 00 0003 0", "w 55 01 0003 0", "r 55 00 00b2 0",
        "w 55 00 001f 0", "w 55 01 001f 0", "r 55 00 0017 0",
        // status
        "s 55 01 - 0",
        "w 55 00 0000 0", "w 55 01 0000 0", "r 55 00 82 0", "r 55 01 60 0", "r 55 00 6082 0",
    };
    EXPECT_EQ(expected, rig.transfers());
}

TEST(GaugetoolStatus, FailedReadsPrintMinusOne)
{
    GaugeRig rig;
    // While the gauge sits in update mode it does not answer at 0x55.
    rig.gauge.setSecurity(Security::FullAccess);
    uint8_t reply[4];
    // A write frame for the model: operation, address, register, length, then the data with the
    // low byte first, so 00 0F is the word 0x0F00 that the update also sends to enter update mode.
    const uint8_t enter[] = {'w', 0x55, 0x00, 2, 0x00, 0x0F};
    rig.gauge.handle(enter, sizeof enter, reply, sizeof reply);
    ASSERT_TRUE(rig.gauge.inUpdateMode());
    rig.gauge.clearTranscript();

    const gaugetest::ToolRun r = rig.run({"-a"});
    // Failed reads do not fail the run; they are visible only in the printed values.
    EXPECT_EQ(0, r.status);
    EXPECT_NE(std::string::npos, r.out.find("DEVICE_TYPE: ffffffff\n")) << r.out;
    EXPECT_NE(std::string::npos, r.out.find("Control status: 0xffffffff\n")) << r.out;
    // The value -1 has every bit set, so the decoder sees the sealed bits and QEN as 1 although
    // the gauge never answered.
    EXPECT_NE(std::string::npos, r.out.find("gas_seale 1 gas_itenable 1")) << r.out;
}

}  // namespace
