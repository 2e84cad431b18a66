// The glow at the right end of the main pages' background.
#pragma once

// Hides the right glow once the parking page makes a fifth main page. The
// background draws no glow, so there is nothing to hide.
void hideBackgroundRightGlow(void);
