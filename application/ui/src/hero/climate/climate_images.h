// The pictures the climate pages share.
#pragma once

#include "picture_path.h"

namespace climate_images {

// The paths, held by value; the names below read them as const char*, so a
// page may pick one of two with ?: and keep the result.
namespace path {
inline constexpr auto subheroBackground = picturePath("background_subhero.png");
inline constexpr auto overlayBackground = picturePath("background_overlay.png");
inline constexpr auto separator = picturePath("separator.png");
inline constexpr auto button = picturePath("button_standard.png");
inline constexpr auto buttonPressed = picturePath("button_standard_pressed.png");
inline constexpr auto cancelButton = picturePath("button_cancel.png");
inline constexpr auto cancelButtonPressed = picturePath("button_cancel_pressed.png");
inline constexpr auto checkInactive = picturePath("climate_checkbox_inactive.png");
inline constexpr auto checkActive = picturePath("climate_checkbox_active.png");
inline constexpr auto checkActiveGrey = picturePath("climate_checkbox_active_grey.png");
inline constexpr auto plug = picturePath("climate_planning_plug.png");
inline constexpr auto plugTimer = picturePath("climate_planning_plug_timer.png");
inline constexpr auto scrollTop = picturePath("scrollbar_top.png");
inline constexpr auto scrollMiddle = picturePath("scrollbar_middle.png");
inline constexpr auto scrollBottom = picturePath("scrollbar_bottom.png");
}  // namespace path

inline constexpr const char* kSubheroBackground = path::subheroBackground;
inline constexpr const char* kOverlayBackground = path::overlayBackground;
inline constexpr const char* kSeparator = path::separator;
inline constexpr const char* kButton = path::button;
inline constexpr const char* kButtonPressed = path::buttonPressed;
inline constexpr const char* kCancelButton = path::cancelButton;
inline constexpr const char* kCancelButtonPressed = path::cancelButtonPressed;
inline constexpr const char* kCheckInactive = path::checkInactive;
inline constexpr const char* kCheckActive = path::checkActive;
inline constexpr const char* kCheckActiveGrey = path::checkActiveGrey;
inline constexpr const char* kPlug = path::plug;
inline constexpr const char* kPlugTimer = path::plugTimer;
inline constexpr const char* kScrollBar[3] = {path::scrollTop, path::scrollMiddle, path::scrollBottom};

}  // namespace climate_images
