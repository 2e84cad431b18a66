// Stand-in texts of the vehicle-information pages: the vehicle-status page,
// the service list, the service detail pages and the lights page. The
// titles of the sub-pages sit beside their item picture.
#include "standin_texts.h"

namespace {

constexpr const char* kFont = "NorvaneX";
constexpr int kSize = 16;
constexpr int kTitleSize = 20;
constexpr int kTitleX = 98;
constexpr int kTitleY = 44;

constexpr standin::StandinText kRows[] = {
    {"LS_MAINHERO_VEHICLESTATUSTITLE", "Vehicle status", kFont, kSize, 0, 0, "center"},
    {"LS_STATUSHERO_LIGHTSTATUS_ON", "Lights on", kFont, kSize, 0, 0, "left"},
    {"LS_STATUSHERO_LIGHTSTATUS_OFF", "Lights off", kFont, kSize, 0, 0, "left"},
    {"LS_SERVICEHERO_TITLE", "Service", kFont, kTitleSize, 12, 34, "left"},
    {"LS_VEHCHECK_TITLE", "Vehicle check", kFont, kTitleSize, kTitleX, kTitleY, "left"},
    {"LS_VEHICLE_CHECKDESC", "The vehicle check is in order.", kFont, kSize, 0, 0, "left"},
    {"LS_VEHICLE_CHECKDESC_R", "The vehicle check is overdue. Please visit a service partner.", kFont, kSize, 0, 0,
     "left"},
    {"LS_OIL_TITLE", "Engine oil", kFont, kTitleSize, kTitleX, kTitleY, "left"},
    {"LS_ENGINE_OILDESC", "The engine oil is in order.", kFont, kSize, 0, 0, "left"},
    {"LS_ENGINE_OILDESC_R", "The engine oil change is overdue. Please visit a service partner.", kFont, kSize, 0,
     0, "left"},
    {"LS_ENGINE_OILDESC_Y", "The engine oil change is due soon.", kFont, kSize, 0, 0, "left"},
    {"LS_ENGINE_OILDESC_SENSOR", "The engine oil sensor is faulty.", kFont, kSize, 0, 0, "left"},
    {"LS_BRAKEFLUID_TITLE", "Brake fluid", kFont, kTitleSize, kTitleX, kTitleY, "left"},
    {"LS_BRAKE_FLUIDDESC", "The brake fluid is in order.", kFont, kSize, 0, 0, "left"},
    {"LS_BRAKE_FLUIDDESC_R", "The brake fluid change is overdue.", kFont, kSize, 0, 0, "left"},
    {"LS_BRAKE_FLUIDDESC_Y", "The brake fluid change is due soon.", kFont, kSize, 0, 0, "left"},
    {"LS_GEARBOXFLUID_TITLE", "Gearbox fluid", kFont, kTitleSize, kTitleX, kTitleY, "left"},
    {"LS_GEARBOXOIL_TEXT_OK", "The gearbox fluid is in order.", kFont, kSize, 0, 0, "left"},
    {"LS_CBS_GEARBOXOIL_TEXT_OVERDUE", "The gearbox fluid change is overdue.", kFont, kSize, 0, 0, "left"},
    {"LS_CBS_GEARBOXOIL_TEXT_NEAR_FUTURE", "The gearbox fluid change is due soon.", kFont, kSize, 0, 0, "left"},
    {"LS_CBS_GEARBOXOIL_TEXT_BROKEN_SENSOR", "The gearbox fluid sensor is faulty.", kFont, kSize, 0, 0, "left"},
    {"LS_FRONTBREAK_TITLE", "Front brakes", kFont, kTitleSize, kTitleX, kTitleY, "left"},
    {"LS_FRONT_BRAKEDESC", "The front brakes are in order.", kFont, kSize, 0, 0, "left"},
    {"LS_FRONT_BRAKEDESC_R", "The front brake pads are overdue for a change.", kFont, kSize, 0, 0, "left"},
    {"LS_FRONT_BRAKEDESC_Y", "The front brake pads are due for a change soon.", kFont, kSize, 0, 0, "left"},
    {"LS_FRONT_BRAKEDESC_SENSOR", "The front brake wear sensor is faulty.", kFont, kSize, 0, 0, "left"},
    {"LS_REARBRAKE_TITLE", "Rear brakes", kFont, kTitleSize, kTitleX, kTitleY, "left"},
    {"LS_REAR_BRAKEDESC", "The rear brakes are in order.", kFont, kSize, 0, 0, "left"},
    {"LS_REAR_BRAKEDESC_R", "The rear brake pads are overdue for a change.", kFont, kSize, 0, 0, "left"},
    {"LS_REAR_BRAKEDESC_Y", "The rear brake pads are due for a change soon.", kFont, kSize, 0, 0, "left"},
    {"LS_REAR_BRAKEDESC_SENSOR", "The rear brake wear sensor is faulty.", kFont, kSize, 0, 0, "left"},
    {"LS_DPF_TITLE", "Particle filter", kFont, kTitleSize, kTitleX, kTitleY, "left"},
    {"LS_DPF_DESC", "The particle filter is in order.", kFont, kSize, 0, 0, "left"},
    {"LS_DPF_DESC_R", "The particle filter service is overdue.", kFont, kSize, 0, 0, "left"},
    {"LS_DPF_DESC_Y", "The particle filter service is due soon.", kFont, kSize, 0, 0, "left"},
    {"LS_SERVICE_INCLUSIVE_TITLE", "Inclusive service", kFont, kTitleSize, kTitleX, kTitleY, "left"},
    {"LS_SERVICE_INCLUSIVE_DESC", "Your inclusive service is valid.", kFont, kSize, 0, 0, "left"},
    {"LS_SERVICE_INCLUSIVE_DESC_R", "Your inclusive service has ended.", kFont, kSize, 0, 0, "left"},
    {"LS_SERVICE_INCLUSIVE_DESC_Y", "Your inclusive service ends soon.", kFont, kSize, 0, 0, "left"},
    {"LS_VEHICLE_INSPECTION_TITLE", "Vehicle inspection", kFont, kTitleSize, kTitleX, kTitleY, "left"},
    {"LS_INSPECTIONDESC", "The statutory vehicle inspection is not yet due.", kFont, kSize, 0, 0, "left"},
    {"LS_INSPECTIONDESC_R", "The statutory vehicle inspection is overdue.", kFont, kSize, 0, 0, "left"},
    {"LS_INSPECTIONDESC_Y", "The statutory vehicle inspection is due soon.", kFont, kSize, 0, 0, "left"},
    {"LS_LIGHTHERO_LIGHTS", "Lights", kFont, kTitleSize, kTitleX, 50, "left"},
    {"LS_LIGHTHERO_ON", "A light is on", kFont, kSize, kTitleX, 76, "left"},
    {"LS_LIGHTHERO_OFF", "All lights off", kFont, kSize, kTitleX, 76, "left"},
    {"LS_LIGHTHERO_LIGHT_ON", "On", kFont, kSize, 0, 0, "left"},
    {"LS_LIGHTHERO_LIGHT_OFF", "Off", kFont, kSize, 0, 0, "left"},
};

}  // namespace

extern const standin::StandinTextTable kTextsVehicleInfo;
const standin::StandinTextTable kTextsVehicleInfo = {kRows, sizeof kRows / sizeof kRows[0]};
