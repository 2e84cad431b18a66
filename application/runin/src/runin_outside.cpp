/*
 * Routes commands and the power-off through atomic function pointers, and accesses attributes
 * directly. The pointers start at the real functions and a null argument to a setter restores
 * them, so they are called without a null check.
 */
#include "runin_outside.h"

#include "runin_text_file.h"

#include "key_root.h"

#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <string.h>
#include <sys/reboot.h>
#include <unistd.h>

#include <atomic>

namespace {

constexpr const char* kCapacity = "/sys/class/power_supply/bq27500-0/capacity";

// The reboot system call does not flush file data itself, so sync() has to come first.
void powerOffDevice()
{
    sync();
    keyroot::systemReboot(RB_POWER_OFF);
}

std::atomic<int (*)(const char*)> g_runner{keyroot::runCommand};
std::atomic<void (*)()> g_powerOff{powerOffDevice};
std::atomic<int (*)(const char*, std::string&)> g_outputRunner{keyroot::runCommandOutput};

}  // namespace

int runin_run_command(const char* command)
{
    return g_runner.load()(command);
}

void runin_set_command_runner(int (*runner)(const char* command))
{
    g_runner.store(runner != nullptr ? runner : keyroot::runCommand);
}

int runin_command_output(const char* command, std::string& output)
{
    return g_outputRunner.load()(command, output);
}

void runin_set_output_runner(int (*runner)(const char* command, std::string& output))
{
    g_outputRunner.store(runner != nullptr ? runner : keyroot::runCommandOutput);
}

void runin_power_off()
{
    g_powerOff.load()();
}

void runin_set_power_off(void (*powerOff)())
{
    g_powerOff.store(powerOff != nullptr ? powerOff : powerOffDevice);
}

int runin_write_attribute(const char* path, const char* text)
{
    const int fd = open(keyroot::resolve(path).c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (fd < 0) {
        return -1;
    }
    const size_t n = strlen(text);
    ssize_t w;
    // The value goes out in a single write, repeated just after a signal. A short write is
    // reported as -1 rather than continued with a second write.
    do {
        w = write(fd, text, n);
    } while (w < 0 && errno == EINTR);
    close(fd);
    return w == static_cast<ssize_t>(n) ? 0 : -1;
}

// A return of 0 can mean an empty battery as well as a failed read.
int runin_battery_capacity()
{
    char text[8];
    if (runin_read_bytes(kCapacity, text, sizeof text) < 0) {
        return 0;
    }
    return atoi(text);
}
