/*
 * Drives GPIO lines through the sysfs files under /sys/class/gpio. Each call formats its text and
 * leaves the opening, writing and closing to writeNode, so all report alike: 0, or an error
 * number. A line's direction and value files exist only once it has been exported.
 */
#include "gpio.h"

#include "key_root.h"

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

namespace {

// Indexed by the gpio_dir value, so the order here must follow that enum.
constexpr const char* kDirectionNames[] = {"in", "out", "high"};

// A sysfs attribute takes its new value whole: the node is opened write-only
// with truncation, never created.
int writeNode(const char* path, const char* text, size_t len, const char* openError, const char* writeError)
{
    char resolved[256];
    const char* p = keyroot::resolveInto(path, resolved, sizeof resolved);
    if (p == nullptr) {
        return ENAMETOOLONG;
    }
    const int fd = open(p, O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (fd < 0) {
        // Saved first, because perror may change errno.
        const int e = errno;
        perror(openError);
        return e;
    }
    int rc = 0;
    if (write(fd, text, len) < 0) {
        rc = errno;
        perror(writeError);
    }
    close(fd);
    return rc;
}

}  // namespace

int gpio_export(unsigned gpio)
{
    // Ten digits for the largest 32-bit number, 4294967295, and the terminating NUL.
    char buf[11];
    const int n = snprintf(buf, sizeof buf, "%u", gpio);
    return writeNode("/sys/class/gpio/export", buf, static_cast<size_t>(n), "gpio/export", "gpio/export");
}

int gpio_unexport(unsigned gpio)
{
    char buf[11];
    const int n = snprintf(buf, sizeof buf, "%u", gpio);
    return writeNode("/sys/class/gpio/unexport", buf, static_cast<size_t>(n), "gpio/unexport", "gpio/unexport");
}

int gpio_dir(unsigned gpio, enum gpio_dir dir)
{
    char path[60];
    snprintf(path, sizeof path, "/sys/class/gpio/gpio%u/direction", gpio);
    const unsigned index = static_cast<unsigned>(dir);
    // A value outside the table falls back to "in", which does not drive the line.
    const char* text = index < sizeof kDirectionNames / sizeof kDirectionNames[0] ? kDirectionNames[index] : "in";
    return writeNode(path, text, strlen(text), "gpio/direction", "gpio_dir");
}

// Writing "high" makes the line an output that starts at 1, without first driving it low.
int gpio_dir_out_high(unsigned gpio)
{
    return gpio_dir(gpio, GPIO_DIR_OUT_HIGH);
}

int gpio_dir_out(unsigned gpio)
{
    return gpio_dir(gpio, GPIO_DIR_OUT);
}

int gpio_dir_in(unsigned gpio)
{
    return gpio_dir(gpio, GPIO_DIR_IN);
}

int gpio_set_value(unsigned gpio, unsigned value)
{
    char path[60];
    snprintf(path, sizeof path, "/sys/class/gpio/gpio%u/value", gpio);
    const char digit = value != 0 ? '1' : '0';
    return writeNode(path, &digit, 1, "gpio/value", "gpio/value");
}
