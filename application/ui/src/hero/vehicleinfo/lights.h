// The lights page: sub-page 28, opened from the light row of the
// vehicle-status page. Whether the right parking light, the left parking
// light and the side lights of the parked vehicle are on, with a large
// icon and a hint line that change when any of them is on.
#pragma once

// The hint by whether any light is on.
extern const char* const lightHintOnOffText[2];
