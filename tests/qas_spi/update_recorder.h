// Vehicle-data callbacks for tests: every update they receive is kept.
#pragma once

#include "mcu_simulator.h"
#include "vehicle_update_record.h"

#include <stddef.h>
#include <stdint.h>

#include <memory>
#include <string>
#include <vector>

namespace linktest {

struct Update {
    update_request_action_t action;
    up_all_t_tag record;
    int64_t atNs;
};

// Registered with set_rke_callback; keeps the update.
int recordUpdate(update_request_action_t action, up_all_t_tag record);
// A second, distinct callback that counts only.
int countUpdate(update_request_action_t action, up_all_t_tag record);

void clearUpdates();
std::vector<Update> updates();
size_t countedUpdates();
bool waitForUpdates(size_t count, unsigned timeoutMs);

// Clears the updates, starts a simulated MCU on the board into mcu and
// brings the link up through the plain interface with recordUpdate
// registered. A step that fails is a fatal failure of the test.
void startRecordedLink(const std::string& boardDir, std::unique_ptr<mcusim::McuSimulator>& mcu);

}  // namespace linktest
