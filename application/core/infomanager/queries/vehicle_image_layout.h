// Where each section of the vehicle-data update record starts in the info
// manager's image of it.
#pragma once

#include "vehicle_update_record.h"

#include <stddef.h>

namespace vq {

constexpr size_t kImageSize = sizeof(up_all_t_tag);

constexpr size_t kClOffset = offsetof(up_all_t_tag, cl);
constexpr size_t kCodingOffset = offsetof(up_all_t_tag, coding);
constexpr size_t kRangeOffset = offsetof(up_all_t_tag, range);
constexpr size_t kClimaOffset = offsetof(up_all_t_tag, clima);
constexpr size_t kConfigOffset = offsetof(up_all_t_tag, config);
constexpr size_t kCcmOffset = offsetof(up_all_t_tag, ccm);
constexpr size_t kCbsOffset = offsetof(up_all_t_tag, cbs);

// Byte 3 of the coding, bits 6-7: 2 means the vehicle shows miles.
constexpr size_t kDistanceUnitByte = kCodingOffset + 3;

}  // namespace vq
