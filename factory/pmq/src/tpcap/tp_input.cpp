/*
 * Turns the event stream of the touch node into frames for the current test mode. Axis values
 * gather in the sample record, and each synchronisation event hands the record to tp_handle_frame,
 * whose answer decides whether ts_read goes on. The record keeps its values between frames because
 * the kernel reports only axes that changed. The open descriptor is owned by the sample pointer
 * and also filed in the worker's holdings, and both have to stay in step.
 */
#include "tp_input.h"

#include "cancel_guard.h"
#include "device_requests.h"
#include "key_root.h"
#include "pmq_worker_holdings.h"
#include "tp_modes.h"

#include <errno.h>
#include <fcntl.h>
#include <linux/input.h>
#include <stdio.h>
#include <sys/select.h>
#include <unistd.h>

namespace {

constexpr int kSelectMs = 20;
constexpr int kTouchButton = BTN_TOUCH;

bool hasBit(const unsigned char* bits, int bit)
{
    // ABS_PRESSURE is 24, so its bit is bit 0 of byte 3.
    return (bits[bit / 8] & (1u << (bit % 8))) != 0;
}

}  // namespace

void tp_sample_closer::operator()(tp_touch_sample* sample) const
{
    // The close and the clearing of the filed number share one guard, so a cancel cannot leave a
    // closed descriptor on file. The number is cleared only if it is still this one.
    if (sample != nullptr) {
        CancelGuard guard;
        close(sample->fd);
        if (PmqWorkerHoldings* held = pmq_worker_holdings(); held != nullptr && held->touchFd == sample->fd) {
            held->touchFd = -1;
        }
        delete sample;
    }
}

tp_sample_ptr open_cnd_fd(const char* path)
{
    const std::string resolved = keyroot::resolve(path);
    // Filed with the command's holdings before a cancel can land: a worker
    // cancelled in its wait may end without closing it, and the next test
    // must find the node free.
    CancelGuard guard;
    const int fd = open(resolved.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return tp_sample_ptr();
    }
    if (PmqWorkerHoldings* held = pmq_worker_holdings()) {
        held->touchFd = fd;
    }
    tp_sample_ptr sample(new tp_touch_sample{fd, 0, 0, 0});
    return sample;
}

int ts_check_fd(const tp_touch_sample* sample)
{
    // Rounded up to whole bytes: EV_MAX is 31, so 39 / 8 gives 4 bytes for 32 bits.
    unsigned char types[(EV_MAX + 8) / 8] = {};
    unsigned char abs[(ABS_MAX + 8) / 8] = {};
    if (keyroot::evGetBits(sample->fd, 0, sizeof types, types) < 0 || !hasBit(types, EV_KEY) ||
        !hasBit(types, EV_ABS)) {
        printf("CNTOUCH_TEST: Selected device is not a ts(must support ABS and KEY event)\n");
        return 1;
    }
    if (keyroot::evGetBits(sample->fd, EV_ABS, sizeof abs, abs) < 0 || !hasBit(abs, ABS_X) || !hasBit(abs, ABS_Y) ||
        !hasBit(abs, ABS_PRESSURE)) {
        printf("CNTOUCH_TEST: Selected device is not a ts(must support ABS_X and ABS_Y event)\n");
        return 1;
    }
    return 0;
}

int ts_read(tp_touch_sample* sample, std::atomic<int>* timed_out)
{
    bool lifted = false;
    for (;;) {
        // Both stop flags are looked at on every turn, and select waits at most 20 ms, so an idle
        // panel still notices them soon.
        if (timed_out != nullptr && timed_out->load() != 0) {
            return TS_READ_TIMED_OUT;
        }
        if (g_tp.force_close.load()) {
            return TS_READ_CLOSED;
        }
        // The set and the time-out are built anew each turn because select overwrites both on
        // Linux.
        fd_set readable;
        FD_ZERO(&readable);
        FD_SET(sample->fd, &readable);
        struct timeval wait = {0, kSelectMs * 1000};
        const int ready = select(sample->fd + 1, &readable, nullptr, nullptr, &wait);
        if (ready < 0) {
            printf("selcet ts_fd failed\n");
            continue;
        }
        if (ready == 0) {
            continue;
        }
        struct input_event ev;
        ssize_t n;
        do {
            n = read(sample->fd, &ev, sizeof ev);
        } while (n < 0 && errno == EINTR);
        if (n != static_cast<ssize_t>(sizeof ev)) {
            return TS_READ_FAILED;
        }
        if (ev.type == EV_KEY) {
            if (ev.code == kTouchButton && ev.value == 0) {
                lifted = true;
            }
        } else if (ev.type == EV_ABS) {
            if (ev.code == ABS_X) {
                sample->x = ev.value;
            } else if (ev.code == ABS_Y) {
                sample->y = ev.value;
            } else if (ev.code == ABS_PRESSURE) {
                sample->pressure = ev.value;
            }
        } else if (ev.type == EV_SYN) {
            // A frame that carries the button's release is not handed to the mode; it only zeroes
            // the record. A mode therefore sees pressure 0 through a frame without that release.
            if (lifted) {
                sample->x = 0;
                sample->y = 0;
                sample->pressure = 0;
                lifted = false;
                continue;
            }
            const int step = tp_handle_frame(sample->x, sample->y, sample->pressure);
            if (step != TP_STEP_GOING) {
                // A broken stroke passes through unchanged, so TP_STEP_BROKEN and
                // TS_READ_STROKE_BROKEN must keep the same value.
                return step == TP_STEP_DONE ? TS_READ_DONE : step;
            }
        }
    }
}
