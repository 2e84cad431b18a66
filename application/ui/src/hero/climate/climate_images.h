// The pictures the climate pages share.
//
// Each is a path held by value that reads as a const char*; picking one of
// two with ?: gives a pointer into the named path, never into a copy.
#pragma once

#include "picture_path.h"

namespace climate_images {

inline constexpr auto kSubheroBackground = picturePath("background_subhero.png");
inline constexpr auto kOverlayBackground = picturePath("background_overlay.png");
inline constexpr auto kSeparator = picturePath("separator.png");
inline constexpr auto kButton = picturePath("button_standard.png");
inline constexpr auto kButtonPressed = picturePath("button_standard_pressed.png");
inline constexpr auto kCancelButton = picturePath("button_cancel.png");
inline constexpr auto kCancelButtonPressed = picturePath("button_cancel_pressed.png");
inline constexpr auto kCheckInactive = picturePath("climate_checkbox_inactive.png");
inline constexpr auto kCheckActive = picturePath("climate_checkbox_active.png");
inline constexpr auto kCheckActiveGrey = picturePath("climate_checkbox_active_grey.png");
inline constexpr auto kPlug = picturePath("climate_planning_plug.png");
inline constexpr auto kPlugTimer = picturePath("climate_planning_plug_timer.png");
inline constexpr auto kScrollTop = picturePath("scrollbar_top.png");
inline constexpr auto kScrollMiddle = picturePath("scrollbar_middle.png");
inline constexpr auto kScrollBottom = picturePath("scrollbar_bottom.png");
inline constexpr const char* kScrollBar[3] = {kScrollTop, kScrollMiddle, kScrollBottom};

}  // namespace climate_images
