#include "ui_state_class.h"

#include "background_glow.h"
#include "vehicle_predicates.h"

namespace {

constexpr int kStateCount = 29;

// The main page of each main page and sub-page.
constexpr int kParentHero[kStateCount] = {
    0, 1, 2, 3, 4,           // main pages
    2,                       // 5
    3, 3, 3, 3, 3, 3, 3, 3,  // 6 to 13: climate
    4,                       // 14: parking detail
    1,                       // 15: service list
    0, 0, 0,                 // 16 to 18
    1, 1, 1, 1, 1, 1, 1, 1, 1, 1,  // 19 to 28: service details
};

}  // namespace

bool isMainHero(int state)
{
    return state >= 0 && state <= 4;
}

bool isHeroOrSubHeroPage(int state)
{
    return state < kStateCount;
}

bool isOverlayPage(int state)
{
    return state >= 29 && state <= 34;
}

bool isServiceHeroPage(int state)
{
    return state == 15;
}

bool isRcpDetailHeroPage(int state)
{
    return state == 14;
}

int getParentHeroState(int state)
{
    return state >= 0 && state < kStateCount ? kParentHero[state] : 0;
}

int main_hero_count(void)
{
    if (is_rcp_assembled()) {
        hideBackgroundRightGlow();
        return 5;
    }
    return 4;
}
