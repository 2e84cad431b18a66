// The texts of a service item's detail page: the remaining distance, the due
// date and the description by display status. In the vehicle languages 10
// to 13 the number of a distance or date line is drawn in a label of its own
// over the gap the line leaves for it (right-to-left layout below).
#include "bounded_copy.h"
#include "box_geometry.h"
#include "cbs_service.h"
#include "font_by_tag.h"
#include "format_str.h"
#include "info_manager_slots.h"
#include "lang_lookup.h"
#include "lang_widgets.h"
#include "logging.h"
#include "time_format.h"

#include <lite/box.h>

#include <stdio.h>
#include <string.h>

namespace {

// The value the vehicle's distance has when there is none.
constexpr float kNoDistance = -1.0f;
constexpr int kMiles = 2;
// A month of 15 counts as no date, just like 0.
constexpr uint32_t kNoMonth = 15;
constexpr int kLineSize = 128;
constexpr int kNumberSize = 32;
// The single-label forms' buffers.
constexpr int kRangeTextSize = 25;
constexpr int kDateTextSize = 64;
constexpr int kDescriptionWidth = 180;

// Font tags for measuring the two parts of a right-to-left line: the number in its own label and
// the line around it.
struct LineFonts {
    const char* number;
    const char* line;
};

constexpr LineFonts kDistanceFonts = {"LS_SC_KMNUM", "LS_SC_KM"};
constexpr LineFonts kDateFonts = {"LS_DATENUM", "LS_DATE_SINCE"};

InfoManager* im()
{
    return getInfoManager();
}

bool rightToLeftVehicleLanguage()
{
    const uint32_t lang = im_slot<329>(im())();
    return lang >= 10 && lang <= 13;
}

// Accepts null because the number label is optional.
void hide(LiteLabel* label)
{
    if (label != nullptr) {
        lite_set_box_visible(LITE_BOX(label), 0);
    }
}

// The line is the template with blanks for the number; the number label
// sits over the blanks: at the right edge when the placeholder ends the
// template (or is missing), else at the placeholder's share of the line's
// width.
void layoutRightToLeft(LiteLabel* label, LiteLabel* numberLabel, const char* number, const char* tmpl,
                       const LineFonts& fonts, char* line, size_t lineSize)
{
    // Emptied first, so that without a number label the caller sets an empty text, not leftover
    // bytes.
    line[0] = '\0';
    if (numberLabel == nullptr) {
        return;
    }
    lite_set_box_visible(LITE_BOX(numberLabel), 1);
    int w1 = 0;
    // The number's width gives both its label's place and that label's size.
    getTextWidthBytag(fonts.number, number, &w1);
    char blanks[kNumberSize + 1];
    // One blank more than the number has bytes: "120km" leaves a gap of six. The count is at most
    // 32, which fits the array with its terminator.
    const size_t count = strnlen(number, kNumberSize - 1) + 1;
    memset(blanks, ' ', count);
    blanks[count] = '\0';
    // The search looks for the two characters %0, which mark where the template takes its number.
    const char* placeholder = strstr(tmpl, "%0");
    const bool atEnd = placeholder == nullptr || placeholder[2] == '\0';
    format_str(line, lineSize, tmpl, static_cast<const char*>(blanks));
    int w2 = 0;
    getTextWidthBytag(fonts.line, line, &w2);
    const int width = LITE_BOX(label)->rect.w;
    const int length = static_cast<int>(strlen(line));
    // The number's box is w1 + 1 wide, so it ends at the label's right edge: width 180 and w1 50
    // give x 129, and 129 + 51 = 180.
    int x = width - w1 - 1;
    if (!atEnd && length > 0) {
        const int p = static_cast<int>(placeholder - tmpl);
        // The line is taken to end at the right edge, with bytes of equal average width. For width
        // 200, w2 120, length 24 and a placeholder at byte 6, x is 200 - 120 + 6 * 5 = 110. The
        // length is tested above because it divides here.
        x = width - w2 + p * (w2 / length);
    }
    utilSetLiteBox(LITE_BOX(numberLabel), x, 0, w1 + 1, LITE_BOX(label)->rect.h);
    vek_lite_set_label_text_by_str(numberLabel, number);
}

// The distance as "<value><unit>"; false when the vehicle has no distance.
bool distanceNumber(int id, char* number, size_t size)
{
    const float distance = im_slot<214>(im())(id);
    const uint32_t scale = im_slot<217>(im())(id);
    const int unit = im_slot<143>(im())();
    // The raw distance times the item's scale, cut to a whole number: 123.0 with scale 10 gives
    // 1230.
    int value = static_cast<int>(static_cast<float>(scale) * distance);
    const char* unitText;
    if (unit == kMiles) {
        // Only miles are rounded, so 1230 becomes 1200; in the other units the value is shown as
        // it is.
        value = roundCBSRange(value);
        unitText = get_lang_str_by_tag("LS_SC_MILE");
    } else {
        unitText = get_lang_str_by_tag("LS_SC_KM");
    }
    log_debug(LOG_MODULE_VEK_UI, "[%s][%d]:mUnit:%d, range:%d", __func__, __LINE__, unit, value);
    // The raw distance is compared, not the scaled value, which would no longer be -1 for another
    // scale. The exact comparison works because a float holds -1 exactly. On false, number is left
    // as the caller set it.
    if (distance == kNoDistance) {
        return false;
    }
    snprintf(number, size, "%d%s", value, unitText);
    return true;
}

// A nonzero answer for the item picks the "since" wording, zero the "in" wording.
const char* distanceTemplate(int id)
{
    return get_lang_str_by_tag(im_slot<215>(im())(id) != 0 ? "LS_SC_SINCE" : "LS_SC_IN");
}

enum class DueDate { None, Coming, Past };

// Sorts the due date into missing, coming or past and writes it to date, which needs CBS_DATE_SIZE
// bytes. For None nothing is written, so callers start with an empty string.
DueDate dueDate(int id, char* date)
{
    const uint32_t year = im_slot<218>(im())(id);
    const uint32_t month = im_slot<219>(im())(id);
    if (year == 0 || month == 0 || month == kNoMonth) {
        return DueDate::None;
    }
    utilGetCBSDate(date, static_cast<int>(year), static_cast<int>(month));
    return is_past_time(static_cast<int>(year), static_cast<int>(month)) ? DueDate::Past : DueDate::Coming;
}

// Call this after the text is set, because the height comes from the lines of the current text.
void fitToLines(LiteLabel* label)
{
    // The width is set before the lines are counted, since it decides where the text wraps.
    utilSetLiteBoxSize(LITE_BOX(label), kDescriptionWidth, LITE_BOX(label)->rect.h);
    const int lines = lite_get_label_total_lines(label);
    // Five lines in a font of size 16 give 5 * 16 + 2 = 82 px.
    utilSetLiteBoxSize(LITE_BOX(label), kDescriptionWidth,
                       lines * get_lang_font_size_by_tag("LS_VEHICLE_CHECKDESC_Y") + 2);
}

}  // namespace

