// Clock, date and distance formats as the vehicle's coding sets them.
#pragma once

#include <stddef.h>

int get_current_time_str(char* buffer, size_t size);  // slot 138
const char* get_date_format();                        // 139
const char* get_time_format();                        // 140
bool is_12hr_time_format();                           // 141
int get_coding_unit_b9();                             // 142
int get_distance_unit();                              // 143
