/*
 * Runs each SPI transfer under a time limit. The calling thread makes the blocking transfer while
 * a monitor thread watches the channel's done flag, and after at least 200 ms without it asks the
 * OS adaptation to cancel. The outcome is one int, a byte count or a negative error.
 * install_linux_api has to run first, since without an adaptation a transfer returns -EINVAL.
 */
#include "qas_message.h"

#include "key_root.h"
#include "linux_api.h"
#include "logging.h"
#include "os_api.h"

#include <errno.h>
#include <fcntl.h>
#include <pthread.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

#include <atomic>

namespace {

constexpr const char* kSpiDevice = "/dev/spidev1.0";
constexpr int kChannels = 4;
constexpr int kMonitorTicks = 200;

// Shared by a transfer and its monitor, one flag per channel, so two transfers on the same channel
// must not overlap.
std::atomic<bool> g_transferDone[kChannels];

void* monitorThread(void* arg)
{
    const int channel = static_cast<int>(reinterpret_cast<intptr_t>(arg));
    for (int tick = 0; tick < kMonitorTicks; ++tick) {
        const struct timespec ms = {0, 1000000L};
        nanosleep(&ms, nullptr);
        if (g_transferDone[channel].load()) {
            return nullptr;
        }
    }
    fprintf(stderr, "[%s]: %s\n", "monitor_thr", "timeout in ap");
    if (os_api::OsApi* api = os_api::OsApiProvider::getOsApi()) {
        api->cancelOperations();
    }
    return nullptr;
}

// The processor ran out of threads: only a reset brings the key back.
void selfReset()
{
    const std::string path = keyroot::resolve("/sys/zol/self_reset");
    const int fd = open(path.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) {
        // With no reset node to write to, the process ends here and the caller does not get
        // control back.
        exit(1);
    }
    const ssize_t n = write(fd, "1", 1);
    (void)n;
    close(fd);
}

}  // namespace

void install_linux_api(void)
{
    // Built on the first call and kept until the program exits, so the registered pointer stays
    // valid.
    static os_api::LinuxApi linuxApi(kSpiDevice);
    os_api::OsApiProvider::registerOsApi(&linuxApi);
}

int imx_spi_uninit(int)
{
    os_api::OsApi* api = os_api::OsApiProvider::getOsApi();
    if (api == nullptr) {
        log_error(LOG_MODULE_SPI, "%s:%d:%s(): no OS adaptation installed", __FILE__, __LINE__, __func__);
        return EINVAL;
    }
    return api->dispose();
}

// Brings errors to one sign: EINVAL and -EINVAL both give -EINVAL, while result 0 with count 12
// gives 12.
int make_qas_io_error(int result, unsigned count)
{
    if (result == 0) {
        return static_cast<int>(count);
    }
    return result < 0 ? result : -result;
}

int do_imx_spi_trx_timeout(int channel, uint8_t* buf, unsigned len, char direction)
{
    os_api::OsApi* api = os_api::OsApiProvider::getOsApi();
    if (channel < 0 || channel >= kChannels || api == nullptr || buf == nullptr) {
        return -EINVAL;
    }
    // Lowered before the monitor starts; otherwise it could see the flag of the previous transfer,
    // leave at once and take the time limit with it.
    g_transferDone[channel].store(false);
    pthread_t monitor;
    const int created =
        pthread_create(&monitor, nullptr, monitorThread, reinterpret_cast<void*>(static_cast<intptr_t>(channel)));
    if (created != 0) {
        if (created == EAGAIN) {
            selfReset();
        }
        return make_qas_io_error(1, 0);
    }
    unsigned count = 0;
    const int rc = direction == 't' ? api->sendData(buf, len, count) : api->receiveData(buf, len, count);
    // Raised after a failed transfer too. The join then waits for the monitor's next tick, so that
    // it is gone before another transfer lowers the flag.
    g_transferDone[channel].store(true);
    pthread_join(monitor, nullptr);
    return make_qas_io_error(rc, count);
}

int imx_spi_rx(int channel, uint8_t* buf, unsigned len)
{
    return do_imx_spi_trx_timeout(channel, buf, len, 'r');
}

int imx_spi_tx(int channel, uint8_t* buf, unsigned len)
{
    return do_imx_spi_trx_timeout(channel, buf, len, 't');
}
