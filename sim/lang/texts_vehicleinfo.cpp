// Stand-in texts of the vehicle-information pages: the vehicle-status page,
// the service list, the service detail pages and the lights page. The
// titles of the sub-pages sit beside their item picture.
#include "standin_texts.h"

namespace {

constexpr const char* kFont = "NorvaneX";
// Used by plain() and also written directly in the first row and in the two rows for "A light is
// on" and "All lights off".
constexpr int kSize = 16;
// Shared by pageTitle(), the "Service" heading and the "Lights" heading, so these stay the same
// size.
constexpr int kTitleSize = 20;
// The left edge of the sub-page titles and of the three placed texts of the lights page; a change
// moves them together.
constexpr int kTitleX = 98;
// Only pageTitle() uses this height. The lights page writes 50 and 76 itself and the "Service"
// heading 34, so they do not follow a change here.
constexpr int kTitleY = 44;

// Most texts: the default size, placed by the page.
constexpr standin::StandinText plain(const char* tag, const char* text)
{
    // Has to be constexpr, as kRows calls it in a constant initializer.
    // plain("LS_LIGHTHERO_LIGHT_ON", "On") gives the row {tag, "On", "NorvaneX", 16, 0, 0,
    // "left"}.
    return {tag, text, kFont, kSize, 0, 0, "left"};
}

// A sub-page's title beside its item picture.
constexpr standin::StandinText pageTitle(const char* tag, const char* text)
{
    // For "Engine oil" this gives size 20 at x 98, y 44. A title that needs another place has to
    // be written out as a full row, as "Lights" is.
    return {tag, text, kFont, kTitleSize, kTitleX, kTitleY, "left"};
}

// Each service item has its title followed by its descriptions: the bare tag for in order, _R for
// overdue or ended, _Y for soon, _SENSOR for a faulty sensor. The gearbox rows spell these states
// out in longer tags instead. The _Y text of the vehicle check is not here but in the rows of
// kTextsUtil. "A light is on" and "All lights off" share one place, 98, 76, as alternatives.
constexpr standin::StandinText kRows[] = {
    {"LS_MAINHERO_VEHICLESTATUSTITLE", "Vehicle status", kFont, kSize, 0, 0, "center"},
    plain("LS_STATUSHERO_LIGHTSTATUS_ON", "Lights on"),
    plain("LS_STATUSHERO_LIGHTSTATUS_OFF", "Lights off"),
    {"LS_SERVICEHERO_TITLE", "Service", kFont, kTitleSize, 12, 34, "left"},
    pageTitle("LS_VEHCHECK_TITLE", "Vehicle check"),
    plain("LS_VEHICLE_CHECKDESC", "The vehicle check is in order."),
    plain("LS_VEHICLE_CHECKDESC_R", "The vehicle check is overdue. Please visit a service partner."),
    pageTitle("LS_OIL_TITLE", "Engine oil"),
    plain("LS_ENGINE_OILDESC", "The engine oil is in order."),
    plain("LS_ENGINE_OILDESC_R", "The engine oil change is overdue. Please visit a service partner."),
    plain("LS_ENGINE_OILDESC_Y", "The engine oil change is due soon."),
    plain("LS_ENGINE_OILDESC_SENSOR", "The engine oil sensor is faulty."),
    pageTitle("LS_BRAKEFLUID_TITLE", "Brake fluid"),
    plain("LS_BRAKE_FLUIDDESC", "The brake fluid is in order."),
    plain("LS_BRAKE_FLUIDDESC_R", "The brake fluid change is overdue."),
    plain("LS_BRAKE_FLUIDDESC_Y", "The brake fluid change is due soon."),
    pageTitle("LS_GEARBOXFLUID_TITLE", "Gearbox fluid"),
    plain("LS_GEARBOXOIL_TEXT_OK", "The gearbox fluid is in order."),
    plain("LS_CBS_GEARBOXOIL_TEXT_OVERDUE", "The gearbox fluid change is overdue."),
    plain("LS_CBS_GEARBOXOIL_TEXT_NEAR_FUTURE", "The gearbox fluid change is due soon."),
    plain("LS_CBS_GEARBOXOIL_TEXT_BROKEN_SENSOR", "The gearbox fluid sensor is faulty."),
    pageTitle("LS_FRONTBREAK_TITLE", "Front brakes"),
    plain("LS_FRONT_BRAKEDESC", "The front brakes are in order."),
    plain("LS_FRONT_BRAKEDESC_R", "The front brake pads are overdue for a change."),
    plain("LS_FRONT_BRAKEDESC_Y", "The front brake pads are due for a change soon."),
    plain("LS_FRONT_BRAKEDESC_SENSOR", "The front brake wear sensor is faulty."),
    pageTitle("LS_REARBRAKE_TITLE", "Rear brakes"),
    plain("LS_REAR_BRAKEDESC", "The rear brakes are in order."),
    plain("LS_REAR_BRAKEDESC_R", "The rear brake pads are overdue for a change."),
    plain("LS_REAR_BRAKEDESC_Y", "The rear brake pads are due for a change soon."),
    plain("LS_REAR_BRAKEDESC_SENSOR", "The rear brake wear sensor is faulty."),
    pageTitle("LS_DPF_TITLE", "Particle filter"),
    plain("LS_DPF_DESC", "The particle filter is in order."),
    plain("LS_DPF_DESC_R", "The particle filter service is overdue."),
    plain("LS_DPF_DESC_Y", "The particle filter service is due soon."),
    pageTitle("LS_SERVICE_INCLUSIVE_TITLE", "Inclusive service"),
    plain("LS_SERVICE_INCLUSIVE_DESC", "Your inclusive service is valid."),
    plain("LS_SERVICE_INCLUSIVE_DESC_R", "Your inclusive service has ended."),
    plain("LS_SERVICE_INCLUSIVE_DESC_Y", "Your inclusive service ends soon."),
    pageTitle("LS_VEHICLE_INSPECTION_TITLE", "Vehicle inspection"),
    plain("LS_INSPECTIONDESC", "The statutory vehicle inspection is not yet due."),
    plain("LS_INSPECTIONDESC_R", "The statutory vehicle inspection is overdue."),
    plain("LS_INSPECTIONDESC_Y", "The statutory vehicle inspection is due soon."),
    {"LS_LIGHTHERO_LIGHTS", "Lights", kFont, kTitleSize, kTitleX, 50, "left"},
    {"LS_LIGHTHERO_ON", "A light is on", kFont, kSize, kTitleX, 76, "left"},
    {"LS_LIGHTHERO_OFF", "All lights off", kFont, kSize, kTitleX, 76, "left"},
    plain("LS_LIGHTHERO_LIGHT_ON", "On"),
    plain("LS_LIGHTHERO_LIGHT_OFF", "Off"),
};

}  // namespace

extern const standin::StandinTextTable kTextsVehicleInfo;
// The array size is taken from kRows itself, so new rows are counted without a change here.
const standin::StandinTextTable kTextsVehicleInfo = {kRows, sizeof kRows / sizeof kRows[0]};
