// The pictures the climate pages share.
#pragma once

namespace climate_images {

inline constexpr const char* kSubheroBackground = "/usr/local/share/zol/image/background_subhero.png";
inline constexpr const char* kOverlayBackground = "/usr/local/share/zol/image/background_overlay.png";
inline constexpr const char* kSeparator = "/usr/local/share/zol/image/separator.png";
inline constexpr const char* kButton = "/usr/local/share/zol/image/button_standard.png";
inline constexpr const char* kButtonPressed = "/usr/local/share/zol/image/button_standard_pressed.png";
inline constexpr const char* kCancelButton = "/usr/local/share/zol/image/button_cancel.png";
inline constexpr const char* kCancelButtonPressed = "/usr/local/share/zol/image/button_cancel_pressed.png";
inline constexpr const char* kCheckInactive = "/usr/local/share/zol/image/climate_checkbox_inactive.png";
inline constexpr const char* kCheckActive = "/usr/local/share/zol/image/climate_checkbox_active.png";
inline constexpr const char* kCheckActiveGrey = "/usr/local/share/zol/image/climate_checkbox_active_grey.png";
inline constexpr const char* kPlug = "/usr/local/share/zol/image/climate_planning_plug.png";
inline constexpr const char* kPlugTimer = "/usr/local/share/zol/image/climate_planning_plug_timer.png";
inline constexpr const char* kScrollBar[3] = {
    "/usr/local/share/zol/image/scrollbar_top.png",
    "/usr/local/share/zol/image/scrollbar_middle.png",
    "/usr/local/share/zol/image/scrollbar_bottom.png",
};

}  // namespace climate_images
