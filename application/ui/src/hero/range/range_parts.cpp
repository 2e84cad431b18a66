// The range pages' shared parts: gauge levels, distances in the display unit, ring pictures, images.
#include "range_parts.h"

#include "lang_widgets.h"
#include "picture_path.h"
#include "range_slots.h"
#include "widget_ops.h"

#include <lite/box.h>

namespace {

// The highest value of each level 1 to 12; above the last, level 13.
using Bands = int[kRangeLevels - 1];
// Fuel is compared as the raw signal value, so the same amount can give different levels per
// table: 16 first fits under 22 here, which is level 4, but under 18 in the table for the other
// types, which is level 3.
constexpr Bands kCombustionTypes77To80 = {3, 9, 15, 22, 28, 33, 38, 43, 48, 53, 58, 63};
constexpr Bands kCombustionOtherTypes = {3, 12, 18, 21, 27, 36, 44, 52, 58, 61, 68, 75};
// These bounds end much lower than the combustion ones: a raw 43 is already level 13 here, but
// level 8 for types 77 to 80 and level 7 for the other types.
constexpr Bands kHybridFuel = {3, 7, 11, 14, 18, 21, 25, 28, 32, 35, 39, 42};
// In percent, unlike the fuel tables. Up to 4 percent is level 1, for which the main page's
// battery scale has no image.
constexpr Bands kBattery = {4, 14, 22, 27, 34, 44, 54, 64, 72, 77, 84, 94};

constexpr uint32_t kFirstOwnBandType = 77;
constexpr uint32_t kLastOwnBandType = 80;
// The vehicle sends 255 when it knows no fuel level.
constexpr uint32_t kNoFuel = 255;
constexpr int kMiles = 2;
constexpr float kMilesPerKm = 0.621371f;
constexpr float kPercentPerStep = 0.5f;

// The first bound that is not exceeded decides, so bounds are inclusive and each table must stay
// in ascending order. The result is always 1 to kRangeLevels, even for negative or oversized
// values, so the main page can index its scale images with it unchecked.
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
    // 255 has to be caught before the bands: it lies above every last bound and would otherwise
    // show an unknown level as a full gauge.
    return fuel == kNoFuel ? 1 : levelOf(bands, static_cast<int>(fuel));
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
    // The cast drops the half percent: raw 189 becomes 94 and stays at battery level 12, raw 190
    // becomes 95 and reaches level 13.
    return static_cast<int>(static_cast<float>(rawStateOfCharge()) * kPercentPerStep);
}

bool rangeInMiles(void)
{
    // Every unit code other than kMiles counts as kilometres.
    return distanceUnit() == kMiles;
}

int rangeInDisplayUnit(uint32_t km)
{
    // Miles are cut, not rounded: 80 km gives 49. The main page compares this converted value with
    // its low-range limit, so the icon already warns at 80 km when miles are shown.
    return rangeInMiles() ? static_cast<int>(static_cast<float>(km) * kMilesPerKm) : static_cast<int>(km);
}

namespace {

constexpr auto kRingWhite = picturePath("vehicle_charging_ring_white.png");
constexpr auto kRingGreen = picturePath("vehicle_charging_ring_green.png");
constexpr auto kRingRed = picturePath("vehicle_charging_ring_red.png");
constexpr auto kRingBlue040 = picturePath("vehicle_charging_ring_blue_040.png");
constexpr auto kRingBlue055 = picturePath("vehicle_charging_ring_blue_055.png");
constexpr auto kRingBlue070 = picturePath("vehicle_charging_ring_blue_070.png");
constexpr auto kRingBlue085 = picturePath("vehicle_charging_ring_blue_085.png");
constexpr auto kRingBlue100 = picturePath("vehicle_charging_ring_blue_100.png");
constexpr auto kRingYellow040 = picturePath("vehicle_charging_ring_yellow_040.png");
constexpr auto kRingYellow055 = picturePath("vehicle_charging_ring_yellow_055.png");
constexpr auto kRingYellow070 = picturePath("vehicle_charging_ring_yellow_070.png");
constexpr auto kRingYellow085 = picturePath("vehicle_charging_ring_yellow_085.png");
constexpr auto kRingYellow100 = picturePath("vehicle_charging_ring_yellow_100.png");
constexpr auto kInductiveGreen = picturePath("vehicle_charging_inductive_green.png");
constexpr auto kInductiveRed = picturePath("vehicle_charging_inductive_red.png");
constexpr auto kInductiveBlue040 = picturePath("vehicle_charging_inductive_blue_040.png");
constexpr auto kInductiveBlue055 = picturePath("vehicle_charging_inductive_blue_055.png");
constexpr auto kInductiveBlue070 = picturePath("vehicle_charging_inductive_blue_070.png");
constexpr auto kInductiveBlue085 = picturePath("vehicle_charging_inductive_blue_085.png");
constexpr auto kInductiveBlue100 = picturePath("vehicle_charging_inductive_blue_100.png");
constexpr auto kInductiveYellow040 = picturePath("vehicle_charging_inductive_yellow_040.png");
constexpr auto kInductiveYellow055 = picturePath("vehicle_charging_inductive_yellow_055.png");
constexpr auto kInductiveYellow070 = picturePath("vehicle_charging_inductive_yellow_070.png");
constexpr auto kInductiveYellow085 = picturePath("vehicle_charging_inductive_yellow_085.png");
constexpr auto kInductiveYellow100 = picturePath("vehicle_charging_inductive_yellow_100.png");
constexpr auto kPlug = picturePath("vehicle_charging_plug.png");

}  // namespace

const ChargingRingImages kRangeConductiveRing = {
    kRingWhite, kRingGreen, kRingRed, {kRingBlue040, kRingBlue055, kRingBlue070, kRingBlue085, kRingBlue100},
    {kRingYellow040, kRingYellow055, kRingYellow070, kRingYellow085, kRingYellow100},
};

// The first entry is null because the inductive set has no white picture; the entries are
// positional and must keep the order of the conductive set.
const ChargingRingImages kRangeInductiveRing = {
    nullptr, kInductiveGreen, kInductiveRed, {kInductiveBlue040, kInductiveBlue055, kInductiveBlue070, kInductiveBlue085, kInductiveBlue100},
    {kInductiveYellow040, kInductiveYellow055, kInductiveYellow070, kInductiveYellow085, kInductiveYellow100},
};

// The main page's kRingPage copies this pointer while globals are initialised, so it needs a
// compile-time value; one computed at run time would depend on the order in which the files are
// initialised.
const char* const kRangePlug = kPlug;

// The caller keeps the returned image and destroys it, as the main page does when it changes its
// layout.
LiteImage* newRangeImage(LiteBox* parent, const DFBRectangle& rect, const char* path, bool visible)
{
    LiteImage* image = vek_lite_new_image(parent, rect, path);
    setVisible(image, visible);
    return image;
}
