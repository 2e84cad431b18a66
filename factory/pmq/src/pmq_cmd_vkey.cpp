// "Vkey Test": waits for the touch controller's virtual key (key code 104)
// to be pressed and released on the touch input node. It has no limit of
// its own; the row's time-out cancels it.
#include "key_root.h"
#include "pmq_handlers.h"
#include "pmq_reply.h"
#include "unique_fd.h"

#include <errno.h>
#include <fcntl.h>
#include <linux/input.h>
#include <stdio.h>
#include <unistd.h>

namespace {

constexpr const char kTouchNode[] = "/dev/input/event1";
constexpr int kVirtualKey = 104;

// One phase: the event that ends it, the console line for any other and the
// error when the node comes up short.
struct VkeyPhase {
    int type;
    int code;
    int value;
    const char* wrongEvent;
    const char* readFailed;
    const char* reached;  // sent to the station when the phase ends, or null
};

constexpr VkeyPhase kPhases[] = {
    {EV_KEY, kVirtualKey, 1, "pmq_tp_vkey_test:  wrong read down!", "pmq_tp_vkey_test: read from tp failed-DOWN",
     "Vkey pressed\n"},
    {EV_KEY, kVirtualKey, 0, "pmq_tp_vkey_test:  wrong read up1!", "pmq_tp_vkey_test: read from tp failed-UP 1",
     nullptr},
    {EV_SYN, SYN_REPORT, 0, "pmq_tp_vkey_test:  wrong read up!", "pmq_tp_vkey_test: read from tp failed-UP 2",
     "Vkey released\n"},
};

// One whole event record, as the node delivers it; false on a short read.
bool readEvent(int fd, struct input_event& ev)
{
    ssize_t n;
    do {
        n = read(fd, &ev, sizeof ev);
    } while (n < 0 && errno == EINTR);
    return n == static_cast<ssize_t>(sizeof ev);
}

// Reads until the phase's event; the error text when the node fails first.
const char* runPhase(int fd, const VkeyPhase& phase)
{
    struct input_event ev;
    for (;;) {
        if (!readEvent(fd, ev)) {
            return phase.readFailed;
        }
        if (ev.type == phase.type && ev.code == phase.code && ev.value == phase.value) {
            return nullptr;
        }
        printf("Event: type %d, code %d, value %d\n", ev.type, ev.code, ev.value);
        printf("%s\n", phase.wrongEvent);
    }
}

}  // namespace

int pmq_tp_vkey_test(char*, std::atomic<int>*)
{
    // On a simulated board the node is a FIFO: the open waits for its writer.
    const std::string path = keyroot::resolve(kTouchNode);
    UniqueFd node(open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!node.valid()) {
        send_response("pmq_tp_vkey_test: /dev/input/event1 does not exist", PMQ_STATUS_ERROR);
        return 0;
    }
    const char* error = nullptr;
    for (const VkeyPhase& phase : kPhases) {
        error = runPhase(node.get(), phase);
        if (error != nullptr) {
            break;
        }
        if (phase.reached != nullptr) {
            send_result(phase.reached);
        }
    }
    node.reset();
    send_response(error, error != nullptr ? PMQ_STATUS_ERROR : PMQ_STATUS_OK);
    return 0;
}
