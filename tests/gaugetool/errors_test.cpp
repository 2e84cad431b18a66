// How the tool ends on a bad command line, a missing bus and a refused
// address selection.
#include "gauge_rig.h"

#include <gtest/gtest.h>

namespace {

using gaugesim::Security;
using gaugetest::GaugeRig;
using gaugetest::RigSet;

TEST(GaugetoolErrors, UnknownOptionPrintsUsageAndTouchesNoGauge)
{
    RigSet rigs;
    const std::vector<std::vector<std::string>> argLists = {{"-z"}, {"-a", "-h"}, {"-f", "-x"}};
    for (const auto& args : argLists) {
        rigs.add().start(args);
    }
    for (size_t i = 0; i < rigs.size(); ++i) {
        const gaugetest::ToolRun r = rigs[i].finish();
        EXPECT_EQ(1, r.status) << argLists[i][0];
        EXPECT_EQ(gaugetest::toolPath() + " \n-f update firmware\n", r.out);
        EXPECT_TRUE(rigs[i].transfers().empty());
    }
}

TEST(GaugetoolErrors, MissingBusFailsInitAndAPlainNodeIsNoBus)
{
    GaugeRig missing(false);
    const gaugetest::ToolRun a = missing.run({"-a"});
    EXPECT_EQ(1, a.status);
    EXPECT_EQ("i2c_init failed\n", a.out);

    // A node that is not the simulator's socket takes the i2c-dev path, whose
    // address request a plain file cannot answer.
    GaugeRig plain(false);
    plain.board.write("/dev/i2c-1", "");
    const gaugetest::ToolRun b = plain.run({"-a"});
    EXPECT_EQ(1, b.status);
    EXPECT_EQ("ioctl failed 25 at 167\n", b.out.substr(b.out.find("ioctl")));
}

struct RefusalCase {
    std::vector<std::string> args;
    uint8_t address;
    int force;
    int err;
    int skip;
    const char* line;
    bool leftInUpdateMode;
};

TEST(GaugetoolErrors, RefusedSelectionEndsTheToolNamingTheOperation)
{
    // The gauge starts in full access, so the update needs no unseal.
    const RefusalCase cases[] = {
        {{"-a"}, 0x55, 1, 16, 0, "ioctl failed 16 at 167\n", false},
        {{"-a"}, 0x55, 1, 5, 1, "ioctl failed 5 at 67\n", false},
        {{"-d"}, 0x55, 1, 121, 2, "ioctl failed 121 at 107\n", false},
        {{"-e"}, 0x55, 1, 5, 2, "ioctl failed 5 at 128\n", false},
        {{"-c"}, 0x55, 1, 5, 2, "ioctl failed 5 at 139\n", false},
        {{"-b"}, 0x55, 1, 5, 2, "ioctl failed 5 at 150\n", false},
        {{"-f"}, 0x55, 1, 16, 2, "ioctl failed 16 at 237\n", false},
        {{"-f"}, 0x0B, 0, 16, 0, "ioctl failed 16 at 240\n", true},
        {{"-f"}, 0x0B, 1, 6, 0, "ioctl failed 6 at 247\n", true},
        {{"-f"}, 0x55, 1, 121, 3, "ioctl failed 121 at 253\n", false},
    };
    RigSet rigs;
    for (const RefusalCase& c : cases) {
        GaugeRig& rig = rigs.add();
        rig.gauge.setSecurity(Security::FullAccess);
        rig.gauge.refuseSelect(c.address, c.force, c.err, c.skip);
        rig.writeStream("W: 16 05 01\n");
        rig.start(c.args);
    }
    for (size_t i = 0; i < rigs.size(); ++i) {
        const RefusalCase& c = cases[i];
        const gaugetest::ToolRun r = rigs[i].finish();
        EXPECT_EQ(1, r.status) << c.line;
        const std::string line = c.line;
        // The refusal is the last thing the tool does.
        ASSERT_GE(r.out.size(), line.size()) << c.line;
        EXPECT_EQ(line, r.out.substr(r.out.size() - line.size())) << r.out;
        const std::vector<std::string> t = rigs[i].transfers();
        ASSERT_FALSE(t.empty());
        EXPECT_EQ('s', t.back()[0]) << c.line;
        EXPECT_EQ(c.leftInUpdateMode, rigs[i].gauge.inUpdateMode()) << c.line;
    }
}

}  // namespace
