/*
 * Sends queued frames one at a time from its own thread, repeating a frame until it succeeds, runs
 * out of attempts or must yield. takeNextMessage marks the first frame, which stays queued while
 * transmit works on a copy, and finishMessage takes it out. Parking stops overtake waiting frames
 * and end moves. An urgent frame armed in advance bypasses the queue: handUrgent posts a
 * semaphore, a second thread turns that into a wake-up, and the send thread sends it before its
 * next attempt. _mutex guards queue and state, and is not held during a hand-shake or
 * acknowledgement wait.
 */
#include "SendingDispatcher.h"

#include "logging.h"
#include "message_ids.h"
#include "parking_frames.h"
#include "spi_message_debug.h"
#include "utility/ScopedLocker.h"
#include "urgent_frame.h"
#include "utility/timespec_utils.h"

#include <errno.h>

namespace spi {

namespace {

// The dispatcher whose frame is armed; a signal handler reaches it here.
std::atomic<SendingDispatcher*> g_urgentDispatcher{nullptr};

}  // namespace

int handUrgentFrame()
{
    return SendingDispatcher::handUrgent();
}

int urgentFrameState()
{
    return SendingDispatcher::urgentResult();
}

int linkMoveOpen()
{
    return SendingDispatcher::moveOpenResult();
}

// The caller's filter never sees the frame in progress or an acknowledgement. finishMessage pops
// the top expecting the marked frame, so removing that one here would cost another frame.
bool SendingDispatcher::FilterWrapper::operator()(const ProtocolMessage& queued) const
{
    if (queued.inProgress || queued.message.getId() == MSG_ID_ACK) {
        return false;
    }
    return _filter(queued.priority, queued.message);
}

SendingDispatcher::SendingDispatcher(ISpiSender& sender, IReceivingEvents& receivingEvents)
    : _sender(sender),
      _state(STATE_STOPPED),
      _receivingEvents(receivingEvents),
      _attemptCounter(0),
      _aliveCounter(0),
      _abandoning(false),
      _moveOpen(false),
      _movesBarred(false),
      _thread(),
      _threadRunning(false),
      _urgentArmed(false),
      _urgentState(kUrgentIdle),
      _wakerStop(false),
      _waker(),
      _wakerRunning(false)
{
    pthread_mutex_init(&_mutex, nullptr);
    utility::init_monotonic_cond(_cond);
    sem_init(&_urgentPost, 0, 0);
}

SendingDispatcher::~SendingDispatcher()
{
    // Clears the global pointer only if it still names this object, and before the teardown, so
    // that handUrgent no longer finds it.
    SendingDispatcher* self = this;
    g_urgentDispatcher.compare_exchange_strong(self, nullptr);
    stop();
    sem_destroy(&_urgentPost);
    pthread_cond_destroy(&_cond);
    pthread_mutex_destroy(&_mutex);
}

void SendingDispatcher::subscribeListener(IListener* listener)
{
    threads::ScopedLocker lock(_mutex);
    _listeners.push_back(listener);
}

// Returns 0 also for a frame it discards: any frame while suspended, and a parking move while
// moves are barred. In the stopped state frames are still queued and wait for start().
int SendingDispatcher::enqueMessage(const Message& message, uint8_t priority, bool needAck)
{
    threads::ScopedLocker lock(_mutex);
    if (_state == STATE_SUSPENDED) {
        return 0;
    }
    if (_movesBarred.load() && isParkingMove(message)) {
        log_warn(LOG_MODULE_SPI, "%s(): parking move %02x refused after a safety stop", __func__,
                 message.getPayload()[0]);
        return 0;
    }
    log_debug(LOG_MODULE_SPI, "%s(): enqueing, current size is %d, state is %d", __func__,
              static_cast<int>(_queue.getSize()), static_cast<int>(_state));
    _queue.push(ProtocolMessage{message, needAck, priority, false});
    if (isParkingStop(message)) {
        supersedeMovesLocked();
    }
    pthread_cond_broadcast(&_cond);
    return 0;
}

// Needs _mutex. Waiting moves are removed; the one in progress belongs to the send thread, so only
// its acknowledgement wait is cut, after which nextTurn finds the stop and gives the move up.
void SendingDispatcher::supersedeMovesLocked()
{
    _queue.removeIf([](const ProtocolMessage& queued) { return !queued.inProgress && isParkingMove(queued.message); });
    if (!_queue.isEmpty() && _queue.getTop().inProgress && isParkingMove(_queue.getTop().message)) {
        _receivingEvents.cutAckWait();
    }
}

bool SendingDispatcher::stopWaitingLocked() const
{
    // Stops go before every waiting frame: the first waiting one tells.
    for (const ProtocolMessage& queued : _queue) {
        if (!queued.inProgress) {
            return isParkingStop(queued.message);
        }
    }
    return false;
}

// Needs _mutex. Queues a failed stop anew with a full set of attempts, and does so after each
// failure while a move may be open. When a drain is being abandoned nothing is kept, or the queue
// would not become empty for suspend().
void SendingDispatcher::keepStopLocked(const Message& stop)
{
    if (!_moveOpen.load() || _state == STATE_STOPPED || _abandoning) {
        return;
    }
    // The same code waiting already goes out next.
    for (const ProtocolMessage& queued : _queue) {
        if (!queued.inProgress && isParkingStop(queued.message) &&
            queued.message.getPayload()[0] == stop.getPayload()[0]) {
            return;
        }
    }
    _queue.push(ProtocolMessage{stop, true, kParkingPriority, false});
    log_warn(LOG_MODULE_SPI, "%s(): parking stop %02x not acknowledged while a move may be open, sending it again",
             __func__, stop.getPayload()[0]);
    pthread_cond_broadcast(&_cond);
}

int SendingDispatcher::allowParkingMoves()
{
    _movesBarred.store(false);
    return 0;
}

int SendingDispatcher::parkingRunEnded()
{
    threads::ScopedLocker lock(_mutex);
    if (_moveOpen.exchange(false)) {
        log_info(LOG_MODULE_SPI, "%s(): the vehicle ended the parking run, no stop kept", __func__);
    }
    return 0;
}

int SendingDispatcher::filterQueue(const MessageFilter& filter)
{
    threads::ScopedLocker lock(_mutex);
    _queue.removeIf(FilterWrapper(filter));
    log_debug(LOG_MODULE_SPI, "%s(): filtering, new size is %d", __func__, static_cast<int>(_queue.getSize()));
    return 0;
}

int SendingDispatcher::clearQueue()
{
    log_debug(LOG_MODULE_SPI, "%s(): entering", __func__);
    threads::ScopedLocker lock(_mutex);
    // The frame in progress is the send thread's; it removes it when done.
    _queue.removeIf([](const ProtocolMessage& queued) { return !queued.inProgress; });
    return 0;
}

int SendingDispatcher::armUrgentFrame(const Message& message)
{
    {
        threads::ScopedLocker lock(_mutex);
        if (_urgentArmed.load()) {
            return 0;
        }
        // The frame is complete before the flag and the global pointer are stored, so a handler
        // that finds them set does not read a half-written frame.
        _urgentFrame = message;
        _urgentArmed.store(true);
    }
    g_urgentDispatcher.store(this);
    return 0;
}

// May run in a signal handler, so it takes no lock and leaves the wake-up to the waker thread:
// sem_post is allowed there, pthread_cond_broadcast is not. Returns -1 when nothing is armed or
// the waker is not running.
int SendingDispatcher::handUrgent()
{
    SendingDispatcher* self = g_urgentDispatcher.load();
    if (self == nullptr || !self->_urgentArmed.load() || !self->_wakerRunning) {
        return -1;
    }
    // Barred before the state changes: once the send thread sees the hand-over, nextTurn already
    // refuses moves.
    self->_movesBarred.store(true);
    self->_urgentState.store(kUrgentHanded);
    sem_post(&self->_urgentPost);
    return 0;
}

int SendingDispatcher::urgentResult()
{
    SendingDispatcher* self = g_urgentDispatcher.load();
    return self != nullptr ? self->_urgentState.load() : kUrgentIdle;
}

int SendingDispatcher::moveOpenResult()
{
    SendingDispatcher* self = g_urgentDispatcher.load();
    return self != nullptr && self->_moveOpen.load() ? 1 : 0;
}

void* SendingDispatcher::wakerEntry(void* self)
{
    static_cast<SendingDispatcher*>(self)->wakerWorker();
    return nullptr;
}

void SendingDispatcher::wakerWorker()
{
    while (!_wakerStop.load()) {
        if (sem_wait(&_urgentPost) != 0) {
            continue;
        }
        // The state was set without the mutex. Taking it here means the send thread is either
        // already waiting or has yet to check, so the broadcast cannot fall between the two.
        threads::ScopedLocker lock(_mutex);
        // If the frame has been dealt with meanwhile, a cut would end a wait it was not meant for.
        if (_urgentState.load() == kUrgentHanded) {
            _receivingEvents.cutAckWait();
        }
        pthread_cond_broadcast(&_cond);
    }
}

// Runs in the send thread, between the attempts of ordinary frames. kUrgentSent means that the
// hand-shake succeeded; the acknowledgement is awaited only after the state is published.
void SendingDispatcher::sendUrgentIfHanded()
{
    if (_urgentState.load() != kUrgentHanded) {
        return;
    }
    // The cut that woke this thread was meant for the frame superseded.
    _receivingEvents.forgetAckWaitCut();
    bool sent = false;
    for (unsigned attempt = 0; attempt < kAttempts && !sent; ++attempt) {
        _urgentFrame.setAliveCounter(_aliveCounter++);
        sent = _sender.sendMessage(&_urgentFrame) == 0;
        if (!sent) {
            _sender.withdrawMessage(&_urgentFrame);
            // Passes false because the state is still kUrgentHanded here, and true would end the
            // pause at once.
            if (!pauseBeforeRetry(false)) {
                break;
            }
        }
    }
    // Stored before anything that may log or allocate: a crashing thread
    // waits for it and may hold the allocator's lock.
    _urgentState.store(sent ? kUrgentSent : kUrgentFailed);
    bool acknowledged = false;
    if (sent) {
        debug::logFrame('T', _urgentFrame);
        uint8_t ack = 0;
        acknowledged = _receivingEvents.waitForAck(kAckTimeoutMs, ack) == 0;
    } else {
        log_warn(LOG_MODULE_SPI, "%s(): the urgent frame did not go out", __func__);
    }
    threads::ScopedLocker lock(_mutex);
    _queue.removeIf([](const ProtocolMessage& queued) { return !queued.inProgress && isParkingMove(queued.message); });
    if (acknowledged) {
        _moveOpen.store(false);
    } else {
        keepStopLocked(_urgentFrame);
    }
}

size_t SendingDispatcher::queueSize()
{
    threads::ScopedLocker lock(_mutex);
    return _queue.getSize();
}

std::vector<ProtocolMessage> SendingDispatcher::queuedMessages()
{
    threads::ScopedLocker lock(_mutex);
    return std::vector<ProtocolMessage>(_queue.begin(), _queue.end());
}

// With the thread already there only the state changes. A waker that cannot be created is no
// failure: queued frames go out as usual and handUrgent returns -1.
int SendingDispatcher::start()
{
    threads::ScopedLocker lock(_mutex);
    if (_threadRunning) {
        _state = STATE_RUNNING;
        return 0;
    }
    _state = STATE_RUNNING;
    if (pthread_create(&_thread, nullptr, threadEntry, this) != 0) {
        _state = STATE_STOPPED;
        return 1;
    }
    _threadRunning = true;
    _wakerStop.store(false);
    _wakerRunning = pthread_create(&_waker, nullptr, wakerEntry, this) == 0;
    return 0;
}

// Shuts out new frames, then lets the send thread empty the queue for up to kDrainBudgetMs; after
// that the waiting frames are dropped and the one in progress gets up to kLastAttemptMs more.
// Returns 0 when drained, ECANCELED when stopped, ETIMEDOUT when the last frame did not end.
int SendingDispatcher::suspend()
{
    log_info(LOG_MODULE_SPI, "%s(): suspending SendingDispatcher", __func__);
    {
        threads::ScopedLocker lock(_mutex);
        log_info(LOG_MODULE_SPI, "%s(): suspending SendingDispatcher started", __func__);
        if (_state == STATE_STOPPED) {
            // No thread will ever drain the queue.
            return ECANCELED;
        }
        _state = STATE_SUSPENDED;
        if (_queue.isEmpty()) {
            log_info(LOG_MODULE_SPI, "%s(): queue is empty, ready for suspend", __func__);
            return 0;
        }
    }
    int result = 0;
    if (_suspendReady.waitForResult(kDrainBudgetMs, result) != 0) {
        abandonDrain();
        if (_suspendReady.waitForResult(kLastAttemptMs, result) != 0) {
            log_error(LOG_MODULE_SPI, "%s(): the frame in progress did not end, suspending without it", __func__);
            result = ETIMEDOUT;
        }
    }
    log_info(LOG_MODULE_SPI, "%s(): SendingDispatcher is ready for suspend with result %d", __func__, result);
    return result;
}

void SendingDispatcher::abandonDrain()
{
    threads::ScopedLocker lock(_mutex);
    const size_t before = _queue.getSize();
    _queue.removeIf([](const ProtocolMessage& queued) { return !queued.inProgress; });
    log_warn(LOG_MODULE_SPI, "%s(): queue not drained within %u ms, %u waiting frames dropped", __func__,
             kDrainBudgetMs, static_cast<unsigned>(before - _queue.getSize()));
    // With no frame in progress, no finishMessage call will follow to report the empty queue, so
    // it is reported here.
    if (_queue.isEmpty()) {
        if (_state == STATE_SUSPENDED) {
            _suspendReady.setResult(0);
        }
        return;
    }
    _abandoning = true;
    pthread_cond_broadcast(&_cond);
}

int SendingDispatcher::resume()
{
    log_info(LOG_MODULE_SPI, "%s(): resuming SendingDispatcher", __func__);
    threads::ScopedLocker lock(_mutex);
    // A result left from a late drain would make the next suspend() return before its own queue is
    // empty.
    _suspendReady.reset();
    _abandoning = false;
    if (_state != STATE_STOPPED) {
        _state = STATE_RUNNING;
    }
    return 0;
}

int SendingDispatcher::stop()
{
    {
        threads::ScopedLocker lock(_mutex);
        if (_state == STATE_STOPPED) {
            return 0;
        }
        _state = STATE_STOPPED;
        pthread_cond_broadcast(&_cond);
    }
    if (_threadRunning) {
        pthread_join(_thread, nullptr);
        _threadRunning = false;
    }
    if (_wakerRunning) {
        // Cleared first, so that handUrgent refuses; _wakerStop is set before the post so that the
        // woken thread leaves its loop.
        _wakerRunning = false;
        _wakerStop.store(true);
        sem_post(&_urgentPost);
        pthread_join(_waker, nullptr);
    }
    return 0;
}

void* SendingDispatcher::threadEntry(void* self)
{
    static_cast<SendingDispatcher*>(self)->threadWorker();
    return nullptr;
}

// Returns false only on stop. With true, queued tells whether message was filled; if not, the
// thread was woken for the urgent frame alone. A suspend does not end the loop, as the queue has
// still to drain.
bool SendingDispatcher::takeNextMessage(Message& message, bool& needAck, bool& queued)
{
    threads::ScopedLocker lock(_mutex);
    while (_queue.isEmpty() && _state != STATE_STOPPED && _urgentState.load() != kUrgentHanded) {
        pthread_cond_wait(&_cond, &_mutex);
    }
    if (_state == STATE_STOPPED) {
        return false;
    }
    // A cut meant for the frame before.
    _receivingEvents.forgetAckWaitCut();
    queued = !_queue.isEmpty();
    if (!queued) {
        return true;
    }
    ProtocolMessage& top = _queue.getTop();
    // Stays in the queue, marked: it sorts first, no filter removes it, and suspend() sees that
    // work is left.
    top.inProgress = true;
    message = top.message;
    needAck = top.needAck;
    return true;
}

// Returns false when the frame is to be given up. With forStop, a waiting stop or urgent frame
// ends the pause early but still gives true, leaving the decision to the next turn. The deadline
// is fixed once, so other broadcasts do not lengthen the pause.
bool SendingDispatcher::pauseBeforeRetry(bool forStop)
{
    const struct timespec deadline = utility::monotonic_deadline(kRetryPauseMs);
    threads::ScopedLocker lock(_mutex);
    while (_state != STATE_STOPPED && !_abandoning &&
           !(forStop && (_urgentState.load() == kUrgentHanded || stopWaitingLocked()))) {
        if (pthread_cond_timedwait(&_cond, &_mutex, &deadline) == ETIMEDOUT) {
            break;
        }
    }
    return _state != STATE_STOPPED && !_abandoning;
}

// Decided anew before each attempt. A waiting stop makes a move give up for good, while another
// ordinary frame steps back and is queued again; a stop does not yield to a stop.
SendingDispatcher::Turn SendingDispatcher::nextTurn(bool move, bool stop)
{
    threads::ScopedLocker lock(_mutex);
    if (move && (_movesBarred.load() || stopWaitingLocked())) {
        return Turn::kGiveUp;
    }
    if (!stop && stopWaitingLocked()) {
        return Turn::kStepBack;
    }
    if (move) {
        // From the first attempt on the vehicle may have taken it.
        _moveOpen.store(true);
    }
    return Turn::kGoOn;
}

// Works on the caller's copy without the lock. A failed hand-shake, a missing acknowledgement and
// a cut each use up one attempt; finishMessage resets the counter whichever way this returns.
SendingDispatcher::Outcome SendingDispatcher::transmit(Message& message, bool needAck)
{
    const bool move = isParkingMove(message);
    const bool stop = isParkingStop(message);
    while (_attemptCounter < kAttempts) {
        sendUrgentIfHanded();
        const Turn turn = nextTurn(move, stop);
        if (turn == Turn::kGiveUp) {
            return Outcome::kGivenUp;
        }
        if (turn == Turn::kStepBack) {
            return Outcome::kSteppedBack;
        }
        message.setAliveCounter(_aliveCounter++);
        const int rc = _sender.sendMessage(&message);
        if (rc == 0) {
            if (!needAck) {
                return Outcome::kSent;
            }
            uint8_t ack = 0;
            if (_receivingEvents.waitForAck(kAckTimeoutMs, ack) == 0) {
                return Outcome::kSent;
            }
        }
        ++_attemptCounter;
        // A stop, or a suspend whose drain ran out of time, gives up the
        // frame rather than keep the caller waiting through the remaining
        // attempts.
        if (!pauseBeforeRetry(!stop)) {
            return Outcome::kDropped;
        }
    }
    return Outcome::kDropped;
}

// Ends the turn of the marked frame. The order at the end counts: keepStopLocked must still see
// _abandoning, so the flag is cleared only after the switch.
void SendingDispatcher::finishMessage(const Message& message, Outcome outcome)
{
    if (outcome != Outcome::kSent) {
        // A failed hand-shake leaves the frame in the mailbox for a late poll.
        _sender.withdrawMessage(&message);
    }
    threads::ScopedLocker lock(_mutex);
    ProtocolMessage top = _queue.getTop();
    _queue.popTop();
    switch (outcome) {
    case Outcome::kSent:
        debug::logFrame('T', message);
        // Called with _mutex held, so a listener must not call back into enqueMessage or another
        // method that takes it.
        for (IListener* listener : _listeners) {
            listener->messageSent(message);
        }
        if (top.needAck && isParkingStop(message)) {
            _moveOpen.store(false);
        }
        break;
    case Outcome::kDropped:
        log_warn(LOG_MODULE_SPI, "%s(): Message transmission failed, will be dropped", __func__);
        if (isParkingStop(message)) {
            keepStopLocked(message);
        }
        break;
    case Outcome::kGivenUp:
        log_info(LOG_MODULE_SPI, "%s(): parking move %02x given up for a stop", __func__, message.getPayload()[0]);
        break;
    case Outcome::kSteppedBack:
        // Goes back unmarked, behind waiting frames of equal priority. A priority 10 request
        // interrupted after a failed attempt lets the stop pass and later starts again with its
        // counter at 0.
        top.inProgress = false;
        _queue.push(top);
        break;
    }
    _attemptCounter = 0;
    if (_queue.isEmpty()) {
        _abandoning = false;
    }
    if (_queue.isEmpty() && _state == STATE_SUSPENDED) {
        log_info(LOG_MODULE_SPI, "%s(): SendingDispatcher queue is ready for suspend", __func__);
        _suspendReady.setResult(0);
    }
}

void SendingDispatcher::threadWorker()
{
    Message message;
    bool needAck = false;
    bool queued = false;
    while (takeNextMessage(message, needAck, queued)) {
        sendUrgentIfHanded();
        if (!queued) {
            continue;
        }
        // transmit changes message before finishMessage uses it, so the frame withdrawn or
        // reported carries the alive counter of the last attempt.
        finishMessage(message, transmit(message, needAck));
    }
    // A suspend still waiting for the queue to drain learns that it never
    // will.
    _suspendReady.setResult(ECANCELED);
}

}  // namespace spi
