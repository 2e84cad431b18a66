// The windows and sunroof page: sub-page 17, opened from the windows row of
// the security page. The window picture with the overall text, the windows
// row and, when the vehicle reports a sunroof, the sunroof row. Three quick
// taps on the picture show the key's firmware version.
#pragma once

#include <lite/image.h>
#include <lite/label.h>

// The page's background.
extern LiteImage* backImg;
// The firmware version line; hidden until the taps and after every stop.
extern LiteLabel* versionLabel;

// Overall text and picture, windows row and sunroof row from the vehicle;
// under the page mutex.
void do_update_ui(void);
