// The number of a vehicle type's own pictures, NNN in their file names: the
// background's streamline parallax and the vehicle image of one type share
// it.
#pragma once

#include <stdint.h>

struct VehiclePicture {
    uint32_t vehicleType;
    int number;
};

inline constexpr VehiclePicture kVehiclePictures[] = {
    {75, 1},  {76, 1},  {77, 4},  {78, 2},  {79, 5},  {80, 3},  {81, 10}, {82, 16}, {83, 12},  {84, 6},  {85, 8},
    {87, 7},  {88, 17}, {89, 13}, {92, 18}, {93, 19}, {94, 20}, {104, 9}, {110, 11}, {111, 14}, {112, 15},
};

// Other types show the pictures of number 1.
inline constexpr int kDefaultVehiclePicture = 1;

constexpr int vehiclePictureNumber(uint32_t vehicleType)
{
    for (const VehiclePicture& row : kVehiclePictures) {
        if (row.vehicleType == vehicleType) {
            return row.number;
        }
    }
    return kDefaultVehiclePicture;
}
