// The state of a button for the pages' content dumps: "<name>:unvisible",
// "<name>:enabled" or "<name>:disabled" into buffer (cleared first, size
// bytes). Each returns the length written.
#pragma once

#include <lite/button.h>
#include <lite/text_button.h>

#include <stddef.h>

int getButtonEnable(LiteButton* button, const char* name, char* buffer, size_t size);
int getTextButtonEnable(LiteTextButton* button, const char* name, char* buffer, size_t size);
