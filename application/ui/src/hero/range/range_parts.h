// What the range main page and the range detail page share: the gauges'
// level tables, the distance in the display unit, the ring's image sets and
// the images the pages build.
#pragma once

#include "charging_ring.h"

#include <lite/image.h>
#include <lite/label.h>
#include <lite/types.h>

#include <stdint.h>

// A gauge shows one of 13 levels.
constexpr int kRangeLevels = 13;

// The combustion fuel gauge's level of a fuel byte; vehicle types 77 to 80
// have their own bands.
int rangeCombustionLevel(uint32_t fuel, uint32_t vehicleType);
// The plug-in hybrid's fuel gauge.
int rangeHybridFuelLevel(uint32_t fuel);
// The high-voltage battery's gauge, of the state of charge in percent.
int rangeBatteryLevel(int percent);
// The state of charge in percent: the vehicle counts in half percent.
int rangeSocPercent(void);

// Kilometres in the display unit: miles for distance unit 2 (a product in
// single precision, truncated toward zero).
int rangeInDisplayUnit(uint32_t km);
bool rangeInMiles(void);

// The range pages' conductive and inductive ring pictures and their plug.
extern const ChargingRingImages kRangeConductiveRing;
extern const ChargingRingImages kRangeInductiveRing;
extern const char* const kRangePlug;

// An image at rect showing path, shown or hidden; null when the toolkit
// refuses it.
LiteImage* newRangeImage(LiteBox* parent, const DFBRectangle& rect, const char* path, bool visible);
