// The charging screen until it exists: only its power button's flag.

#include "pages.h"

#include <atomic>

namespace {
std::atomic<uint8_t> g_powerOffButton{0};
}

int initChargingScreen(void) { return 0; }

void deinitChargingScreen(void) {}

int startChargingscreenAnimation(void) { return 0; }

void stopChargingscreenAnimation(void) {}

void setPowerOffButton(uint8_t flag) { g_powerOffButton.store(flag); }

uint8_t getPowerOffButton(void) { return g_powerOffButton.load(); }
