// Releasing an exclusive grab of an input event node. On a board the node is
// a FIFO, which knows no input requests; the simulated variant then does
// nothing and succeeds.
#pragma once

namespace devctrl {

// The input-device request that grabs (1) or releases (0) the node.
constexpr unsigned long kInputGrabRequest = 0x40044594UL;

// 0, or -1 when the request fails on a real input device.
int releaseInputGrab(int fd);

}  // namespace devctrl
