// The range detail page: a plug-in hybrid's fuel and electric range, its gauges and charging ring.
//
// Its widgets are built on its first appearance; each appearance starts from
// hidden gauges and a stopped animation, and leaving it stops the animation.
#include "range_detail.h"

#include "activity_prepare.h"
#include "box_geometry.h"
#include "charging_ring.h"
#include "climate_timer.h"
#include "font_by_tag.h"
#include "format_str.h"
#include "im_request_table.h"
#include "key_root.h"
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
#include "ui_log.h"
#include "widget_ops.h"

#include <lite/box.h>
#include <lite/image.h>
#include <lite/label.h>

#include <stdio.h>

// Shows the total, fuel and electric range, a scale each for fuel and battery, and the charging
// ring with its message. Each refresh reads the raw values anew: refreshTexts sets the labels and
// updates the ring, which calls back to set the message and the date arrow, and refreshScales
// shows one picture per scale. Range and connection events redo all of this, a coding change only
// the texts. The first refresh runs in hero31WillAppear under the page mutex, before the page
// counts as appeared; hero31OnStop and hero31OnExit stop the ring.
activity_t hero31Act;

namespace {

constexpr const char* kTag = "Hero31";
// Used for the registration and for the request in hero31WillAppear, so the page asks for just
// what it listens to.
constexpr uint32_t kActions = UR_CODING | UR_RANGE;

constexpr auto kBackground = picturePath("background_subhero.png");
constexpr auto kChargingPlaceImage = picturePath("range_fuelstation_chargingplace.png");
constexpr auto kCombinedImage = picturePath("range_fuelstation_soc_combined.png");
constexpr auto kFuelStationImage = picturePath("range_fuelstation.png");
constexpr auto kBatteryImage = picturePath("vehicle_battery.png");
// The scales' pictures, by level.
constexpr const char* kFuelScale = "range_fuelscale_small_phev_%02d.png";
// newScale fills in the level with two digits: level 1 gives range_batteryscale_small_phev_01.png.
constexpr const char* kBatteryScale = "range_batteryscale_small_phev_%02d.png";
constexpr auto kSeparator = picturePath("separator.png");
constexpr auto kDateArrowImage = picturePath("range_date_arrow.png");

const DFBRectangle kBackgroundRect{0, 0, 240, 320};
const DFBRectangle kRangeIconRect{27, 76, 46, 36};
const DFBRectangle kFuelStationRect{6, 140, 46, 36};
const DFBRectangle kBatteryRect{24, 185, 35, 25};
const DFBRectangle kFuelScaleRect{0, 164, 240, 20};
const DFBRectangle kBatteryScaleRect{0, 208, 240, 20};
const DFBRectangle kSeparatorRects[] = {{0, 121, 240, 3}, {0, 236, 240, 3}};
const DFBRectangle kDateArrowRect{69, 257, 11, 11};
// Labels start here; their tags place them.
const DFBRectangle kLabelRect{0, 0, 240, 64};
constexpr int kHeadlineSeparatorY = 62;

constexpr int kVehicleX = 8, kVehicleWidth = 224, kVehicleHeight = 26;
constexpr int kNumberSetupWidth = 155;
constexpr int kNumberX = 85, kNumberWidth = 90, kNumberHeight = 42;
// The unit behind a number narrower than the number's box, else at its own
// place.
constexpr int kUnitGap = 8;
// Equals 85 + 90 + 8, the number's left edge, its full width and the gap, so the unit never stands
// further right than this.
constexpr int kUnitFarX = 183;
constexpr int kUnitWidth = 50, kUnitHeight = 42;

// Compared with the low 12 bits only: 0xFFF and 0x1FFF both count as invalid.
constexpr uint32_t kTotalInvalid = 0xFFF;
// The largest electric range accepted: 4000 is still valid, 4001 is not.
constexpr uint32_t kMostElectric = 4000;
// Below this the range icon shows the charging place.
constexpr int kLowRange = 50;
constexpr uint32_t kRawModePlugged = 1;

constexpr size_t kMessageSize = 64;
constexpr int kChargingWidth = 151;
constexpr int kAnotherDayWidth = 136;

void afterRingUpdate(ChargingRing* ring, int state, uint32_t rawMode);
void afterRingStop(ChargingRing* ring);

// What the shared ring code needs to know of this page. Through the two functions at the end it
// reaches the page's message label and date arrow.
const ChargingRingPage kRingPage = {
    kTag,
    {3, 244, 62, 36},
    &kRangeConductiveRing,
    &kRangeInductiveRing,
    kRangePlug,
    CHARGING_SET_CONDUCTIVE,
    true,
    "[%s][%d]:A thread is running, cancel it",
    afterRingUpdate,
    afterRingStop,
};

LiteImage* background;
LiteImage* rangeIcon;
LiteImage* fuelStationIcon;
LiteImage* batteryIcon;
// One slot more than there are levels, so that a level is its own index: newScale fills 1 to
// kRangeLevels and slot 0 stays null.
LiteImage* fuelScale[kRangeLevels + 1];
LiteImage* batteryScale[kRangeLevels + 1];
LiteImage* headlineSeparator;
LiteImage* separators[2];
LiteImage* dateArrow;
LiteLabel* vehicleLabel;
LiteLabel* numberLabel;
LiteLabel* fuelRangeLabel;
LiteLabel* electricRangeLabel;
LiteLabel* unitLabel;
LiteLabel* messageLabel;
ChargingRing ring = makeChargingRing(&kRingPage);
// willAppear's refresh runs before the page counts as appeared.
bool appearing;

int hero_event_notify(void* owner, uint32_t type, uint32_t action, intptr_t argument);
void onData(intptr_t);
void onCoding(intptr_t);

const PageRegistration kRegistrations[] = {{EC_RKE, kActions}, {EC_CONNECTION, 1}};
// Range and connection events may be passed over while the page is away, because hero31WillAppear
// reads all values anew. A coding change is handled then too, once the page is initialised.
const PageHandler kHandlers[] = {
    {EC_RKE, UR_RANGE, PAGE_WHILE_APPEARED, onData},
    {EC_CONNECTION, 1, PAGE_WHILE_APPEARED, onData},
    {EC_RKE, UR_CODING, PAGE_ONCE_INITIALISED, onCoding},
};
PageBase page = makePageBase(kTag, kRegistrations, kHandlers, hero_event_notify);

const DFBColor* textColour()
{
    return &Colors[PALETTE_BLUE_GREY];
}

void hideScales()
{
    for (int level = 1; level <= kRangeLevels; ++level) {
        setVisible(fuelScale[level], false);
        setVisible(batteryScale[level], false);
    }
}

// --- Charging message ------------------------------------------------------------

void setMessage(const char* tag, int width)
{
    // A width of 0 means no limit from the caller: the label is set up from its tag alone.
    if (width > 0) {
        vek_setup_label_by_tag_color_width(messageLabel, tag, textColour(), width);
    } else {
        setup_label_by_tag_color(messageLabel, tag, textColour());
    }
}

// The end of the charge: today's time, or another day's weekday and time
// beside the date arrow; " ---" when the vehicle gives no time.
void setChargingEnd()
{
    char time[kMessageSize] = "";
    int weekday = 0;
    const ChargingEnd end =
        chargingEndTime(rangeWord(), keyroot::now(), keyClockTwelveHour(), time, sizeof time, &weekday);
    char text[kMessageSize] = "";
    if (end == CHARGING_END_ANOTHER_DAY) {
        // The label is set up from the tag first and gets the formatted text at the end of the
        // function; the other way round, the setup could put the tag's unformatted text back.
        setMessage("LS_RANGEHERO_CHARGINGMESSAGE_ANOTHERDAY", kAnotherDayWidth);
        // A weekday without a shortcut is null; it is printed as an empty string below, as %s must
        // not be given null.
        const char* day = get_weekday_shortcut(weekday);
        // The translated string is itself the format, so in each language it has to suit two
        // strings, the day and then the time. The string for today gets the time alone.
        format_str(text, sizeof text, get_lang_str_by_tag("LS_RANGEHERO_CHARGINGMESSAGE_ANOTHERDAY"),
                   day != nullptr ? day : "", time);
        setVisible(dateArrow, true);
    } else {
        setMessage("LS_RANGEHERO_CHARGINGMESSAGE_CHARGING", kChargingWidth);
        if (end == CHARGING_END_TODAY) {
            format_str(text, sizeof text, get_lang_str_by_tag("LS_RANGEHERO_CHARGINGMESSAGE_CHARGING"), time);
        } else {
            snprintf(text, sizeof text, " ---");
        }
    }
    vek_lite_set_label_text_by_str(messageLabel, text);
}

// The message of each charging state; states without one leave the label
// empty.
struct StateMessage {
    int state;
    const char* tag;
};
constexpr StateMessage kStateMessages[] = {
    {CHARGING_STATE_PAUSED, "LS_RANGEHERO_CHARGINGMESSAGE_PAUSED"},
    {CHARGING_STATE_FINISHED, "LS_RANGEHERO_CHARGINGMESSAGE_FULLYCHARGED"},
    {CHARGING_STATE_ERROR, "LS_RANGEHERO_CHARGINGMESSAGE_ERROR"},
};

void afterRingUpdate(ChargingRing*, int state, uint32_t rawMode)
{
    // Message and arrow are cleared before the state is looked at. Otherwise a charge that was to
    // end on another day and is then paused would keep its arrow, and a state without a message
    // would keep the old one.
    vek_lite_set_label_text_by_str(messageLabel, "");
    setVisible(dateArrow, false);
    // The state NONE alone does not say that a plug is in; the raw mode has to say so as well.
    if (state == CHARGING_STATE_NONE && rawMode == kRawModePlugged) {
        setMessage("LS_RANGEHERO_CHARGINGMESSAGE_PLUGGEDIN", 0);
    } else if (state == CHARGING_STATE_ACTIVE) {
        setChargingEnd();
    }
    for (const StateMessage& m : kStateMessages) {
        if (m.state == state) {
            setMessage(m.tag, 0);
        }
    }
}

void afterRingStop(ChargingRing*)
{
    // Only the arrow goes; the message text stays until the next afterRingUpdate clears it.
    setVisible(dateArrow, false);
}

// --- Refreshes -----------------------------------------------------------------

void refreshRange()
{
    uint32_t total = rawTotalRange();
    uint32_t electric = rawElectricRange();
    // An invalid total goes on as 0, so the sums below stay defined; totalValid remembers that it
    // must show as dashes.
    const bool totalValid = (total & kTotalInvalid) != kTotalInvalid;
    if (!totalValid) {
        total = 0;
    }
    bool electricValid = electric <= kMostElectric;
    if (!electricValid) {
        electric = 0;
    }
    // The electric part cannot exceed the total. Total 600 and electric 50 are both valid and
    // leave 550 for fuel; total 40 and electric 60 turn all three numbers into dashes. An electric
    // value of 4001 was set to 0 above: it shows dashes itself, while the fuel range becomes the
    // whole total.
    electricValid = electricValid && electric <= total;
    const bool fuelValid = totalValid && total >= electric;

    const bool miles = rangeInMiles();
    const char* unitWord = miles ? "mi" : "km";
    setup_label_by_tag_color(unitLabel, miles ? "LS_RANGEHERO_TOTAL_RANGE_UNIT_ML" : "LS_RANGEHERO_TOTAL_RANGE_UNIT_KM",
                             textColour());
    const int shownTotal = rangeInDisplayUnit(total);
    const int shownElectric = rangeInDisplayUnit(electric);

    char number[16] = "---";
    if (fuelValid) {
        snprintf(number, sizeof number, "%d", shownTotal);
    }
    vek_lite_set_label_text_by_str(numberLabel, number);
    int width = 0;
    // Measures the text just set, dashes included, in the number's own font, because the unit
    // follows directly behind it.
    getTextWidthBytag("LS_RANGEHERO_RANGE_NUM", number, &width);
    const int unitY = LITE_BOX(unitLabel)->rect.y;
    // A number 60 pixels wide puts the unit at 85 + 60 + 8 = 153; from 90 pixels on it stays at
    // 183. Only x is worked out here, y is the one the unit label already has.
    const int unitX = width < kNumberWidth ? LITE_BOX(numberLabel)->rect.x + width + kUnitGap : kUnitFarX;
    utilSetLiteBox(LITE_BOX(unitLabel), unitX, unitY, kUnitWidth, kUnitHeight);

    char text[kMessageSize];
    if (fuelValid) {
        // Subtracts the two displayed values instead of converting the difference, so the parts
        // always add up to the total on the screen, however the conversion rounds: 62 and 25 leave
        // 37.
        snprintf(text, sizeof text, "%d %s", shownTotal - shownElectric, unitWord);
    } else {
        snprintf(text, sizeof text, "--- %s", unitWord);
    }
    vek_lite_set_label_text_by_str(fuelRangeLabel, text);
    if (electricValid) {
        snprintf(text, sizeof text, "%d %s", shownElectric, unitWord);
    } else {
        snprintf(text, sizeof text, "--- %s", unitWord);
    }
    vek_lite_set_label_text_by_str(electricRangeLabel, text);
    // Compared in the displayed unit, so the limit is 50 miles or 50 kilometres. An invalid total
    // counts as 0 and gets the charging place too.
    if (shownTotal < kLowRange) {
        reloadImage(rangeIcon, kChargingPlaceImage);
    } else {
        reloadImage(rangeIcon, kCombinedImage);
    }
}

void refreshTexts()
{
    setup_label_by_tag_color(vehicleLabel, "LS_RANGEHERO_VEHICLE", textColour());
    utilSetLiteBox(LITE_BOX(vehicleLabel), kVehicleX, LITE_BOX(vehicleLabel)->rect.y, kVehicleWidth, kVehicleHeight);
    vek_lite_set_label_text_by_id(fuelRangeLabel, "LS_RANGEHERO_FUEL_RANGE");
    vek_lite_set_label_text_by_id(electricRangeLabel, "LS_RANGEHERO_ELEC_RANGE");
    // Has to follow the two calls above: they set the range labels by string id, and this writes
    // the numbers over them.
    refreshRange();
    // A language change while the page is away re-texts it, but starts no
    // animation: none runs while the page is not shown.
    if (page.isAppeared || appearing) {
        updateChargingRing(&ring);
    }
}

void refreshScales()
{
    // Hides every level first, so the previously shown one need not be remembered.
    hideScales();
    // The levels index the arrays directly, so both functions must return a value from 0 to
    // kRangeLevels.
    setVisible(fuelScale[rangeHybridFuelLevel(rawFuelLevel())], true);
    setVisible(batteryScale[rangeBatteryLevel(rangeSocPercent())], true);
}

void redraw(activity_t* activity, DFBBoolean flip)
{
    if (activity != nullptr && activity->window != nullptr) {
        lite_draw_box(activity->window->box, nullptr, flip);
    }
}

void dumpScale(LiteImage* const (&images)[kRangeLevels + 1])
{
    for (int level = 1; level <= kRangeLevels; ++level) {
        pageDumpImage(&page, images[level]);
    }
}

void dumpContent()
{
    // Held until the function returns, so the lines of this dump belong together; they come in the
    // order of the calls.
    const PageDumpLock dumping = pageDumpStart();
    pageDumpImage(&page, background);
    pageDumpImage(&page, separators[0]);
    pageDumpImage(&page, separators[1]);
    pageDumpImage(&page, dateArrow);
    pageDumpImage(&page, rangeIcon);
    pageDumpImage(&page, batteryIcon);
    pageDumpImage(&page, fuelStationIcon);
    pageDumpImage(&page, ring.plug);
    pageLog(&page, chargingRingPicture(&ring));
    dumpScale(fuelScale);
    dumpScale(batteryScale);
    pageDumpLabel(&page, vehicleLabel);
    pageDumpLabel(&page, numberLabel);
    pageDumpLabel(&page, fuelRangeLabel);
    pageDumpLabel(&page, electricRangeLabel);
    pageDumpLabel(&page, unitLabel);
    pageDumpLabel(&page, messageLabel);
}

// --- Events ----------------------------------------------------------------------

void onData(intptr_t)
{
    refreshTexts();
    refreshScales();
    // An event brings no activity with it, so the page's own one is redrawn.
    redraw(&hero31Act, DFB_TRUE);
    dumpContent();
}

void onCoding(intptr_t)
{
    // The scales are left alone, since their levels do not depend on the language.
    refreshTexts();
    redraw(&hero31Act, DFB_TRUE);
}

int hero_event_notify(void*, uint32_t type, uint32_t action, intptr_t argument)
{
    return pageHandleEvent(&page, type, action, argument);
}

// --- Activity ----------------------------------------------------------------------

void newScale(LiteBox* parent, const DFBRectangle& rect, const char* pattern, LiteImage* (&images)[kRangeLevels + 1])
{
    for (int level = 1; level <= kRangeLevels; ++level) {
        char path[128];
        picturePathf(path, sizeof path, pattern, level);
        // Made hidden; refreshScales later shows the one that fits the level.
        images[level] = newRangeImage(parent, rect, path, false);
    }
}

LiteLabel* newTaggedLabel(LiteBox* parent, const char* tag)
{
    LiteLabel* label = newPageLabel(parent, kLabelRect, textColour());
    // Without a tag the caller sets the label up: buildWidgets does so for the number, and
    // refreshRange for the unit, whose tag depends on miles or kilometres.
    if (tag != nullptr) {
        setup_label_by_tag_color(label, tag, textColour());
    }
    return label;
}

void buildWidgets(activity_t* activity)
{
    LiteBox* box = activity->window->box;
    background = newRangeImage(box, kBackgroundRect, kBackground, true);
    rangeIcon = newRangeImage(box, kRangeIconRect, kChargingPlaceImage, true);
    fuelStationIcon = newRangeImage(box, kFuelStationRect, kFuelStationImage, true);
    batteryIcon = newRangeImage(box, kBatteryRect, kBatteryImage, true);
    createChargingRing(&ring, box);
    newScale(box, kFuelScaleRect, kFuelScale, fuelScale);
    newScale(box, kBatteryScaleRect, kBatteryScale, batteryScale);
    vehicleLabel = newTaggedLabel(box, "LS_RANGEHERO_VEHICLE");
    numberLabel = newTaggedLabel(box, nullptr);
    vek_setup_label_by_tag_width(numberLabel, "LS_RANGEHERO_RANGE_NUM", kNumberSetupWidth);
    lite_set_label_alignment(numberLabel, LITE_LABEL_LEFT);
    lite_set_label_max_line(numberLabel, 1);
    // Keeps the y from the tag's setup and fixes the rest. The setup used a width of 155, but the
    // box is 90 wide, and refreshRange places the unit by this box.
    utilSetLiteBox(LITE_BOX(numberLabel), kNumberX, LITE_BOX(numberLabel)->rect.y, kNumberWidth, kNumberHeight);
    fuelRangeLabel = newTaggedLabel(box, "LS_RANGEHERO_FUEL_RANGE");
    electricRangeLabel = newTaggedLabel(box, "LS_RANGEHERO_ELEC_RANGE");
    unitLabel = newTaggedLabel(box, nullptr);
    // Any message tag would do to set the label up; its text is emptied below until the ring
    // reports a state.
    messageLabel = newTaggedLabel(box, "LS_RANGEHERO_CHARGINGMESSAGE_PLUGGEDIN");
    lite_set_label_max_line(messageLabel, 1);
    vek_lite_set_label_text_by_str(messageLabel, "");
    headlineSeparator = add_hero_title_seperator(activity, kHeadlineSeparatorY, false);
    for (size_t i = 0; i < 2; ++i) {
        separators[i] = newRangeImage(box, kSeparatorRects[i], kSeparator, true);
    }
    dateArrow = newRangeImage(box, kDateArrowRect, kDateArrowImage, false);
}

int hero31OnCreate(int, activity_t* activity)
{
    return pageCreateBuiltOnAppear(&page, activity);
}

void hero31WillAppear(activity_t* activity)
{
    pageBuildOnAppear(&page, activity, buildWidgets);
    hideScales();
    // Comes before refreshTexts, which updates the ring and may set it going again.
    cancelChargingAnimation(&ring);
    setVisible(dateArrow, false);
    {
        const PageLock lock(&page);
        // Set and cleared under the page mutex, so it holds for this one refresh. Without it
        // refreshTexts would skip the ring, as pageAppeared is called only further down.
        appearing = true;
        refreshTexts();
        appearing = false;
        refreshScales();
    }
    // Drawn without a flip, because the page does not count as appeared yet.
    redraw(activity, DFB_FALSE);
    pageAppeared(&page);
    // Asked after pageAppeared, since the range handler runs only while the page is appeared and
    // would pass over anything earlier.
    update_ui_info_request(kActions);
}

void hero31OnStart(activity_t*)
{
    dumpContent();
}

void hero31OnStop(activity_t*)
{
    // Comes before the ring is stopped: from here on refreshTexts leaves the ring alone, so no
    // event can start the animation again behind the stop.
    pageDisappeared(&page);
    stopChargingRing(&ring);
    hideScales();
}

// The window's content may go after this: no animation may draw into it.
void hero31OnExit(activity_t*)
{
    // Ends the events first, then the ring, so none can reach the page once its animation is gone.
    pageUnregister(&page);
    stopChargingRing(&ring);
}

}  // namespace

int initHero31Act(activity_t* activity)
{
    // The sixth callback, onEvent, keeps its default, as this page has no buttons to put back.
    return pageInit(activity, prepareSubheroActivity,
                    {hero31OnCreate, hero31WillAppear, hero31OnStart, hero31OnStop, hero31OnExit});
}
