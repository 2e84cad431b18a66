// The firmware versions of the key and of its MCU, as the update tools leave
// them in files. Each reader writes one word of at most 19 characters and a
// terminator into buf (callers pass 20 bytes or more): the file's first
// word, an empty text when the file holds none, or a fixed text when it
// cannot be opened.
#pragma once

// "/etc/fw_version"; "Unknown Version" when missing.
void getFwVersion(char* buf);
// "/fwtmp/newzolfw_ver", the version of a downloaded firmware; "Unknown
// Version" when missing.
void getNewFwVersion(char* buf);
// "/factory/mcu", written by the MCU update tool; "-" when missing.
void getMcuFwVersion(char* buf);
