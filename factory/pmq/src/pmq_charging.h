// The wired and wireless charging commands' shared steps.
#pragma once

// Writes the third word of text (a decimal; negative as 0) as the charge
// current of the key's variant. 0, or -1 when there is no number or the
// write fails (nothing is written without a number).
int pmq_write_charge_current(const char* text);

// Switches charging by the second word of text ("on" or "off"). 0 done,
// -2 a wrong word or a missing or failed node, -3 charging is on but no
// 5 V supply is plugged.
int pmq_charging_switch(char* text);
