// The UI language as the vehicle's coding chooses it.
#pragma once

#include <stdint.h>

// The vehicle's language when the UI has it; else, once per run, language 2.
void set_lang_by_rke_value(uint8_t id);
void set_default_lang();
const char* getLanguageStr();  // slot 157
unsigned int getLanguageID();  // slot 158
