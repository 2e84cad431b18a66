// The range main page: the remaining range with its unit and the gauges of its layout.
//
// A plug-in hybrid (motor type 9) has its own layout with a fuel gauge, a
// battery gauge and the charging ring; the layout follows the vehicle's
// configuration for as long as the page exists.
#include "range_main.h"

#include "activity_prepare.h"
#include "box_geometry.h"
#include "charging_ring.h"
#include "fade.h"
#include "font_by_tag.h"
#include "im_request_table.h"
#include "lang_label.h"
#include "lang_lookup.h"
#include "lang_widgets.h"
#include "page_base.h"
#include "page_dump.h"
#include "pages.h"
#include "palette.h"
#include "picture_path.h"
#include "range_parts.h"
#include "range_slots.h"
#include "security/security_page_parts.h"
#include "state.h"
#include "ui_log.h"
#include "widget_ops.h"
#include "vehicle_predicates.h"

#include <lite/box.h>
#include <lite/button.h>
#include <lite/image.h>
#include <lite/label.h>

#include <stdio.h>

activity_t hero3Act;

namespace {

constexpr const char* kTag = "Hero3";
constexpr uint32_t kActions = UR_CODING | UR_RANGE | UR_CONFIG;
constexpr int kPluginHybrid = 9;

// This page's area of the main pages' strip.
constexpr int kAreaX = 520;
constexpr int kAreaY = 320;
constexpr int kAreaWidth = 240;
constexpr int kAreaHeight = 320;

const DFBRectangle kTitleRect{520, 349, 240, 64};
const DFBRectangle kNumberRect{550, 409, 240, 64};
const DFBRectangle kUnitRect{650, 419, 240, 64};
const DFBRectangle kTotalRect{550, 447, 240, 64};
constexpr int kNumberWidth = 90;
constexpr int kUnitWidth = 43;
constexpr int kTotalWidth = 198;
// Where the unit starts before the first range: behind the number.
constexpr int kUnitAfterNumber = 28;
// The unit's place behind n digits: number's x + n * kDigitWidth + kUnitGap.
constexpr int kDigitWidth = 18;
constexpr int kUnitGap = 10;

const DFBRectangle kIconRect{691, 413, 46, 36};
const DFBRectangle kFuelScaleRect{520, 470, 240, 120};
const DFBRectangle kBatteryScaleRect{520, 464, 240, 120};
const DFBRectangle kCombustionFuelRect{520, 498, 93, 60};
const DFBRectangle kHybridFuelRect{533, 480, 93, 60};
const DFBRectangle kSocRect{520, 513, 85, 60};
const DFBRectangle kDetailButtonRect{520, 409, 240, 181};

// Below this the fuel station (or charging place) icon warns.
constexpr int kLowRange = 50;
// Wider numbers put the unit at its own place.
constexpr int kMostShownDigits = 999;
constexpr uint32_t kRawRangeInvalid = 0xFFF;
constexpr uint32_t kRawModePlugged = 1;

constexpr auto kLowRangeImage = picturePath("range_fuelstation_low_range.png");
constexpr auto kChargingPlaceImage = picturePath("range_fuelstation_chargingplace.png");
// The scales' pictures, by level.
constexpr const char* kCombustionScale = "range_fuelscale_combustionengine_%02d.png";
constexpr const char* kHybridFuelScale = "range_fuelscale_phev_%02d.png";
constexpr const char* kBatteryScale = "range_batteryscale_phev_%02d.png";
constexpr auto kFuelImage = picturePath("range_fuel.png");
constexpr auto kSocImage = picturePath("range_soc.png");

// A scale: the image of each level (index = level; null where a level has
// none), the files' pattern, and which levels' pictures are decoded. A
// level's picture is decoded only while the level shows: the scale holds
// one or two of its pictures, not all of them.
struct Scale {
    LiteImage* images[kRangeLevels + 1];
    const char* pattern;
    unsigned loaded;
};

struct CombustionWidgets {
    LiteImage* lowRangeIcon;
    Scale fuelScale;
    LiteImage* fuelSymbol;
};

struct HybridWidgets {
    LiteImage* chargingPlaceIcon;
    Scale fuelScale;
    // Level 1 of the battery has no image.
    Scale batteryScale;
    LiteImage* fuelSymbol;
    LiteImage* socSymbol;
    LiteButton* detailButton;
};

void afterRingUpdate(ChargingRing* ring, int state, uint32_t rawMode);

const ChargingRingPage kRingPage = {
    kTag,
    {678, 411, 62, 36},
    &kRangeConductiveRing,
    &kRangeInductiveRing,
    kRangePlug,
    0,
    false,
    "[%s][%d]:A thread is running, cancel it %lu",
    afterRingUpdate,
    nullptr,
};

LiteWindow* window;
LiteImage* headlineImage;
LiteLabel* titleLabel;
LiteLabel* numberLabel;
LiteLabel* unitLabel;
LiteLabel* totalLabel;
CombustionWidgets combustion;
HybridWidgets hybrid;
ChargingRing ring = makeChargingRing(&kRingPage);

// The motor type the layout shown was built for.
int layoutMotorType;
int rangeValue;
int combustionLevel;
int hybridFuelLevel;
int batteryLevel;

int hero_event_notify(void* owner, uint32_t type, uint32_t action, intptr_t argument);
void onRange(intptr_t);
void onCoding(intptr_t);
void onConfig(intptr_t);
void onConnection(intptr_t);

const PageRegistration kRegistrations[] = {{EC_RKE, kActions}, {EC_CONNECTION, 1}};
const PageHandler kHandlers[] = {
    {EC_RKE, UR_RANGE, PAGE_WHILE_APPEARED, onRange},
    {EC_RKE, UR_CODING, PAGE_ONCE_INITIALISED, onCoding},
    {EC_RKE, UR_CONFIG, PAGE_ONCE_INITIALISED, onConfig},
    {EC_CONNECTION, 1, PAGE_ONCE_INITIALISED, onConnection},
};
PageBase page = makePageBase(kTag, kRegistrations, kHandlers, hero_event_notify);

bool hybridLayout()
{
    return layoutMotorType == kPluginHybrid;
}

void redrawArea()
{
    if (window != nullptr) {
        const DFBRegion area{kAreaX, kAreaY, kAreaX + kAreaWidth - 1, kAreaY + kAreaHeight - 1};
        lite_draw_box(window->box, &area, DFB_TRUE);
    }
}

// --- Layouts -----------------------------------------------------------------

// A level shown with its picture decoded first, or hidden and its picture
// let go.
void showLevel(Scale& scale, int level, bool visible)
{
    LiteImage* image = scale.images[level];
    if (image == nullptr) {
        return;
    }
    const unsigned bit = 1u << level;
    if (visible && (scale.loaded & bit) == 0) {
        char path[128];
        picturePathf(path, sizeof path, scale.pattern, level);
        lite_load_image(image, path);
        scale.loaded |= bit;
    }
    setVisible(image, visible);
    if (!visible && (scale.loaded & bit) != 0) {
        lite_load_image(image, nullptr);
        scale.loaded &= ~bit;
    }
}

// Images first to last of a numbered series, each named after its file,
// hidden but the first when firstShown.
void newScale(LiteBox* parent, const DFBRectangle& rect, const char* pattern, int first, bool firstShown, Scale& scale)
{
    scale.pattern = pattern;
    scale.loaded = 0;
    for (int level = first; level <= kRangeLevels; ++level) {
        char path[128];
        picturePathf(path, sizeof path, pattern, level);
        scale.images[level] = vek_lite_new_image(parent, rect, nullptr);
        lite_set_image_name(scale.images[level], get_image_name(path));
        setVisible(scale.images[level], false);
    }
    if (firstShown) {
        showLevel(scale, first, true);
    }
}

void destroyScale(Scale& scale)
{
    for (LiteImage*& image : scale.images) {
        destroyBox(LITE_BOX(image));
        image = nullptr;
    }
    scale.loaded = 0;
}

void buildCombustion(LiteBox* box)
{
    combustion.lowRangeIcon = newRangeImage(box, kIconRect, kLowRangeImage, rangeValue <= kLowRange - 1);
    newScale(box, kFuelScaleRect, kCombustionScale, 1, true, combustion.fuelScale);
    combustion.fuelSymbol = newRangeImage(box, kCombustionFuelRect, kFuelImage, true);
    combustionLevel = 0;
}

void destroyCombustion()
{
    destroyBox(LITE_BOX(combustion.lowRangeIcon));
    destroyScale(combustion.fuelScale);
    destroyBox(LITE_BOX(combustion.fuelSymbol));
    combustion = CombustionWidgets{};
}

void openDetail(LiteButton*, void*)
{
    fadeInSubhero(getUiControlObj(), UI_STATE_RANGE_DETAIL);
}

void buildHybrid(LiteBox* box)
{
    hybrid.chargingPlaceIcon = newRangeImage(box, kIconRect, kChargingPlaceImage, rangeValue <= kLowRange - 1);
    newScale(box, kFuelScaleRect, kHybridFuelScale, 1, true, hybrid.fuelScale);
    newScale(box, kBatteryScaleRect, kBatteryScale, 2, false, hybrid.batteryScale);
    hybrid.fuelSymbol = newRangeImage(box, kHybridFuelRect, kFuelImage, true);
    hybrid.socSymbol = newRangeImage(box, kSocRect, kSocImage, true);
    createChargingRingWithSet(&ring, box, getVehicleChargingMode());
    // No input opens the detail page yet: the button stays off.
    if (lite_new_button(box, &kDetailButtonRect, nullptr, &hybrid.detailButton) == DFB_OK) {
        lite_on_button_press(hybrid.detailButton, openDetail, nullptr);
        lite_enable_button(hybrid.detailButton, 0);
        setVisible(LITE_BOX(hybrid.detailButton), false);
    }
    hybridFuelLevel = 0;
    batteryLevel = 0;
}

void destroyHybrid()
{
    destroyChargingRing(&ring);
    destroyBox(LITE_BOX(hybrid.chargingPlaceIcon));
    destroyScale(hybrid.fuelScale);
    destroyScale(hybrid.batteryScale);
    destroyBox(LITE_BOX(hybrid.fuelSymbol));
    destroyBox(LITE_BOX(hybrid.socSymbol));
    destroyBox(LITE_BOX(hybrid.detailButton));
    hybrid = HybridWidgets{};
}

// From one non-hybrid motor type to another nothing changes.
void changeLayout(int newMotorType)
{
    if (window == nullptr) {
        return;
    }
    if (newMotorType == kPluginHybrid) {
        destroyCombustion();
        buildHybrid(window->box);
    } else if (layoutMotorType == kPluginHybrid) {
        // The animation draws into the ring's pictures: it stops before they go.
        cancelChargingAnimation(&ring);
        destroyHybrid();
        buildCombustion(window->box);
    }
}

// --- Refreshes ---------------------------------------------------------------

void refreshTexts()
{
    updateFontTypeByTag(titleLabel, "LS_MAINHERO_RANGE_TITLE");
    vek_lite_set_label_text_by_id(titleLabel, "LS_MAINHERO_RANGE_TITLE");
    vek_lite_set_label_text_by_id(unitLabel, rangeInMiles() ? "LS_MAINHERO_RANGE_ML" : "LS_MAINHERO_RANGE_KM");
    const char* total = hybridLayout() ? "LS_MAINHERO_RANGE_TOTAL_PHEV" : "LS_MAINHERO_RANGE_TOTAL_COMBUSTION";
    updateFontTypeByTag(totalLabel, total);
    vek_lite_set_label_text_by_id(totalLabel, total);
}

bool chargingOrPlugged()
{
    const uint32_t state = chargingState();
    return (state >= CHARGING_STATE_INIT && state <= CHARGING_STATE_ERROR) ||
           (state == CHARGING_STATE_NONE && rawChargingMode() == kRawModePlugged);
}

int digits(int value)
{
    return value < 10 ? 1 : value < 100 ? 2 : 3;
}

void placeUnit(bool valid)
{
    if (unitLabel == nullptr || numberLabel == nullptr) {
        return;
    }
    // Placed under the toolkit's lock: the charging ring's thread may be
    // drawing the strip's tree meanwhile.
    LiteBox* unit = LITE_BOX(unitLabel);
    DFBRectangle rect = unit->rect;
    if (!valid || rangeValue > kMostShownDigits) {
        rect.x = kUnitRect.x;
        rect.y = kUnitRect.y;
    } else {
        rect.x = LITE_BOX(numberLabel)->rect.x + digits(rangeValue) * kDigitWidth + kUnitGap;
    }
    lite_set_box_rect(unit, &rect);
}

void refreshRange()
{
    const uint32_t raw = rawTotalRange();
    const bool valid = raw != 0 && (raw & kRawRangeInvalid) != kRawRangeInvalid;
    if (!valid) {
        vek_lite_set_label_text_by_str(numberLabel, "---");
        rangeValue = 0;
    } else {
        rangeValue = rangeInDisplayUnit(raw);
        const bool low = rangeValue < kLowRange;
        if (hybridLayout()) {
            setVisible(hybrid.chargingPlaceIcon, low && !chargingOrPlugged());
        } else {
            setVisible(combustion.lowRangeIcon, low);
        }
        char number[16];
        snprintf(number, sizeof number, "%d", rangeValue);
        vek_lite_set_label_text_by_str(numberLabel, number);
    }
    placeUnit(valid);
}

// A gauge's next level: the old one's image hidden (none before the first
// choice), the new one's shown.
void stepGauge(Scale& scale, int& stored, int level)
{
    if (stored == 0) {
        showLevel(scale, level, true);
    } else if (stored != level) {
        showLevel(scale, stored, false);
        showLevel(scale, level, true);
    }
    stored = level;
}

void refreshScales()
{
    const uint32_t fuel = rawFuelLevel();
    if (hybridLayout()) {
        stepGauge(hybrid.fuelScale, hybridFuelLevel, rangeHybridFuelLevel(fuel));
        stepGauge(hybrid.batteryScale, batteryLevel, rangeBatteryLevel(rangeSocPercent()));
    } else {
        stepGauge(combustion.fuelScale, combustionLevel, rangeCombustionLevel(fuel, vehicleType()));
    }
}

// The charging-place icon beside the ring: only while nothing is plugged in
// and the range is low.
void afterRingUpdate(ChargingRing*, int state, uint32_t rawMode)
{
    const bool low = rangeValue < kLowRange;
    if (state == CHARGING_STATE_NONE) {
        setVisible(hybrid.chargingPlaceIcon, rawMode != kRawModePlugged && low);
    } else if (state >= CHARGING_STATE_INIT && state <= CHARGING_STATE_ERROR) {
        setVisible(hybrid.chargingPlaceIcon, false);
    } else {
        setVisible(hybrid.chargingPlaceIcon, low);
    }
}

void updateRing()
{
    if (hybridLayout()) {
        updateChargingRing(&ring);
    }
}

void dumpScale(const Scale& scale)
{
    for (LiteImage* image : scale.images) {
        if (image != nullptr) {
            pageDumpImage(&page, image);
        }
    }
}

void dumpContent()
{
    const PageDumpLock dumping = pageDumpStart();
    LiteImage* fuelSymbol;
    if (hybridLayout()) {
        pageDumpImage(&page, hybrid.chargingPlaceIcon);
        pageDumpImage(&page, hybrid.socSymbol);
        pageDumpImage(&page, ring.plug);
        pageLog(&page, chargingRingPicture(&ring));
        dumpScale(hybrid.fuelScale);
        dumpScale(hybrid.batteryScale);
        fuelSymbol = hybrid.fuelSymbol;
    } else {
        pageDumpImage(&page, combustion.lowRangeIcon);
        dumpScale(combustion.fuelScale);
        fuelSymbol = combustion.fuelSymbol;
    }
    pageDumpImage(&page, fuelSymbol);
    pageDumpLabel(&page, titleLabel);
    pageDumpLabel(&page, numberLabel);
    pageDumpLabel(&page, unitLabel);
    pageDumpLabel(&page, totalLabel);
}

// --- Events --------------------------------------------------------------------

void onRange(intptr_t)
{
    UI_LOG_DEBUG("[%s][%d]:UR_RANGE");
    refreshRange();
    refreshScales();
    updateRing();
    redrawArea();
}

void onCoding(intptr_t)
{
    refreshTexts();
    refreshRange();
    redrawArea();
}

// Everything the page shows; the ring belongs to the layout shown, which
// follows the configuration.
void refreshAll()
{
    refreshTexts();
    refreshRange();
    refreshScales();
    updateRing();
}

void onConfig(intptr_t)
{
    const int newMotorType = static_cast<int>(motorType());
    UI_LOG_DEBUG("[%s][%d]:UR_CONFIG %d, %d", layoutMotorType, newMotorType);
    if (newMotorType == layoutMotorType) {
        return;
    }
    changeLayout(newMotorType);
    layoutMotorType = newMotorType;
    refreshAll();
    redrawArea();
}

void onConnection(intptr_t)
{
    updateRing();
    redrawArea();
}

bool isOwnAction(uint32_t action)
{
    return action == UR_RANGE || action == UR_CODING || action == UR_CONFIG;
}

int hero_event_notify(void*, uint32_t type, uint32_t action, intptr_t argument)
{
    if (type == EC_RKE && !isOwnAction(action) && page.isInitialised) {
        UI_LOG_DEBUG("[%s][%d]:Other message");
    }
    return pageHandleEventAndDump(&page, type, action, argument, UI_STATE_RANGE, dumpContent);
}

// --- Activity ------------------------------------------------------------------

void buildWidgets(activity_t* activity)
{
    window = activity->window;
    LiteBox* box = window->box;
    headlineImage = add_hero_title_seperator(activity, 0, true);
    utilSetLiteBoxPosition(LITE_BOX(headlineImage), kAreaX, kAreaY);
    titleLabel = newPageLabel(box, kTitleRect);
    setup_label_as_headline(titleLabel, "LS_MAINHERO_RANGE_TITLE");
    numberLabel = newPageLabel(box, kNumberRect);
    vek_setup_label_by_tag_width_noPos(numberLabel, "LS_MAINHERO_RANGE_NUM", kNumberWidth);
    unitLabel = newPageLabel(box, kUnitRect);
    vek_setup_label_by_tag_width_noPos(unitLabel, rangeInMiles() ? "LS_MAINHERO_RANGE_ML" : "LS_MAINHERO_RANGE_KM",
                                       kUnitWidth);
    utilSetLiteBoxPosition(LITE_BOX(unitLabel), kNumberRect.x + kUnitAfterNumber, kUnitRect.y);
    totalLabel = newPageLabel(box, kTotalRect);
    vek_setup_label_by_tag_color_width_noPos(totalLabel, "LS_MAINHERO_RANGE_TOTAL_COMBUSTION", &Colors[PALETTE_WHITE],
                                             kTotalWidth);
    layoutMotorType = static_cast<int>(motorType());
    if (hybridLayout()) {
        buildHybrid(box);
    } else {
        buildCombustion(box);
    }
}

int hero3OnCreate(int, activity_t* activity)
{
    // The strip keeps this page's widgets when the page is created again.
    return pageCreate(&page, activity, page.isInitialised ? nullptr : buildWidgets);
}

void hero3WillAppear(activity_t* activity)
{
    if (page.isAppeared) {
        return;
    }
    UI_LOG_DEBUG("[%s][%d]:motor type %d", static_cast<int>(motorType()));
    {
        const PageLock lock(&page);
        refreshAll();
    }
    lite_draw_box(activity->window->box, nullptr, DFB_FALSE);
    pageAppeared(&page);
}

void hero3OnStart(activity_t*)
{
    update_ui_info_request(kActions);
    dumpContent();
}

void hero3OnStop(activity_t*)
{
    pageDisappeared(&page);
}

// The strip's content may go after this: the animation stops first.
void hero3OnExit(activity_t*)
{
    pageUnregister(&page);
    cancelChargingAnimation(&ring);
}

}  // namespace

int initHero3Act(activity_t* activity)
{
    return pageInit(activity, prepareSubheroActivity,
                    {hero3OnCreate, hero3WillAppear, hero3OnStart, hero3OnStop, hero3OnExit});
}
