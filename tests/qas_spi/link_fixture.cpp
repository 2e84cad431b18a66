/*
 * Sets up the key's side of the SPI link against a simulated MCU and collects the frames it
 * receives. SetUp connects the parts but leaves the receiver and dispatcher stopped until a test
 * calls a start method. Received frames reach the test through a list guarded by one mutex.
 */
#include "link_fixture.h"

#include <chrono>

namespace linktest {

int RecordingListener::messageReceived(const spi::Message& message)
{
    std::lock_guard<std::mutex> lock(_mutex);
    _frames.push_back(message);
    _changed.notify_all();
    return 0;
}

std::vector<spi::Message> RecordingListener::frames()
{
    std::lock_guard<std::mutex> lock(_mutex);
    return _frames;
}

// Counts all frames since the listener was made, so it returns at once if enough have already
// come, and false on time-out.
bool RecordingListener::waitForFrames(size_t count, unsigned timeoutMs)
{
    std::unique_lock<std::mutex> lock(_mutex);
    return _changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return _frames.size() >= count; });
}

void LinkFixture::SetUp()
{
    mcu.reset(new mcusim::McuSimulator(board.dir()));
    ASSERT_EQ(0, mcu->start());
    osApi.reset(new os_api::LinuxApi("/dev/spidev1.0"));
    ASSERT_EQ(0, osApi->init());
    ASSERT_TRUE(mcu->waitForKey(2000));
    events.reset(new spi::ReceivingEvents(*osApi));
    provider.reset(new spi::MessageProvider());
    sender.reset(new spi::SpiSender(*osApi, *events, *provider));
    receiver.reset(new spi::ReceivingDispatcher(*osApi));
    dispatcher.reset(new spi::SendingDispatcher(*sender, *events));
    receiver->subscribeListener(static_cast<spi::IReceivingDispatcher::IAckListener*>(events.get()));
    receiver->subscribeListener(static_cast<spi::IReceivingDispatcher::IMessageRequestListener*>(events.get()));
    receiver->subscribeListener(static_cast<spi::IReceivingDispatcher::IMessageListener*>(&listener));
    receiver->setMessageProvider(provider.get());
}

void LinkFixture::TearDown()
{
    // A failed ASSERT in SetUp returns early and TearDown still runs, so later members may be
    // null.
    if (dispatcher) {
        dispatcher->stop();
    }
    if (receiver) {
        receiver->stop();
    }
    if (osApi) {
        osApi->dispose();
    }
    if (mcu) {
        mcu->stop();
    }
}

void LinkFixture::startReceiving()
{
    ASSERT_EQ(0, receiver->start());
}

void LinkFixture::startSending()
{
    // Acknowledgements come in through the receiver, so sending needs it too. A test calls this or
    // startReceiving, not both, or the receiver would be started twice.
    ASSERT_EQ(0, receiver->start());
    ASSERT_EQ(0, dispatcher->start());
}

spi::Message frame(uint16_t id, uint8_t type, std::vector<uint8_t> payload)
{
    return spi::Message(id, type, payload.data(), static_cast<uint8_t>(payload.size()), 0);
}

std::vector<uint8_t> bytesOf(const spi::Message& m)
{
    return std::vector<uint8_t>(m.getMessage(), m.getMessage() + m.getMessageLength());
}

}  // namespace linktest
