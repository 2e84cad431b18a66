// The service-item store: for each of the nine kinds of service item that
// have a detail page, whether the vehicle currently reports it ("alive").
#pragma once

#include <stdint.h>

constexpr int CBS_KINDS = 9;

// The service-item ids with detail pages, in list order.
extern const int cbs_id_array[CBS_KINDS];

bool is_cbs_id_existed(int id);
// Recomputes the alive flags from the image; a change clears setup-done.
void save_cbs_subhero_alive_state();
uint8_t is_cbs_subhero_alive(int id);  // slot 177
int get_cbs_subhero_num();             // slot 176
uint8_t is_cbs_setup_done();           // slot 174
void set_cbs_setup_done(uint8_t value);  // slot 175
void acquire_cbs_lock();               // slot 178
void release_cbs_lock();               // slot 179
