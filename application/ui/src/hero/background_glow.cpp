// The glow at the right end of the main pages' background, hidden while the parking page makes a fifth main page.
#include "background_glow.h"

void hideBackgroundRightGlow(void)
{
}
