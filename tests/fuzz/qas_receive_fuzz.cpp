// libFuzzer entry for the MCU link's receive side: the input is a run of SPI
// transfers (fuzz_transfers.h) that a stand-in device hands to the real
// receive thread. Every frame that passes the frame checker is decoded into
// its vehicle-data section, and each callback's record is compared with the
// one before it (section compare, hard keys, service-item order).
#include "fuzz_transfers.h"

#include "os_api.h"
#include "qas/QasLayer.h"
#include "qas_message.h"
#include "transport/ReceivingDispatcher.h"
#include "transport/message_ids.h"

#include <errno.h>
#include <stdlib.h>
#include <string.h>

#include <condition_variable>
#include <deque>
#include <mutex>

namespace {

// Hands out the queued transfers, then blocks like an idle slave device
// until it is cancelled.
class TransferDevice : public os_api::OsApi {
public:
    explicit TransferDevice(std::vector<std::vector<uint8_t>> transfers) : _transfers(transfers.begin(), transfers.end()) {}

    int init() override { return 0; }
    int dispose() override { return 0; }
    int wakeUpMaster() override { return 0; }
    int releaseMaster() override { return 0; }
    int cancelOperations() override
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _cancelled = true;
        _cond.notify_all();
        return 0;
    }
    int sendData(const uint8_t*, unsigned len, unsigned& written) override
    {
        written = len;
        return 0;
    }
    int receiveData(uint8_t* buf, unsigned size, unsigned& received) override
    {
        std::unique_lock<std::mutex> lock(_mutex);
        if (!_transfers.empty()) {
            const std::vector<uint8_t> t = std::move(_transfers.front());
            _transfers.pop_front();
            received = static_cast<unsigned>(t.size() < size ? t.size() : size);
            if (received > 0) {
                memcpy(buf, t.data(), received);
            }
            return 0;
        }
        _drained = true;
        _cond.notify_all();
        _cond.wait(lock, [this] { return _cancelled; });
        _cancelled = false;
        received = 0;
        return ECANCELED;
    }
    int waitForRxDmaIrqReady(unsigned) override { return 0; }
    int waitForTxDmaIrqReady(unsigned) override { return 0; }

    void waitUntilDrained()
    {
        std::unique_lock<std::mutex> lock(_mutex);
        _cond.wait(lock, [this] { return _drained; });
    }

private:
    std::mutex _mutex;
    std::condition_variable _cond;
    std::deque<std::vector<uint8_t>> _transfers;
    bool _drained = false;
    bool _cancelled = false;
};

// Decodes on the receive thread itself, so a run is over once the device
// is drained.
class DecodeListener : public spi::IReceivingDispatcher::IMessageListener,
                       public spi::IReceivingDispatcher::IAckListener,
                       public spi::IReceivingDispatcher::IMessageRequestListener,
                       public spi::IReceivingDispatcher::IMessageProvider {
public:
    explicit DecodeListener(spi::qas::QasLayer& layer) : _layer(layer) {}
    int messageReceived(const spi::Message& message) override
    {
        _layer.forwardMessage(message);
        return 0;
    }
    int ackReceived(uint8_t) override { return 0; }
    int handleMessageRequest(unsigned, int) override { return 0; }
    int messageSentResult(int) override { return 0; }
    int tryGetMessageToSend(spi::Message& message) override
    {
        const uint8_t payload[] = {1, 2, 3};
        message = spi::Message(spi::MSG_ID_INFO_REQUEST, 1, payload, sizeof payload, 7);
        return 0;
    }
    int messageToSend(const spi::Message&) override { return 0; }
    int withdrawMessage(const spi::Message&) override { return 0; }

private:
    spi::qas::QasLayer& _layer;
};

up_all_t_tag g_previous;

// Compares the record with the last one as the consumers of the link do.
int compareWithPrevious(update_request_action_t action, up_all_t_tag record)
{
    volatile int differs = rkecmp(g_previous, record, action);
    differs = differs + hardkeycmp(&g_previous.hard_key, &record.hard_key);
    if (action == UR_CBS) {
        qsort(record.cbs + CBS_HEAD_SIZE, CBS_ENTRY_COUNT, CBS_ENTRY_SIZE, cbs_sort_cmp);
    }
    g_previous = record;
    return 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    TransferDevice device(fuzzin::splitTransfers(data, size, spi::ReceivingDispatcher::kReceiveBufferSize));
    spi::qas::QasLayer layer;
    layer.setRkeCallback(compareWithPrevious);
    DecodeListener listener(layer);
    spi::ReceivingDispatcher receiver(device);
    receiver.subscribeListener(static_cast<spi::IReceivingDispatcher::IMessageListener*>(&listener));
    receiver.subscribeListener(static_cast<spi::IReceivingDispatcher::IAckListener*>(&listener));
    receiver.subscribeListener(static_cast<spi::IReceivingDispatcher::IMessageRequestListener*>(&listener));
    receiver.setMessageProvider(&listener);
    memset(&g_previous, 0, sizeof g_previous);
    if (receiver.start() != 0) {
        abort();
    }
    device.waitUntilDrained();
    receiver.stop();
    return 0;
}
