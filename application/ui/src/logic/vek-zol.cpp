#include "vek-zol.h"

// The gestures are not recognised yet: keys and touches are taken and
// dropped.

int zolKeyEventCallback(Key, Event)
{
    return 0;
}

int onMouseButtonDown(LiteBox*, int, int, DFBInputDeviceButtonIdentifier)
{
    return 0;
}

int onMouseMove(LiteBox*, int, int, DFBInputDeviceButtonIdentifier)
{
    return 0;
}

int onMouseButtonUp(LiteBox*, int, int, DFBInputDeviceButtonIdentifier)
{
    return 0;
}