// The number label is used only when there is a distance and the language is one of 10 to 13. The
// other paths hide it, or a number from an earlier update would stay on top of the new line.
void updateRangeText2(LiteLabel* label, int id, LiteLabel* numberLabel)
{
    if (label == nullptr) {
        return;
    }
    char number[kNumberSize] = "";
    char line[kLineSize] = "";
    if (!distanceNumber(id, number, sizeof number)) {
        format_str(line, sizeof line, get_lang_str_by_tag("LS_DATE_SINCENODATA"));
        hide(numberLabel);
    } else if (rightToLeftVehicleLanguage()) {
        layoutRightToLeft(label, numberLabel, number, distanceTemplate(id), kDistanceFonts, line, sizeof line);
    } else {
        hide(numberLabel);
        format_str(line, sizeof line, distanceTemplate(id), static_cast<const char*>(number));
    }
    vek_lite_set_label_text_by_str(label, line);
}

// The form for pages without a number label: the number goes into the line in every language.
void updateRangeText(LiteLabel* label, int id)
{
    if (label == nullptr) {
        return;
    }
    char number[kNumberSize] = "";
    char full[kLineSize] = "";
    if (!distanceNumber(id, number, sizeof number)) {
        format_str(full, sizeof full, get_lang_str_by_tag("LS_DATE_SINCENODATA"));
    } else {
        format_str(full, sizeof full, distanceTemplate(id), static_cast<const char*>(number));
    }
    char line[kRangeTextSize];
    // The full line is built first and then cut to the 24 bytes this form shows.
    copyText(line, sizeof line, full);
    lite_set_label_text(label, line);
}

