// The plain colours the toolkit's tests draw with.
#pragma once

#include "ui_harness.h"

#include <stdint.h>

namespace litetest {

constexpr uint32_t kBlack = keytest::ui::argb(0xFF, 0, 0, 0);
constexpr uint32_t kRed = keytest::ui::argb(0xFF, 0xFF, 0, 0);
constexpr uint32_t kGreen = keytest::ui::argb(0xFF, 0, 0xFF, 0);
constexpr uint32_t kBlue = keytest::ui::argb(0xFF, 0, 0, 0xFF);

}  // namespace litetest
