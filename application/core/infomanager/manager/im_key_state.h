// The key's own state as the slots give it: battery readings, the key
// critical state, and the overlay show flags.
#pragma once

#include <stdint.h>

// Battery readings (slots 145 to 150, 365).
int getBattCapacity();  // %; -1 when the gauge says "Unknown" or its status cannot be read
int getBattSoh();
int getBattCharging();  // 0xFFFC discharging, 0xFFFD charging, 0xFFFE full, 0xFFFF unknown, -1 unreadable
bool isWirelessCharging();
bool isUsbCharging();
bool isSupportWirelessRealSuspend();
int getBattCurrent();

// The key critical state (slot 366): 1 while the battery check wants the
// key powered off.
uint8_t get_key_critical_state();
void set_key_critical_state();
void clear_key_critical_state();

// Show flags (slots 181 to 194).
uint8_t get_temperature_show_state();  // 1 when either temperature warning is shown
void set_temperature_show_state(uint8_t value);
uint8_t get_temperature_resume_flag();
void set_temperature_resume_flag(uint8_t value);
uint8_t get_temperature_sixty_show_state();
void set_temperature_sixty_show_state(uint8_t value);
uint8_t get_temperature_fifty_show_state();
void set_temperature_fifty_show_state(uint8_t value);
uint8_t get_batterylow_show_state();
void set_batterylow_show_state(uint8_t value);
uint8_t get_precondition_show_state();
void set_precondition_show_state(uint8_t value);
uint8_t get_rcp_hero_state();
void set_rcp_hero_state(uint8_t value);

// Slots 153 to 156: take nothing, do nothing.
void im_reserved_hook_1();
void im_reserved_hook_2();
void im_reserved_hook_3();
void im_reserved_hook_4();
