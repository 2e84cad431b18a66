// A fresh board with the simulated MCU serving it and the key's side of the
// link on the real OS adaptation: the parts a test needs, unstarted.
#pragma once

#include "linux_api.h"
#include "mcu_simulator.h"
#include "temp_board.h"
#include "transport/MessageProvider.h"
#include "transport/ReceivingDispatcher.h"
#include "transport/ReceivingEvents.h"
#include "transport/SendingDispatcher.h"
#include "transport/SpiSender.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

namespace linktest {

// The consumer of the receive path: keeps every frame passed on.
class RecordingListener : public spi::IReceivingDispatcher::IMessageListener {
public:
    int messageReceived(const spi::Message& message) override;
    std::vector<spi::Message> frames();
    bool waitForFrames(size_t count, unsigned timeoutMs);

private:
    std::mutex _mutex;
    std::condition_variable _changed;
    std::vector<spi::Message> _frames;
};

class LinkFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Wires and starts the receive path (and the send path when asked).
    void startReceiving();
    void startSending();

    keytest::TempBoard board;
    std::unique_ptr<mcusim::McuSimulator> mcu;
    std::unique_ptr<os_api::LinuxApi> osApi;
    std::unique_ptr<spi::ReceivingEvents> events;
    std::unique_ptr<spi::MessageProvider> provider;
    std::unique_ptr<spi::SpiSender> sender;
    std::unique_ptr<spi::ReceivingDispatcher> receiver;
    std::unique_ptr<spi::SendingDispatcher> dispatcher;
    RecordingListener listener;
};

spi::Message frame(uint16_t id, uint8_t type, std::vector<uint8_t> payload);
std::vector<uint8_t> bytesOf(const spi::Message& m);

}  // namespace linktest
