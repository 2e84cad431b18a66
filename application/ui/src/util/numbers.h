// Small numeric helpers of the pages and widgets.
#pragma once

// -1, 0 or 1.
int sign(int value);
// low below low, high above high, else value.
float clamp(float value, float low, float high);
