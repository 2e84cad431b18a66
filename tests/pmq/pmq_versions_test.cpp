// The model and hardware id of the fuel gauge's product code.
#include "pmq_versions.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The last dash splits: "W614-3G-A1" gives "W614-3G" and "A1". A newline before it ends the model
// and leaves no id.
TEST(PmqSkuSplit, ModelAndHardwareId)
{
    struct Case {
        const char* sku;
        const char* model;
        const char* hardwareId;
    } cases[] = {
        {"W614-A1", "W614", "A1"},
        {"W614-A1\n", "W614", "A1\n"},
        {"W614-3G-A1", "W614-3G", "A1"},
        {"W614-PA-B2", "W614-PA", "B2"},
        {"W614", "W614", ""},
        {"W614\n", "W614", ""},
        {"W614-3G\n-A1", "W614-3G", ""},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        const pmq_sku_parts parts = pmq_sku_split(c.sku);
        EXPECT_EQ(c.model, std::string(c.sku, parts.modelLength)) << c.sku;
        // Without an id, hardwareIdAt must be the offset of the terminating null, past any
        // newline, so that the rest reads as empty.
        EXPECT_EQ(c.hardwareId, std::string(c.sku + parts.hardwareIdAt)) << c.sku;
    }
}

}  // namespace
