// Every page image of the product with its size. Add the pictures of a page
// in a block of their own; a numbered series is one row with its range.
#include "standin_images.h"

namespace standin {

namespace {

constexpr StandinImage kRows[] = {
    // Headline and separator of the pages, the simple list's edges and the
    // scroll bars.
    {"headline_mainhero.png", 240, 56, 0, 0},
    {"separator.png", 240, 3, 0, 0},
    {"scroll_top_01.png", 240, 16, 0, 0},
    {"scroll_top_02.png", 240, 16, 0, 0},
    {"scroll_bottom.png", 240, 16, 0, 0},
    {"scrollbar_middle.png", 4, 56, 0, 0},
    {"key_scrollbar_2.png", 4, 40, 0, 0},
    {"key_scrollbar_1.png", 4, 24, 0, 0},
    // Status bar, page footer, background and the firmware dialog.
    {"background_statusbar.png", 240, 30, 0, 0},
    {"vehicle_locked_01.png", 44, 24, 0, 0},
    {"vehicle_unlocked_01.png", 44, 24, 0, 0},
    {"keybattery_%02d.png", 50, 25, 0, 11},
    {"keybattery_charging_%02d.png", 50, 25, 1, 5},
    {"page_indicator_inactive.png", 6, 6, 0, 0},
    {"page_indicator_active.png", 6, 6, 0, 0},
    {"background_streamline_parallax_%03d.png", 880, 320, 1, 20},
    {"background_streamline_parallax_short_%03d.png", 719, 320, 1, 20},
    {"start_animation_%d.png", 110, 60, 1, 4},
    {"start_screen_charging_inductive.png", 240, 320, 0, 0},
    {"power_menu_ok.png", 149, 91, 0, 0},
    {"power_menu_cancel.png", 149, 91, 0, 0},
    {"progress.png", 200, 40, 0, 0},
    {"progress_bg.png", 200, 40, 0, 0},
    // The lock screen: the unlock arrow, and the plug and both image sets of
    // its charging ring (no white ring in the inductive set).
    {"unlock_arrow.png", 240, 40, 0, 0},
    {"vehicle_charging_plug_slider.png", 240, 70, 0, 0},
    {"vehicle_charging_ring_slider_white.png", 240, 70, 0, 0},
    {"vehicle_charging_ring_slider_green.png", 240, 70, 0, 0},
    {"vehicle_charging_ring_slider_red.png", 240, 70, 0, 0},
    {"vehicle_charging_ring_slider_blue_040.png", 240, 70, 0, 0},
    {"vehicle_charging_ring_slider_blue_055.png", 240, 70, 0, 0},
    {"vehicle_charging_ring_slider_blue_070.png", 240, 70, 0, 0},
    {"vehicle_charging_ring_slider_blue_085.png", 240, 70, 0, 0},
    {"vehicle_charging_ring_slider_blue_100.png", 240, 70, 0, 0},
    {"vehicle_charging_ring_slider_yellow_040.png", 240, 70, 0, 0},
    {"vehicle_charging_ring_slider_yellow_055.png", 240, 70, 0, 0},
    {"vehicle_charging_ring_slider_yellow_070.png", 240, 70, 0, 0},
    {"vehicle_charging_ring_slider_yellow_085.png", 240, 70, 0, 0},
    {"vehicle_charging_ring_slider_yellow_100.png", 240, 70, 0, 0},
    {"vehicle_charging_inductive_slider_green.png", 240, 70, 0, 0},
    {"vehicle_charging_inductive_slider_red.png", 240, 70, 0, 0},
    {"vehicle_charging_inductive_slider_blue_040.png", 240, 70, 0, 0},
    {"vehicle_charging_inductive_slider_blue_055.png", 240, 70, 0, 0},
    {"vehicle_charging_inductive_slider_blue_070.png", 240, 70, 0, 0},
    {"vehicle_charging_inductive_slider_blue_085.png", 240, 70, 0, 0},
    {"vehicle_charging_inductive_slider_blue_100.png", 240, 70, 0, 0},
    {"vehicle_charging_inductive_slider_yellow_040.png", 240, 70, 0, 0},
    {"vehicle_charging_inductive_slider_yellow_055.png", 240, 70, 0, 0},
    {"vehicle_charging_inductive_slider_yellow_070.png", 240, 70, 0, 0},
    {"vehicle_charging_inductive_slider_yellow_085.png", 240, 70, 0, 0},
    {"vehicle_charging_inductive_slider_yellow_100.png", 240, 70, 0, 0},
    // The run-in program's power-off menu and the start screen it leaves
    // on at power-off.
    {"overlay_bg.png", 240, 320, 0, 0},
    {"button_cancel.png", 240, 91, 0, 0},
    {"button_cancel_pressed.png", 240, 91, 0, 0},
    {"start_screen.png", 240, 320, 0, 0},
    // The goodbye screen while the key powers off: the start screen and the
    // frames of its donut.
    {"start_screen_normal.png", 240, 320, 0, 0},
    {"overlay_donut_grey_%02d.png", 240, 70, 0, 13},
    // The security pages: lock and window pictures of the security page
    // and of its sub-pages, the sub-pages' background and the list's
    // scroll-bar caps.
    {"vehicle_locked_02.png", 67, 40, 0, 0},
    {"vehicle_unlocked_02.png", 67, 40, 0, 0},
    {"vehicle_locked_unsecure_02.png", 67, 40, 0, 0},
    {"window_open_02.png", 67, 40, 0, 0},
    {"window_closed_02.png", 67, 40, 0, 0},
    {"background_subhero.png", 240, 320, 0, 0},
    {"vehicle_locked_03.png", 85, 50, 0, 0},
    {"vehicle_unlocked_03.png", 85, 50, 0, 0},
    {"vehicle_locked_unsecure_03.png", 85, 50, 0, 0},
    {"vehicle_dwa_03.png", 85, 50, 0, 0},
    {"window_open_03.png", 85, 50, 0, 0},
    {"window_closed_03.png", 85, 50, 0, 0},
    {"scrollbar_top.png", 4, 4, 0, 0},
    {"scrollbar_bottom.png", 4, 4, 0, 0},
    // Climate screens: the main page's picture and its frames, the detail
    // page's rows, buttons and confirmation, the waiting page's icons and
    // spinner.
    {"climate_ventilation_large_%02d.png", 240, 164, 1, 5},
    {"climate_cooling_heating_large_%02d.png", 240, 164, 1, 5},
    {"climate_planning_large.png", 240, 164, 0, 0},
    {"climate_planning_fan.png", 21, 21, 0, 0},
    {"climate_checkbox_active.png", 61, 34, 0, 0},
    {"climate_checkbox_active_grey.png", 61, 34, 0, 0},
    {"climate_checkbox_inactive.png", 61, 34, 0, 0},
    {"button_standard.png", 240, 61, 0, 0},
    {"button_standard_pressed.png", 240, 61, 0, 0},
    {"background_overlay.png", 240, 320, 0, 0},
    {"overlay_check_ok.png", 240, 70, 0, 0},
    {"overlay_triangle_white.png", 240, 70, 0, 0},
    {"overlay_donut_%02d.png", 240, 70, 0, 13},
    // The remote-parking pages: the main page's button, the detail page's
    // background, the connecting splash, the pop-ups and their pictures.
    {"rcp_mainhero_normal.png", 154, 128, 0, 0},
    {"rcp_mainhero_pressed.png", 154, 128, 0, 0},
    {"rcp_background.png", 240, 320, 0, 0},
    {"rcp_state1_background.png", 240, 320, 0, 0},
    {"rcp_state1_connected.png", 240, 52, 0, 0},
    {"rcp_state1_animation_%02d.png", 240, 52, 1, 3},
    {"vehicle_large_%03d.png", 240, 140, 1, 20},
    {"overlay_triangle_yellow.png", 240, 70, 0, 0},
    {"overlay_out_of_range.png", 240, 70, 0, 0},
    {"rcp_textmsg_%02d.png", 240, 320, 1, 5},
    {"rcp_textmsg_vehicle_%03d.png", 85, 75, 1, 20},
    // The climate timer pages: the time wheels' backgrounds and the glass
    // over the wheels, and the pre-conditioning screen's button.
    {"background_climate_set_time_12h.png", 240, 155, 0, 0},
    {"background_climate_set_time_24h.png", 240, 155, 0, 0},
    {"background_climate_set_time_glass.png", 240, 155, 0, 0, 3},
    {"ok_cancel_btn.png", 240, 91, 0, 0},
    {"ok_cancel_btn_pressed.png", 240, 91, 0, 0},
};

}  // namespace

const StandinImageTable kImages = {kRows, sizeof kRows / sizeof kRows[0]};

}  // namespace standin
