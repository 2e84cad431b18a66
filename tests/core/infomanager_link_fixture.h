// Scenarios of the info manager with the MCU link up: each runs in a fresh
// process (the checks keep their state for the process) with the rig
// started on the test's board.
#pragma once

#include "infomanager_fixture.h"
#include "infomanager_rig.h"
#include "temp_board.h"
#include "ui_services_fake.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace imtest {

constexpr uint16_t kInfoRequest = 0x55;
constexpr uint16_t kConnectionCheck = 0x85;
constexpr uint16_t kKeyBattery = 0xAA;

class LinkScenario : public ::testing::Test {
protected:
    void SetUp() override { keytest::services::reset(); }

    // Runs body with the rig started, in a process of its own.
    void run(const std::function<void(keytest::InfoManagerRig&)>& body,
             keytest::InfoManagerRig::Options options = {});

    keytest::TempBoard board;
};

// The fuel gauge and the power sources as the key reads them.
struct Battery {
    int capacity = 78;
    int voltage = 3900000;  // µV
    int temperature = 250;  // 0.1 °C
    const char* status = "Discharging";
    bool usb = false;
};

void setBattery(const Battery& b);
std::string chargeEnabled();

}  // namespace imtest
