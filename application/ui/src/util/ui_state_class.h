// Classes of UI states (the numbers of the UI state table): main pages 0 to
// 4, sub-pages 5 to 28, overlays from 29 on.
#pragma once

bool isMainHero(int state);
bool isHeroOrSubHeroPage(int state);
// The overlays 29 to 34; the vehicle-image and climate-waiting overlays are
// not counted.
bool isOverlayPage(int state);
bool isServiceHeroPage(int state);
bool isRcpDetailHeroPage(int state);
// The main page a page belongs to; 0 for overlays and unknown states.
int getParentHeroState(int state);
// 5 when remote control parking is fitted, else 4.
int main_hero_count(void);
