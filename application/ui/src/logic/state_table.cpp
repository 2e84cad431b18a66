// The UI state table as it stands before the parking rule is applied.
#include "state_table.h"

#include "pages.h"

namespace {

constexpr int N = UI_STATE_NONE;

// state, activity, right, its activity, left, its activity, back, main page
constexpr uiStateEntry_t kTemplate[UI_STATE_COUNT] = {
    {0, &hero1Act, 1, &hero2Act, N, nullptr, N, N},
    {1, &hero2Act, 2, &hero3Act, 0, &hero1Act, N, N},
    {2, &hero3Act, 3, &hero4Act, 1, &hero2Act, N, N},
    {3, &hero4Act, 4, &hero5Act, 2, &hero3Act, N, N},
    {4, &hero5Act, N, nullptr, 3, &hero4Act, N, N},
    {5, &hero31Act, N, nullptr, N, nullptr, 2, 2},
    {6, &hero41Act, N, nullptr, N, nullptr, 3, 3},
    {7, &hero411Act, N, nullptr, N, nullptr, 6, 3},
    {8, &hero412Act, N, nullptr, N, nullptr, 7, 3},
    {9, &hero42Act, N, nullptr, N, nullptr, 3, 3},
    {10, &hero421Act, N, nullptr, N, nullptr, 9, 3},
    {11, &hero422Act, N, nullptr, N, nullptr, 9, 3},
    {12, &hero4221Act, N, nullptr, N, nullptr, 11, 3},
    {13, &hero4222Act, N, nullptr, N, nullptr, 12, 3},
    {14, &hero51Act, N, nullptr, N, nullptr, 4, 4},
    {15, &hero21Act, N, nullptr, N, nullptr, 1, 1},
    {16, &hero11Act, N, nullptr, N, nullptr, 0, 0},
    {17, &hero12Act, N, nullptr, N, nullptr, 0, 0},
    {18, &hero111Act, N, nullptr, N, nullptr, 16, 0},
    {19, &hero211Act, N, nullptr, N, nullptr, 15, 1},
    {20, &hero212Act, N, nullptr, N, nullptr, 15, 1},
    {21, &hero213Act, N, nullptr, N, nullptr, 15, 1},
    {22, &hero214Act, N, nullptr, N, nullptr, 15, 1},
    {23, &hero215Act, N, nullptr, N, nullptr, 15, 1},
    {24, &hero216Act, N, nullptr, N, nullptr, 15, 1},
    {25, &hero217Act, N, nullptr, N, nullptr, 15, 1},
    {26, &hero218Act, N, nullptr, N, nullptr, 15, 1},
    {27, &hero219Act, N, nullptr, N, nullptr, 15, 1},
    {28, &hero22Act, N, nullptr, N, nullptr, 1, 1},
    {29, &lockScreenAct, N, nullptr, N, nullptr, N, N},
    {30, &preconditionAct, N, nullptr, N, nullptr, N, N},
    {31, &temperatureAct, N, nullptr, N, nullptr, N, N},
    {32, &batterylowAct, N, nullptr, N, nullptr, N, N},
    {33, &poweroffAct, N, nullptr, N, nullptr, N, N},
    {34, &feedbackAct, N, nullptr, N, nullptr, N, N},
    {35, &vehicleimgAct, N, nullptr, N, nullptr, N, N},
    {36, &climatefeedbackAct, N, nullptr, N, nullptr, N, N},
};

}  // namespace

void copyUiStateTemplate(uiStateEntry_t* rows)
{
    for (int i = 0; i < UI_STATE_COUNT; ++i) {
        rows[i] = kTemplate[i];
    }
}
