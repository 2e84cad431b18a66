#include "pmq_link.h"

#include "pmq_command.h"
#include "pmq_serial.h"
#include "pmq_server_state.h"
#include "pmq_text.h"

#include <errno.h>
#include <string.h>
#include <unistd.h>

namespace {

constexpr size_t kLineMax = 255;
// While the station is not being served, and after a read that found the
// port gone, the loop looks again after this long instead of spinning.
constexpr unsigned kIdleMs = 20;
constexpr unsigned kPortGoneMs = 100;

}  // namespace

bool pmq_line_from_read(char* buffer, size_t n, bool& skipping)
{
    size_t end = n;
    for (size_t i = 0; i < n; ++i) {
        if (buffer[i] == '\r' || buffer[i] == '\n') {
            end = i;
            break;
        }
    }
    const bool hasLineEnd = end < n;
    if (skipping) {
        skipping = !hasLineEnd;
        return false;
    }
    // A full read without a line end: the line goes on in the next read,
    // and that rest is no command of its own.
    skipping = !hasLineEnd && n >= PMQ_SERIAL_READ_MAX;
    buffer[end < kLineMax ? end : kLineMax] = '\0';
    pmq_cut_crlf(buffer);
    return true;
}

void pmq_read_loop(void)
{
    char buffer[PMQ_SERIAL_READ_MAX + 1];
    bool skipping = false;
    for (;;) {
        if (pmq_wl_busy() || g_pmq_state.alive.load() != 1) {
            skipping = false;
            usleep(kIdleMs * 1000);
            continue;
        }
        const int n = pmq_serial_read(buffer, PMQ_SERIAL_READ_MAX);
        if (n < 0 && errno == EAGAIN) {
            continue;
        }
        if (n <= 0) {
            // The port is gone (cable out): nothing to dispatch; the cable
            // monitor re-opens it and runs a fresh handshake.
            usleep(kPortGoneMs * 1000);
            continue;
        }
        buffer[n] = '\0';
        if (pmq_line_from_read(buffer, static_cast<size_t>(n), skipping)) {
            pmq_dispatch(buffer);
        }
    }
}
