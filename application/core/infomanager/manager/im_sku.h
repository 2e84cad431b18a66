// The product SKU from the fuel gauge's attribute, read once per run, and
// what its last character says about the key.
#pragma once

// The SKU text, or null when there is none.
const char* get_sku_id();
// The key may drive remote-control parking: last character '4' or lower.
bool is_rcp_sku();
// Slot 180: a US-region key, last character '4' or '8'.
bool is_us_region();
// Forgets the SKU text (the next reader reads the attribute again).
void im_clear_sku();
