/*
 * Polls a driver node for its readiness character until it shows ready or the reads run out. An
 * unreadable node is logged and uses up a read just as one that is not ready does, so a node that
 * stays unreadable also ends in ETIMEDOUT.
 */
#include "dma_irq.h"

#include "key_root.h"
#include "logging.h"

#include <errno.h>
#include <fcntl.h>
#include <time.h>
#include <unistd.h>

namespace os_api {

namespace {
constexpr unsigned kPollPeriodUs = 200;
}

int get_dmairq_ready_flag(const char* node, bool& irqReady)
{
    char resolved[256];
    const char* path = keyroot::resolveInto(node, resolved, sizeof resolved);
    const int fd = path != nullptr ? open(path, O_RDONLY | O_CLOEXEC) : -1;
    if (fd < 0) {
        return 1;
    }
    char c = 0;
    const ssize_t n = read(fd, &c, 1);
    close(fd);
    irqReady = n == 1 && c == '1';
    return 0;
}

int waitForDmaIrqReady(const char* node, unsigned timeoutUs)
{
    // 1000 us gives 1000 / 200 + 1 = 6 reads with 5 pauses between them; 0 still gives one read.
    const unsigned reads = timeoutUs / kPollPeriodUs + 1;
    for (unsigned i = 0; i < reads; ++i) {
        bool irqReady = false;
        const int rc = get_dmairq_ready_flag(node, irqReady);
        if (rc != 0) {
            log_error(LOG_MODULE_SPI, "%s:%d:%s(): get_dmairq_ready_flag(node, irqReady) failed with result %d",
                      __FILE__, __LINE__, __func__, rc);
        } else if (irqReady) {
            return 0;
        }
        if (i + 1 < reads) {
            const struct timespec pause = {0, static_cast<long>(kPollPeriodUs) * 1000L};
            nanosleep(&pause, nullptr);
        }
    }
    return ETIMEDOUT;
}

}  // namespace os_api
