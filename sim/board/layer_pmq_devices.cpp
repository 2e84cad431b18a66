// What the factory test server's device commands read beyond the other
// layers: the kernel's memory report, the touch controller's test, version
// and firmware update attributes of a healthy panel, the key LED and the
// panel's refresh handshake node (no handshake).
#include "board.h"
#include "board_layers.h"

namespace simboard {

namespace {

struct Attribute {
    const char* path;
    const char* content;
};

constexpr Attribute kAttributes[] = {
    {"/proc/meminfo",
     "MemTotal:          61440 kB\n"
     "MemFree:           20480 kB\n"
     "Buffers:            1024 kB\n"
     "Cached:            12288 kB\n"},
    {"/sys/class/input/input1/tsSelfTest", "0\n"},
    {"/sys/class/input/input1/tsPingTest", "0\n"},
    {"/sys/class/input/input1/tsGetVer", "0506118\n"},
    {"/sys/class/cnt_ts/device/update", "0\n"},
    {"/sys/class/leds/vkey_led/brightness", "0\n"},
    {"/sys/class/LCM/OT022/refresh_test", "2\n"},
};

}  // namespace

int layPmqDevices(const std::string& dir)
{
    for (const Attribute& a : kAttributes) {
        if (int rc = writeFile(dir, a.path, a.content)) {
            return rc;
        }
    }
    return 0;
}

}  // namespace simboard