void updateDataText2(LiteLabel* label, int id, LiteLabel* numberLabel)
{
    if (label == nullptr) {
        return;
    }
    char date[CBS_DATE_SIZE] = "";
    char line[kLineSize] = "";
    // A coming date stands alone on the line; only a past one is put into the "since" template.
    switch (dueDate(id, date)) {
    case DueDate::None:
        copyText(line, sizeof line, get_lang_str_by_tag("LS_DATE_SINCENODATA"));
        hide(numberLabel);
        break;
    case DueDate::Coming:
        copyText(line, sizeof line, date);
        hide(numberLabel);
        break;
    case DueDate::Past:
        updateFontTypeByTag(label, "LS_DATE_SINCE");
        if (rightToLeftVehicleLanguage()) {
            // The date takes the number's part here and is drawn in the number label over the gap.
            layoutRightToLeft(label, numberLabel, date, get_lang_str_by_tag("LS_DATE_SINCE"), kDateFonts, line,
                              sizeof line);
        } else {
            hide(numberLabel);
            format_str(line, sizeof line, get_lang_str_by_tag("LS_DATE_SINCE"), static_cast<const char*>(date));
        }
        break;
    }
    vek_lite_set_label_text_by_str(label, line);
}

void updateDataText(LiteLabel* label, int id)
{
    if (label == nullptr) {
        return;
    }
    char date[CBS_DATE_SIZE] = "";
    char full[kLineSize] = "";
    const DueDate due = dueDate(id, date);
    switch (due) {
    case DueDate::None:
        copyText(full, sizeof full, get_lang_str_by_tag("LS_DATE_SINCENODATA"));
        break;
    case DueDate::Coming:
        copyText(full, sizeof full, date);
        break;
    case DueDate::Past:
        format_str(full, sizeof full, get_lang_str_by_tag("LS_DATE_SINCE"), static_cast<const char*>(date));
        break;
    }
    char line[kDateTextSize];
    copyText(line, sizeof line, full);
    lite_set_label_text(label, line);
    // The font is set in all cases, so a label that showed a past date doesn't keep that font for
    // a coming or missing one.
    updateFontTypeByTag(label, due == DueDate::Past ? "LS_DATE_SINCE" : "LS_DATE_SINCENODATA");
}

void updateDescriptionText(LiteLabel* label, int id, const char* okTag, const char* overdueTag, const char* nearTag,
                           const char* brokenTag)
{
    if (label == nullptr) {
        return;
    }
    // Ordered by the CBS_STATUS values, not by the parameters: in order, broken, near, overdue.
    // getCBSStatus returns only 0 to 3, so the index stays in range.
    const char* const byStatus[] = {okTag, brokenTag, nearTag, overdueTag};
    vek_lite_set_label_text_by_id(label, byStatus[getCBSStatus(id)]);
    fitToLines(label);
}

void updateDescriptionTextNoBroken(LiteLabel* label, int id, const char* okTag, const char* overdueTag,
                                   const char* nearTag)
{
    if (label == nullptr) {
        return;
    }
    // Overdue is tested before near, as in getCBSStatus. There is no text for a broken sensor, so
    // such an item gets the in-order text unless it is due.
    const char* tag = isCBSOverdue(id) ? overdueTag : isCBSNearFuture(id) ? nearTag : okTag;
    lite_set_label_text(label, get_lang_str_by_tag(tag));
    fitToLines(label);
}

// The label must hold its title already, since tag only gives the font size. The move starts from
// the current y, so the function is meant to run once per placed label.
void setup_cbs_details_title_alignment(LiteLabel* label, const char* tag)
{
    if (label == nullptr) {
        return;
    }
    lite_set_label_max_line(label, 2);
    if (lite_get_label_total_lines(label) == 1) {
        LiteBox* box = LITE_BOX(label);
        // Half a line plus 4 px: a font size of 20 moves the title down by 14.
        utilSetLiteBoxPosition(box, box->rect.x, box->rect.y + get_lang_font_size_by_tag(tag) / 2 + 4);
    }
}
