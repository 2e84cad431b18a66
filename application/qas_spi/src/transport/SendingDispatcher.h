// The send thread of the link and its priority queue. Each frame gets up to
// ten hand-shakes, 300 ms apart, and waits for the MCU's acknowledgement
// where it asks for one; a frame that never gets through is dropped.
//
// Remote parking is a dead-man: a stop must reach the vehicle, and no move
// code after it. So a parking stop (any code but a move, parking_frames.h)
// takes the next attempt: queued moves are removed, a move in its attempts
// is given up at once (its acknowledgement wait cut short) and any other
// frame in its attempts steps back behind the stop. While a move may be
// open on the vehicle's side (a move code went out and no stop has been
// acknowledged since), a stop dropped after its attempts is queued again,
// until one is acknowledged or the vehicle ends the run.
#pragma once

#include "IReceivingEvents.h"
#include "ISendingDispatcher.h"
#include "ISpiSender.h"
#include "PriorityQueue.h"
#include "ProtocolMessage.h"
#include "lifecycle/ILifecycleComponent.h"
#include "utility/OperationResult.h"

#include <pthread.h>
#include <semaphore.h>

#include <atomic>
#include <vector>

namespace spi {

class SendingDispatcher : public ISendingDispatcher, public lifecycle::ILifecycleComponent {
public:
    static constexpr unsigned kAttempts = 10;
    static constexpr unsigned kAckTimeoutMs = 500;
    static constexpr unsigned kRetryPauseMs = 300;
    // How long a suspend waits for the queue to drain. A mute MCU would hold
    // every frame through its ten attempts, seconds each, and power-off must
    // stay well inside the lifecycle's watchdog budget: past this the queued
    // frames are dropped and the one in progress ends after its attempt.
    static constexpr unsigned kDrainBudgetMs = 3000;
    // Bounds that last attempt: a hand-shake and its acknowledgement wait.
    static constexpr unsigned kLastAttemptMs = 2000;

    enum State : unsigned { STATE_RUNNING = 0, STATE_SUSPENDED = 1, STATE_STOPPED = 2 };

    // Never removes the frame in progress nor a queued acknowledgement.
    class FilterWrapper {
    public:
        explicit FilterWrapper(const MessageFilter& filter) : _filter(filter) {}
        bool operator()(const ProtocolMessage& queued) const;

    private:
        const MessageFilter& _filter;
    };

    SendingDispatcher(ISpiSender& sender, IReceivingEvents& receivingEvents);
    ~SendingDispatcher() override;
    SendingDispatcher(const SendingDispatcher&) = delete;
    SendingDispatcher& operator=(const SendingDispatcher&) = delete;

    void subscribeListener(IListener* listener) override;
    int enqueMessage(const Message& message, uint8_t priority, bool needAck) override;
    int clearQueue() override;
    int filterQueue(const MessageFilter& filter) override;
    int armUrgentFrame(const Message& message) override;
    int allowParkingMoves() override;
    int parkingRunEnded() override;

    // The armed frame's way out (urgent_frame.h), for any thread and for a
    // signal handler: no lock, no allocation.
    static int handUrgent();
    static int urgentResult();
    static int moveOpenResult();

    int start() override;
    int suspend() override;
    int resume() override;
    int stop() override;

    // Frames waiting, the one in progress included, in sending order.
    size_t queueSize();
    std::vector<ProtocolMessage> queuedMessages();

private:
    enum class Outcome { kSent, kDropped, kGivenUp, kSteppedBack };
    enum class Turn { kGoOn, kGiveUp, kStepBack };

    static void* threadEntry(void* self);
    void threadWorker();
    // Takes the next frame (queued false: none, an urgent frame was handed);
    // false when the thread must end.
    bool takeNextMessage(Message& message, bool& needAck, bool& queued);
    // One frame through its attempts.
    Outcome transmit(Message& message, bool needAck);
    // Whether the frame in progress may take its next attempt.
    Turn nextTurn(bool move, bool stop);
    // The pause between attempts, cut short by a waiting stop where
    // forStop; false when a stop of the link or an abandoned drain cut it.
    bool pauseBeforeRetry(bool forStop);
    void finishMessage(const Message& message, Outcome outcome);
    // A parking stop waits in the queue (the frame in progress aside).
    bool stopWaitingLocked() const;
    // A stop was queued: queued moves go, a move in its attempts is cut.
    void supersedeMovesLocked();
    // Queues the stop again while a move may be open on the vehicle's side.
    void keepStopLocked(const Message& stop);
    // The drain ran past its budget: drops what waits and has the frame in
    // progress give up after its attempt.
    void abandonDrain();
    // The send thread sends the handed urgent frame, when one waits, and
    // waits for its acknowledgement.
    void sendUrgentIfHanded();
    // Turns the urgent frame's semaphore post into a wake-up of the send
    // thread's condition, which a signal handler cannot signal itself.
    static void* wakerEntry(void* self);
    void wakerWorker();

    ISpiSender& _sender;
    unsigned _state;
    threads::async::OperationResult<int> _suspendReady;
    IReceivingEvents& _receivingEvents;
    pthread_mutex_t _mutex;
    pthread_cond_t _cond;
    PriorityQueue<ProtocolMessage> _queue;
    uint8_t _attemptCounter;
    uint8_t _aliveCounter;
    // Set by abandonDrain until the queue is empty or the link resumes.
    bool _abandoning;
    // A parking move code went out and no stop was acknowledged since.
    std::atomic<bool> _moveOpen;
    // Set by the urgent frame's hand-over until allowParkingMoves.
    std::atomic<bool> _movesBarred;
    pthread_t _thread;
    bool _threadRunning;
    std::vector<IListener*> _listeners;

    Message _urgentFrame;
    std::atomic<bool> _urgentArmed;
    // kUrgentIdle, kUrgentHanded, kUrgentSent or kUrgentFailed.
    std::atomic<int> _urgentState;
    sem_t _urgentPost;
    std::atomic<bool> _wakerStop;
    pthread_t _waker;
    std::atomic<bool> _wakerRunning;
};

}  // namespace spi
