// The UI state table as it stands before the parking rule is applied.
#include "state_table.h"

#include "pages.h"

namespace {

// N is 37, the same number as UI_STATE_COUNT, so it lies one past the last row and getUiStateRow
// gives null for it. In the template a neighbour of N goes with a null activity, and the two must
// stay paired, because the swipe code tests both. Main pages and overlays have N as back and main.
// Sub-pages climb by back, one level at a time: 13 goes to 12, then 11, 9 and 3, while main names
// page 3 directly from each of them.
constexpr int N = UI_STATE_NONE;

// state, activity, right, its activity, left, its activity, back, main page
constexpr uiStateEntry_t kTemplate[UI_STATE_COUNT] = {
    {UI_STATE_SECURITY, &hero1Act, UI_STATE_VEHICLE_INFO, &hero2Act, N, nullptr, N, N},
    {UI_STATE_VEHICLE_INFO, &hero2Act, UI_STATE_RANGE, &hero3Act, UI_STATE_SECURITY, &hero1Act, N, N},
    {UI_STATE_RANGE, &hero3Act, UI_STATE_CLIMATE, &hero4Act, UI_STATE_VEHICLE_INFO, &hero2Act, N, N},
    {UI_STATE_CLIMATE, &hero4Act, UI_STATE_RCP, &hero5Act, UI_STATE_RANGE, &hero3Act, N, N},
    {UI_STATE_RCP, &hero5Act, N, nullptr, UI_STATE_CLIMATE, &hero4Act, N, N},
    {UI_STATE_RANGE_DETAIL, &hero31Act, N, nullptr, N, nullptr, UI_STATE_RANGE, UI_STATE_RANGE},
    {UI_STATE_CLIMATE_DETAIL, &hero41Act, N, nullptr, N, nullptr, UI_STATE_CLIMATE, UI_STATE_CLIMATE},
    {UI_STATE_TIMER_SETTING, &hero411Act, N, nullptr, N, nullptr, UI_STATE_CLIMATE_DETAIL, UI_STATE_CLIMATE},
    {UI_STATE_TIMER_WHEELS, &hero412Act, N, nullptr, N, nullptr, UI_STATE_TIMER_SETTING, UI_STATE_CLIMATE},
    {UI_STATE_HYBRID_CLIMATE, &hero42Act, N, nullptr, N, nullptr, UI_STATE_CLIMATE, UI_STATE_CLIMATE},
    {UI_STATE_HYBRID_CHARGE_MODE, &hero421Act, N, nullptr, N, nullptr, UI_STATE_HYBRID_CLIMATE, UI_STATE_CLIMATE},
    {UI_STATE_HYBRID_TIMER_OVERVIEW, &hero422Act, N, nullptr, N, nullptr, UI_STATE_HYBRID_CLIMATE, UI_STATE_CLIMATE},
    {UI_STATE_HYBRID_TIMER_SETTING, &hero4221Act, N, nullptr, N, nullptr, UI_STATE_HYBRID_TIMER_OVERVIEW, UI_STATE_CLIMATE},
    {UI_STATE_DEPARTURE_WHEELS, &hero4222Act, N, nullptr, N, nullptr, UI_STATE_HYBRID_TIMER_SETTING, UI_STATE_CLIMATE},
    {UI_STATE_RCP_DETAIL, &hero51Act, N, nullptr, N, nullptr, UI_STATE_RCP, UI_STATE_RCP},
    {UI_STATE_SERVICE_LIST, &hero21Act, N, nullptr, N, nullptr, UI_STATE_VEHICLE_INFO, UI_STATE_VEHICLE_INFO},
    {UI_STATE_SECURITY_DETAIL, &hero11Act, N, nullptr, N, nullptr, UI_STATE_SECURITY, UI_STATE_SECURITY},
    {UI_STATE_WINDOWS, &hero12Act, N, nullptr, N, nullptr, UI_STATE_SECURITY, UI_STATE_SECURITY},
    {UI_STATE_ALARM_INFO, &hero111Act, N, nullptr, N, nullptr, UI_STATE_SECURITY_DETAIL, UI_STATE_SECURITY},
    {UI_STATE_SERVICE_DETAIL_FIRST, &hero211Act, N, nullptr, N, nullptr, UI_STATE_SERVICE_LIST, UI_STATE_VEHICLE_INFO},
    {UI_STATE_SERVICE_DETAIL_FIRST + 1, &hero212Act, N, nullptr, N, nullptr, UI_STATE_SERVICE_LIST, UI_STATE_VEHICLE_INFO},
    {UI_STATE_SERVICE_DETAIL_FIRST + 2, &hero213Act, N, nullptr, N, nullptr, UI_STATE_SERVICE_LIST, UI_STATE_VEHICLE_INFO},
    {UI_STATE_SERVICE_DETAIL_FIRST + 3, &hero214Act, N, nullptr, N, nullptr, UI_STATE_SERVICE_LIST, UI_STATE_VEHICLE_INFO},
    {UI_STATE_SERVICE_DETAIL_FIRST + 4, &hero215Act, N, nullptr, N, nullptr, UI_STATE_SERVICE_LIST, UI_STATE_VEHICLE_INFO},
    {UI_STATE_SERVICE_DETAIL_FIRST + 5, &hero216Act, N, nullptr, N, nullptr, UI_STATE_SERVICE_LIST, UI_STATE_VEHICLE_INFO},
    {UI_STATE_SERVICE_DETAIL_FIRST + 6, &hero217Act, N, nullptr, N, nullptr, UI_STATE_SERVICE_LIST, UI_STATE_VEHICLE_INFO},
    {UI_STATE_SERVICE_DETAIL_FIRST + 7, &hero218Act, N, nullptr, N, nullptr, UI_STATE_SERVICE_LIST, UI_STATE_VEHICLE_INFO},
    {UI_STATE_SERVICE_DETAIL_FIRST + 8, &hero219Act, N, nullptr, N, nullptr, UI_STATE_SERVICE_LIST, UI_STATE_VEHICLE_INFO},
    {UI_STATE_LIGHTS, &hero22Act, N, nullptr, N, nullptr, UI_STATE_VEHICLE_INFO, UI_STATE_VEHICLE_INFO},
    {UI_STATE_LOCKSCREEN, &lockScreenAct, N, nullptr, N, nullptr, N, N},
    {UI_STATE_PRECONDITION, &preconditionAct, N, nullptr, N, nullptr, N, N},
    {UI_STATE_TEMPERATURE, &temperatureAct, N, nullptr, N, nullptr, N, N},
    {UI_STATE_BATTERYLOW, &batterylowAct, N, nullptr, N, nullptr, N, N},
    {UI_STATE_POWEROFF, &poweroffAct, N, nullptr, N, nullptr, N, N},
    {UI_STATE_FEEDBACK, &feedbackAct, N, nullptr, N, nullptr, N, N},
    {UI_STATE_VEHICLE_IMAGE, &vehicleimgAct, N, nullptr, N, nullptr, N, N},
    {UI_STATE_CLIMATE_WAITING, &climatefeedbackAct, N, nullptr, N, nullptr, N, N},
};

}  // namespace

// The caller must provide room for 37 rows. Existing rows are overwritten in place, so pointers to
// them stay valid, but any neighbour changed since the last copy falls back to the template's
// value.
void copyUiStateTemplate(uiStateEntry_t* rows)
{
    // The rows stand in order of their state number, so index and state agree: kTemplate[14] is
    // state 14. A new state needs its row at that same position. A missing row would still
    // compile, but the last element would be zero-filled and read as state 0 with neighbours 0
    // instead of N.
    for (int i = 0; i < UI_STATE_COUNT; ++i) {
        // This copies the whole struct, but the activity pointers still lead to the same shared
        // page objects. Row 4, for instance, gets left 3 with hero4Act and right N with null.
        rows[i] = kTemplate[i];
    }
}
