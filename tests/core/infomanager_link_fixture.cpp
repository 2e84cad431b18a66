/*
 * Runs a scenario in a forked child with a started rig, and writes the power-supply files it
 * reads.
 */
#include "infomanager_link_fixture.h"

#include <stdio.h>

namespace imtest {

void LinkScenario::run(const std::function<void(keytest::InfoManagerRig&)>& body,
                       keytest::InfoManagerRig::Options options)
{
    inFreshProcess([&] {
        // Built inside the child, so it is also torn down there when the lambda ends, before the
        // exit status is taken.
        keytest::InfoManagerRig rig(options);
        ASSERT_TRUE(rig.start());
        body(rig);
    });
}

void setBattery(const Battery& b)
{
    const std::string gauge = "/sys/class/power_supply/bq27500-0/";
    writeFile(gauge + "capacity", std::to_string(b.capacity) + "\n");
    writeFile(gauge + "voltage_now", std::to_string(b.voltage) + "\n");
    writeFile(gauge + "temp", std::to_string(b.temperature) + "\n");
    writeFile(gauge + "status", std::string(b.status) + "\n");
    writeFile("/sys/class/power_supply/usb/online", b.usb ? "1\n" : "0\n");
    // The other two sources stay off, so b.usb alone decides whether external power is present.
    writeFile("/sys/class/power_supply/ac/online", "0\n");
    writeFile("/sys/class/power_supply/wireless/online", "0\n");
}

std::string chargeEnabled()
{
    return readFile("/sys/class/power_supply/Charger/charge_enabled");
}

}  // namespace imtest
