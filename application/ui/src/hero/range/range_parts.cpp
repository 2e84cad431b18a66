// The range pages' shared parts: gauge levels, distances in the display unit, ring pictures, labels.
#include "range_parts.h"

#include "info_manager_slots.h"
#include "lang_lookup.h"
#include "lang_widgets.h"

#include <lite/box.h>

namespace {

// The highest value of each level 1 to 12; above the last, level 13.
using Bands = int[kRangeLevels - 1];
constexpr Bands kCombustionTypes77To80 = {3, 9, 15, 22, 28, 33, 38, 43, 48, 53, 58, 63};
constexpr Bands kCombustionOtherTypes = {3, 12, 18, 21, 27, 36, 44, 52, 58, 61, 68, 75};
constexpr Bands kHybridFuel = {3, 7, 11, 14, 18, 21, 25, 28, 32, 35, 39, 42};
constexpr Bands kBattery = {4, 14, 22, 27, 34, 44, 54, 64, 72, 77, 84, 94};

constexpr uint32_t kFirstOwnBandType = 77;
constexpr uint32_t kLastOwnBandType = 80;
// The vehicle sends 255 when it knows no fuel level.
constexpr uint32_t kNoFuel = 255;
constexpr uint32_t kMiles = 2;
constexpr float kMilesPerKm = 0.621371f;
constexpr float kPercentPerStep = 0.5f;

int levelOf(const Bands& bands, int value)
{
    for (int i = 0; i < kRangeLevels - 1; ++i) {
        if (value <= bands[i]) {
            return i + 1;
        }
    }
    return kRangeLevels;
}

int fuelLevel(const Bands& bands, uint32_t fuel)
{
    return fuel == kNoFuel ? 1 : levelOf(bands, static_cast<int>(fuel));
}

InfoManager* im()
{
    return getInfoManager();
}

}  // namespace

int rangeCombustionLevel(uint32_t fuel, uint32_t vehicleType)
{
    const bool ownBands = vehicleType >= kFirstOwnBandType && vehicleType <= kLastOwnBandType;
    return fuelLevel(ownBands ? kCombustionTypes77To80 : kCombustionOtherTypes, fuel);
}

int rangeHybridFuelLevel(uint32_t fuel)
{
    return fuelLevel(kHybridFuel, fuel);
}

int rangeBatteryLevel(int percent)
{
    return levelOf(kBattery, percent);
}

int rangeSocPercent(void)
{
    return static_cast<int>(static_cast<float>(im_slot<270>(im())()) * kPercentPerStep);
}

bool rangeInMiles(void)
{
    return im_slot<143>(im())() == kMiles;
}

int rangeInDisplayUnit(uint32_t km)
{
    return rangeInMiles() ? static_cast<int>(static_cast<float>(km) * kMilesPerKm) : static_cast<int>(km);
}

#define RANGE_IMAGE(name) "/usr/local/share/zol/image/" name
const ChargingRingImages kRangeConductiveRing = {
    RANGE_IMAGE("vehicle_charging_ring_white.png"),
    RANGE_IMAGE("vehicle_charging_ring_green.png"),
    RANGE_IMAGE("vehicle_charging_ring_red.png"),
    {RANGE_IMAGE("vehicle_charging_ring_blue_040.png"), RANGE_IMAGE("vehicle_charging_ring_blue_055.png"),
     RANGE_IMAGE("vehicle_charging_ring_blue_070.png"), RANGE_IMAGE("vehicle_charging_ring_blue_085.png"),
     RANGE_IMAGE("vehicle_charging_ring_blue_100.png")},
    {RANGE_IMAGE("vehicle_charging_ring_yellow_040.png"), RANGE_IMAGE("vehicle_charging_ring_yellow_055.png"),
     RANGE_IMAGE("vehicle_charging_ring_yellow_070.png"), RANGE_IMAGE("vehicle_charging_ring_yellow_085.png"),
     RANGE_IMAGE("vehicle_charging_ring_yellow_100.png")},
};
const ChargingRingImages kRangeInductiveRing = {
    nullptr,
    RANGE_IMAGE("vehicle_charging_inductive_green.png"),
    RANGE_IMAGE("vehicle_charging_inductive_red.png"),
    {RANGE_IMAGE("vehicle_charging_inductive_blue_040.png"), RANGE_IMAGE("vehicle_charging_inductive_blue_055.png"),
     RANGE_IMAGE("vehicle_charging_inductive_blue_070.png"), RANGE_IMAGE("vehicle_charging_inductive_blue_085.png"),
     RANGE_IMAGE("vehicle_charging_inductive_blue_100.png")},
    {RANGE_IMAGE("vehicle_charging_inductive_yellow_040.png"),
     RANGE_IMAGE("vehicle_charging_inductive_yellow_055.png"),
     RANGE_IMAGE("vehicle_charging_inductive_yellow_070.png"),
     RANGE_IMAGE("vehicle_charging_inductive_yellow_085.png"),
     RANGE_IMAGE("vehicle_charging_inductive_yellow_100.png")},
};
const char* const kRangePlug = RANGE_IMAGE("vehicle_charging_plug.png");
#undef RANGE_IMAGE

LiteLabel* newRangeLabel(LiteBox* parent, const DFBRectangle& rect, const DFBColor* colour)
{
    LiteLabel* label = nullptr;
    if (lite_new_label(parent, &rect, nullptr, get_lang_font_size(nullptr), &label) != DFB_OK) {
        return nullptr;
    }
    if (colour != nullptr) {
        lite_set_label_color(label, colour);
    }
    return label;
}

LiteImage* newRangeImage(LiteBox* parent, const DFBRectangle& rect, const char* path, bool visible)
{
    LiteImage* image = vek_lite_new_image(parent, rect, path);
    showRangeBox(LITE_BOX(image), visible);
    return image;
}

void reloadRangeImage(LiteImage* image, const char* path)
{
    if (image == nullptr) {
        return;
    }
    vek_lite_load_image(image, path);
    lite_reinit_box_and_children(LITE_BOX(image));
    lite_update_box(LITE_BOX(image), nullptr);
}

void showRangeBox(LiteBox* box, bool visible)
{
    if (box != nullptr) {
        lite_set_box_visible(box, visible ? 1 : 0);
    }
}
