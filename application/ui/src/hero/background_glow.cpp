#include "background_glow.h"

void hideBackgroundRightGlow(void)
{
}
