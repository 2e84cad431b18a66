// The range main page of the keyapp program beside mcusim, reached as a
// user reaches it: the lock screen's slide and two swipes, with the demo
// vehicles of scripts/run.
#include "keyapp_fixture.h"
#include "page_dump.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using namespace keytest;

namespace {

constexpr int kRangePage = 2;

std::string readText(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class RangeProgram : public KeyappFixture {
protected:
    // The page's first dump after the swipes.
    std::vector<std::string> toRangePage(const char* script)
    {
        const std::string demo = readText(std::string(KEY_SOURCE_DIR) + "/sim/mcu/" + script);
        EXPECT_FALSE(demo.empty());
        startToRun(demo);
        const size_t from = key->log().size();
        EXPECT_TRUE(page::goToMainPage(board.dir(), [&](const std::string& args) { return key->input(args); },
                                       kRangePage, 0));
        const size_t at = page::waitDump(board.dir(), "Hero3", from);
        EXPECT_NE(std::string::npos, at) << key->log().substr(from);
        return page::dumpLines(board.dir(), from, "Hero3");
    }
};

TEST_F(RangeProgram, TheDemoVehicleShowsItsRangeInTheCombustionLayout)
{
    const std::vector<std::string> dump = toRangePage("demo.mcu");
    // Low-range icon, 13 scale images, fuel symbol, title, number, unit,
    // total.
    ASSERT_GE(dump.size(), 19u);
    EXPECT_EQ("range_fuelstation_low_range.png", dump[0]);
    EXPECT_EQ("range_fuelscale_combustionengine_13.png", dump[13]);
    EXPECT_EQ("420", dump[16]);
    EXPECT_EQ("SID_MAINHERO_RANGE_KM", dump[17]);
}

TEST_F(RangeProgram, TheHybridDemoShowsTheHybridLayoutWithItsRing)
{
    const std::vector<std::string> dump = toRangePage("demo_hybrid.mcu");
    // Charging-place icon, state-of-charge symbol, plug, ring, 25 scale
    // images, fuel symbol, title, number, unit, total.
    ASSERT_GE(dump.size(), 34u);
    EXPECT_EQ("range_fuelstation_chargingplace.png", dump[0]);
    EXPECT_EQ("range_soc.png", dump[1]);
    EXPECT_EQ("vehicle_charging_plug.png", dump[2]);
    const std::vector<std::string> totals = {"380", "384", "390", "392", "420"};
    EXPECT_NE(totals.end(), std::find(totals.begin(), totals.end(), dump[31])) << dump[31];
    EXPECT_EQ("SID_MAINHERO_RANGE_TOTAL_PHEV", dump[33]);
}

}  // namespace
