// The info manager's side of the vehicle-data queries in a test: an image
// fed by frames through the MCU link's own decoder and the local state,
// bound to the queries for the rig's life.
#pragma once

#include "vehicle_query_source.h"
#include "vehicle_queries.h"

#include "qas/QasLayer.h"
#include "qas/vehicle_sections.h"
#include "spi_message.h"

#include <gtest/gtest.h>

#include <string.h>

#include <vector>

class VehicleData {
public:
    VehicleData()
    {
        vehicle_queries_bind(VehicleQuerySource{&image_, &cancelSettime, &connection, timers});
        current_ = this;
        decoder_.setRkeCallback(&VehicleData::onUpdate);
    }
    ~VehicleData()
    {
        vehicle_queries_bind(VehicleQuerySource{});
        current_ = nullptr;
    }

    // One frame from the MCU; its section replaces the image's.
    void frame(uint16_t id, std::vector<uint8_t> payload)
    {
        updates_ = 0;
        decoder_.forwardMessage(spi::Message(id, 1, payload.data(), static_cast<uint8_t>(payload.size()), 0));
        EXPECT_EQ(1, updates_) << "frame 0x" << std::hex << id << " was not delivered";
    }

    uint8_t cancelSettime = 0;
    int32_t connection = 1;
    ClimaTimerStoreEntry timers[CLIMA_TIMER_STORE_ENTRIES] = {};

private:
    static int onUpdate(update_request_action_t action, up_all_t_tag record)
    {
        const spi::qas::VehicleSection* s = spi::qas::findVehicleSectionByAction(action);
        if (current_ != nullptr && s != nullptr) {
            memcpy(reinterpret_cast<uint8_t*>(&current_->image_) + s->offset,
                   reinterpret_cast<const uint8_t*>(&record) + s->offset, s->length);
            ++current_->updates_;
        }
        return 0;
    }

    static inline VehicleData* current_ = nullptr;
    spi::qas::QasLayer decoder_;
    up_all_t_tag image_{};
    int updates_ = 0;
};
