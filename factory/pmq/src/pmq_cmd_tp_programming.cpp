// "TouchPanel Programming <version>": hands the touch controller's driver
// the factory firmware image of that version.
#include "key_root.h"
#include "pmq_handlers.h"
#include "pmq_log.h"
#include "pmq_reply.h"
#include "pmq_tp_update_node.h"
#include "unique_fd.h"

#include <errno.h>
#include <fcntl.h>
#include <memory>
#include <new>
#include <stdint.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

namespace {

struct TpFirmware {
    const char* version;
    const char* image;
};

// Searched in order, the version code matched exactly.
constexpr TpFirmware tp_firmware_table[] = {
    {"506118", "/etc/TQ310Z-HH02_M506_C118_150817_open_short_for RF_EMI_TEST.bin"},
    {"506117", "/etc/TQ310Z-HH02_M506_C117_150424_open_short_RF.bin"},
    {"506110", "/etc/TQ310Z-HH02_M506_C110_131129_open_short.bin"},
    {"506107", "/etc/TQ310Z-HH02_M506_C107_131031_open_short.bin"},
    {"506104", "/etc/TQ310Z-HH02_M506_C104_130808_open_short.bin"},
    {"505007", "/etc/TQ310Z-HH01_2133A__M506_C007_130517.bin"},
};

constexpr const char kUpdateNode[] = "/sys/class/cnt_ts/device/update";
constexpr size_t kStagingBytes = 33792;
constexpr size_t kResultBytes = 8;

const char* findImage(const char* version)
{
    for (const TpFirmware& row : tp_firmware_table) {
        if (strcmp(row.version, version) == 0) {
            return row.image;
        }
    }
    return nullptr;
}

// The third token of the line, split at blanks, tabs, CR and LF.
const char* versionWord(char* line)
{
    char* save = nullptr;
    const char* token = strtok_r(line, " \r\t\n", &save);
    for (int i = 0; i < 2 && token != nullptr; ++i) {
        token = strtok_r(nullptr, " \r\t\n", &save);
    }
    return token;
}

// Reads the whole image into the staging buffer; false when it does not fit
// or comes up short.
bool loadImage(int fd, uint8_t* staging)
{
    const off_t length = lseek(fd, 0, SEEK_END);
    if (length < 0 || static_cast<unsigned long long>(length) > kStagingBytes || lseek(fd, 0, SEEK_SET) != 0) {
        return false;
    }
    size_t done = 0;
    while (done < static_cast<size_t>(length)) {
        const ssize_t n = read(fd, staging + done, static_cast<size_t>(length) - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

// The steps from the image in memory to the driver's result; the error
// text, or null when the driver took the image.
const char* programImage(const uint8_t* staging)
{
    const pmq_tp_update_node_t& node = pmq_tp_update_node();
    // A native 32-bit value: the whole address on the device.
    const uint32_t address = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(staging));
    const int rc = node.write_address(kUpdateNode, address);
    if (rc == PMQ_TP_UPDATE_OPEN_FAILED) {
        return "pmq_tp_programming: open update node failed-CK4";
    }
    if (rc != 0) {
        return "pmq_tp_programming: write to tp failed-CK5";
    }
    char result[kResultBytes + 1];
    if (node.read_result(kUpdateNode, result, kResultBytes) < 0) {
        return "pmq_tp_programming: read from tp failed-CK6";
    }
    if (result[0] != '0') {
        printf("pmq_tp_programming: pin_data[0] %c\n", result[0]);
        return "pmq_tp_programming: tp programming failed-CK7";
    }
    return nullptr;
}

}  // namespace

int pmq_tp_programming(char* line, std::atomic<int>*)
{
    const char* version = versionWord(line);
    if (version == nullptr) {
        send_response("TP firmware version is known", PMQ_STATUS_ERROR);
        return 0;
    }
    const char* image = findImage(version);
    if (image == nullptr) {
        send_response("TP firmware version is not match", PMQ_STATUS_ERROR);
        return 0;
    }
    printf("Firmware File Path: %s\n", image);
    const std::string path = keyroot::resolve(image);
    UniqueFd file(open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!file.valid()) {
        send_response("pmq_tp_programming: open firmware file failed-CK1", PMQ_STATUS_ERROR);
        return 0;
    }
    std::unique_ptr<uint8_t[]> staging(new (std::nothrow) uint8_t[kStagingBytes]());
    if (!staging) {
        send_response("pmq_tp_programming: Memory allocated error failed-CK2", PMQ_STATUS_ERROR);
        return 0;
    }
    if (!loadImage(file.get(), staging.get())) {
        send_response("pmq_tp_programming: Reading firmware error failed-CK3", PMQ_STATUS_ERROR);
        return 0;
    }
    const char* error = programImage(staging.get());
    pmq_log("pmq_tp_programming: %s %s\n", version, error != nullptr ? error : "done");
    send_response(error, error != nullptr ? PMQ_STATUS_ERROR : PMQ_STATUS_OK);
    return 0;
}
