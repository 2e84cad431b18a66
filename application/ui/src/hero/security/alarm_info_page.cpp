// The alarm information page: which sensor set the last alarm off and when.
#include "alarm_info_page.h"

#include "activity_prepare.h"
#include "alarm_info.h"
#include "alarm_text.h"
#include "box_geometry.h"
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
#include "security_page_parts.h"
#include "security_slots.h"

#include <lite/box.h>
#include <lite/image.h>
#include <lite/label.h>

#include <stdio.h>

activity_t hero111Act;

namespace {

// One set for both the registration and the update request on appearing, so the two stay the same.
constexpr uint32_t kActions = UR_CODING | UR_DWA;
constexpr size_t kParagraphSize = 500;
constexpr int kHeadlineWidth = 130;
constexpr int kHeadlineHeight = 61;
constexpr int kHeadlineMaxLines = 2;
constexpr int kWrappedHeadlineY = 44;

constexpr auto kBackground = picturePath("background_subhero.png");
constexpr auto kVehicle = picturePath("vehicle_dwa_03.png");
const DFBRectangle kBackgroundRect{0, 0, 240, 320};
const DFBRectangle kVehicleRect{0, 49, 85, 50};
// Only the place of creation: update_labels moves the label to kDescriptionRect before the page is
// first drawn.
const DFBRectangle kDescriptionStart{0, 0, 180, 150};
const DFBRectangle kDescriptionRect{30, 125, 180, 150};

// The paragraph's text by whether the sensor is named and the alarm was
// today, and what fills its places in order.
enum ParagraphPart { PART_SENSOR, PART_DATE, PART_TIME };

struct ParagraphText {
    bool namedSensor;
    bool today;
    const char* tag;
    int partCount;
    ParagraphPart parts[3];
};

// One row for each of the four combinations, so paragraphText finds a match for every call. A new
// combination needs its own row here.
constexpr ParagraphText kParagraphs[] = {
    {true, true, "LS_VEHICLE_SENSORDESC_TODAY", 2, {PART_SENSOR, PART_TIME}},
    {true, false, "LS_VEHICLE_SENSORDESC", 3, {PART_SENSOR, PART_DATE, PART_TIME}},
    {false, true, "LS_DWA_SENSOR_NAME_UNKNOWN_TODAY", 1, {PART_TIME}},
    {false, false, "LS_DWA_SENSOR_NAME_UNKNOWN_OTHER", 2, {PART_DATE, PART_TIME}},
};

LiteImage* backgroundImage;
LiteImage* vehicleImage;
LiteLabel* headlineLabel;
LiteLabel* descriptionLabel;

int hero_event_notify(void* owner, uint32_t type, uint32_t action, intptr_t argument);
void refreshAndDump(intptr_t);
void retext(intptr_t);

const PageRegistration kRegistrations[] = {{EC_RKE, kActions}};
// An alarm event that comes while the page is away can be passed over, because hero111WillAppear
// writes the paragraph anew.
const PageHandler kHandlers[] = {
    {EC_RKE, UR_DWA, PAGE_WHILE_APPEARED, refreshAndDump},
    {EC_RKE, UR_CODING, PAGE_ONCE_INITIALISED, retext},
};
PageBase page = makePageBase("Hero111", kRegistrations, kHandlers, hero_event_notify);

void buildWidgets(activity_t* activity)
{
    LiteBox* box = activity->window->box;
    backgroundImage = vek_lite_new_image(box, kBackgroundRect, kBackground);
    vehicleImage = vek_lite_new_image(box, kVehicleRect, kVehicle);
    // Created without a size; setupLabelsLocked gives it width and height once its text is known.
    headlineLabel = newPageLabel(box, DFBRectangle{0, 0, 0, 0});
    descriptionLabel = newPageLabel(box, kDescriptionStart);
    add_hero_title_seperator(activity, 116, false);
}

const ParagraphText& paragraphText(bool namedSensor, bool today)
{
    for (const ParagraphText& p : kParagraphs) {
        if (p.namedSensor == namedSensor && p.today == today) {
            return p;
        }
    }
    // Not reached while kParagraphs holds all four combinations; a reference has to be returned
    // all the same.
    return kParagraphs[0];
}

// The paragraph into out (kParagraphSize bytes, empty when nothing fits).
void writeParagraph(char* out)
{
    const DwaInfo* alarm = get_dwa_info();
    const uint32_t sensor = alarmSensorId();
    // Without an alarm the fallback text stands alone, and the record's date, time and sensor name
    // stay unread.
    if (!alarm->alarmTriggered) {
        snprintf(out, kParagraphSize, "%s", get_lang_str_by_tag("LS_DWA_SENSOR_NAME_UNKNOWN_FALLBACK"));
        return;
    }
    // alarmValueA goes in as the month and alarmValueB as the day, here and in formatAlarmDate.
    const bool today = isAlarmToday(alarm->alarmValueA, alarm->alarmValueB, keyroot::now());
    char date[ALARM_DATE_TEXT_SIZE] = "";
    // The texts for today have no place for a date, so it stays empty for them.
    if (!today) {
        formatAlarmDate(date, sizeof date, alarm->alarmValueA, alarm->alarmValueB, codedDateFormat(),
                        static_cast<int>(storedYear()));
    }
    char time[ALARM_TIME_TEXT_SIZE] = "";
    formatAlarmTime(time, sizeof time, alarm->alarmHour, alarm->alarmMinute, twelveHour());
    const ParagraphText& p = paragraphText(is_alarm_sensor_name_valid(sensor), today);
    // Indexed by ParagraphPart, so the order must be that of the enum. A named sensor with an
    // alarm today has the parts 0 and 2: fill then holds the name and the time, its third entry
    // stays null, and partCount is 2.
    const char* const parts[] = {alarm->sensorName, date, time};
    const char* fill[3] = {};
    for (int i = 0; i < p.partCount; ++i) {
        fill[i] = parts[p.parts[i]];
    }
    format_str_list(out, kParagraphSize, get_lang_str_by_tag(p.tag), fill, p.partCount);
}

void setupLabelsLocked()
{
    if (headlineLabel == nullptr || descriptionLabel == nullptr) {
        return;
    }
    LiteBox* headline = LITE_BOX(headlineLabel);
    // The old place is kept because redrawMovedBox needs it once the label has moved.
    const DFBRectangle before = headline->rect;
    setup_label_by_tag(headlineLabel, "LS_VEHICLE_DWAINFORMATION");
    lite_set_label_color(headlineLabel, &Colors[PALETTE_BLUE_GREY]);
    // The width has to be set before the lines are counted, since it decides where the text wraps.
    // x and y are those the label has after its set-up by tag.
    DFBRectangle placed{headline->rect.x, headline->rect.y, kHeadlineWidth, kHeadlineHeight};
    lite_set_box_rect(headline, &placed);
    const int lines = lite_get_label_total_lines(headlineLabel);
    lite_set_label_max_line(headlineLabel, kHeadlineMaxLines);
    // A headline that wraps starts at the fixed height of 44; one on a single line keeps the place
    // from its set-up.
    if (lines > 1) {
        placed.y = kWrappedHeadlineY;
        lite_set_box_rect(headline, &placed);
    }
    redrawMovedBox(headline, before);
    // This sets the label up with its colour; the text is the bare pattern and does not stay,
    // because update_labels runs next both on appearing and in retext.
    setup_label_by_tag_color(descriptionLabel, "LS_VEHICLE_SENSORDESC", &Colors[PALETTE_BLUE_GREY]);
}

void dumpContent()
{
    const PageDumpLock dumping = pageDumpStart();
    pageDumpImage(&page, backgroundImage);
    pageDumpImage(&page, vehicleImage);
    pageDumpLabel(&page, headlineLabel);
    pageDumpLabel(&page, descriptionLabel);
}

void refreshAndDump(intptr_t)
{
    // Refreshed first, so that the dump shows the paragraph with the new alarm.
    update_labels();
    dumpContent();
}

void retext(intptr_t)
{
    // The set-up puts the bare pattern into the paragraph label, so update_labels has to come
    // after it.
    setupLabelsLocked();
    update_labels();
}

int hero_event_notify(void*, uint32_t type, uint32_t action, intptr_t argument)
{
    return pageHandleEvent(&page, type, action, argument);
}

int hero111OnCreate(int, activity_t* activity)
{
    return pageCreateBuiltOnAppear(&page, activity);
}

void hero111WillAppear(activity_t* activity)
{
    // The order matters: the widgets must exist before they get texts, and the texts must be in
    // place before the draw, or the first picture would be incomplete. The page counts as appeared
    // before the update request goes out, so that an alarm event following the request is handled
    // by refreshAndDump.
    pageBuildOnAppear(&page, activity, buildWidgets);
    setup_labels();
    update_labels();
    lite_draw_box(activity->window->box, nullptr, DFB_TRUE);
    pageAppeared(&page);
    update_ui_info_request(kActions);
}

void hero111OnStart(activity_t*)
{
    dumpContent();
}

void hero111OnStop(activity_t*)
{
    pageDisappeared(&page);
}

void hero111OnExit(activity_t*)
{
    pageUnregister(&page);
}

}  // namespace

void setup_labels(void)
{
    const PageLock lock(&page);
    setupLabelsLocked();
}

void update_labels(void)
{
    // Null until the page has been built for the first time.
    if (descriptionLabel == nullptr) {
        return;
    }
    char paragraph[kParagraphSize] = "";
    writeParagraph(paragraph);
    LiteBox* description = LITE_BOX(descriptionLabel);
    // Place and alignment are set on each refresh and not at creation, so that they also hold
    // after retext has set the label up anew.
    lite_set_box_rect(description, &kDescriptionRect);
    lite_set_label_alignment(descriptionLabel, LITE_LABEL_LEFT);
    vek_lite_set_label_text_by_str(descriptionLabel, paragraph);
    lite_reinit_box_and_children(description);
    lite_update_box(description, nullptr);
}

int initHero111Act(activity_t* activity)
{
    return pageInit(activity, prepareSubheroActivity,
                    {hero111OnCreate, hero111WillAppear, hero111OnStart, hero111OnStop, hero111OnExit});
}
