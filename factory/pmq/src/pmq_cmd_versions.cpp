// The unit's version report: software, model and hardware id, processor and
// board, MCU, fuel gauge and (in the second form) touch panel and radio
// parts. Each value that cannot be read joins the report as an empty text;
// the report is sent whole and the command fails with the last such value's
// text.
#include "key_root.h"
#include "pmq_file.h"
#include "pmq_handlers.h"
#include "pmq_reply.h"
#include "pmq_versions.h"

#include <stdarg.h>
#include <stdio.h>
#include <string.h>

namespace {

constexpr const char kFwVersion[] = "/etc/fw_version";
constexpr const char kSkuId[] = "/sys/class/power_supply/bq27500-0/sku_id";
constexpr const char kGaugeFw[] = "/sys/class/power_supply/bq27500-0/fw_version";
constexpr const char kGaugeDfi[] = "/sys/class/power_supply/bq27500-0/dfi";
constexpr const char kTouchVersion[] = "/sys/class/input/input1/tsGetVer";

// The processor and board names are saved by the shell for the MCU update
// command as well.
constexpr const char* kSaveCpuInfo[] = {
    "/bin/grep 'Processor' /proc/cpuinfo |sed 's/^.*: //g' > /factory/cpu",
    "/bin/grep 'Hardware' /proc/cpuinfo |sed 's/^.*: //g'> /factory/hw",
};
constexpr const char* kReadMcuVersion[] = {
    "echo 1 > /sys/zol/mcu",
    "/bin/mcu_update 1",
    "/bin/mcu_update 4 > /factory/mcu",
    "echo 0 > /sys/zol/mcu",
};

// How much of each value the two report forms read.
struct ReadSizes {
    size_t fwVersion;
    size_t skuId;
    size_t cpu;
    size_t hw;
    size_t smallValue;  // MCU, gauge firmware and data flash
};
constexpr ReadSizes kVersionsSizes = {29, 19, 29, 49, 9};
constexpr ReadSizes kVersions2Sizes = {20, 20, 30, 50, 10};
constexpr size_t kMaxValue = 64;

class Report {
public:
    void add(const char* fmt, ...) __attribute__((format(printf, 2, 3)))
    {
        va_list ap;
        va_start(ap, fmt);
        const int n = vsnprintf(text_ + len_, sizeof text_ - len_, fmt, ap);
        va_end(ap);
        if (n > 0) {
            len_ = strlen(text_);
        }
    }
    const char* text() const { return text_; }

private:
    char text_[1024] = "";
    size_t len_ = 0;
};

// Gathers the values; failures are remembered (the last one counts) and,
// when echo is set, written to the station as they happen.
struct Gatherer {
    bool echo = false;
    const char* failure = nullptr;

    void failed(const char* text)
    {
        failure = text;
        if (echo) {
            char line[96];
            snprintf(line, sizeof line, "%s\n", text);
            send_result(line);
        }
    }

    // The value, or an empty text when it cannot be read.
    void read(const char* path, char* value, size_t n, const char* failureText)
    {
        if (pmq_read_file(path, value, n) < 0) {
            value[0] = '\0';
            failed(failureText);
        }
    }
};

void runAll(const char* const* commands, size_t count)
{
    for (size_t i = 0; i < count; ++i) {
        keyroot::runCommand(commands[i]);
    }
}

// The software version: the file without its last byte (its newline), or
// false when it cannot be read.
bool softwareVersion(char* value, size_t n)
{
    const int count = pmq_read_file(kFwVersion, value, n);
    if (count < 0) {
        return false;
    }
    // An empty file has no byte to drop.
    if (count > 0) {
        value[count - 1] = '\0';
    }
    return true;
}

// The values both forms report after the model line, in their order.
void addCommonValues(Report& report, Gatherer& g, const ReadSizes& sizes, const char* version,
                     const char* hardwareId)
{
    report.add("SW model=0001\r\n");
    report.add("build number=%s\r\n", version);
    runAll(kSaveCpuInfo, sizeof kSaveCpuInfo / sizeof kSaveCpuInfo[0]);
    char cpu[kMaxValue + 1];
    char hw[kMaxValue + 1];
    g.read("/factory/cpu", cpu, sizes.cpu, "pmq_get_cpu_info failed");
    g.read("/factory/hw", hw, sizes.hw, "pmq_get_hw_info failed");
    report.add("hardware version=%schip version=%s", hw, cpu);
    report.add("hardware id=%s", hardwareId);

    runAll(kReadMcuVersion, sizeof kReadMcuVersion / sizeof kReadMcuVersion[0]);
    char value[kMaxValue + 1];
    g.read("/factory/mcu", value, sizes.smallValue, "pmq_get_mcu_info failed");
    report.add("mcu version=%s", value);
    g.read(kGaugeFw, value, sizes.smallValue, "pmq_get_gg_fw failed");
    report.add("gas-gauge firmware version=%s", value);
    g.read(kGaugeDfi, value, sizes.smallValue, "pmq_get_gg_dfi failed");
    report.add("gas-gauge DFI version=%s", value);
}

void reply(const Gatherer& g)
{
    if (g.failure != nullptr) {
        send_response(g.failure, PMQ_STATUS_ERROR);
    } else {
        send_response(nullptr, PMQ_STATUS_OK);
    }
}

}  // namespace

pmq_sku_parts pmq_sku_split(const char* sku)
{
    pmq_sku_parts parts{0, 0};
    if (sku == nullptr) {
        return parts;
    }
    const size_t end = strcspn(sku, "\n");
    for (size_t i = 0; i < end; ++i) {
        if (sku[i] == '-' && sku[i + 1] != '3' && sku[i + 1] != 'P') {
            parts.modelLength = i;
            parts.hardwareIdAt = i + 1;
            return parts;
        }
    }
    // No separator: the whole first line is the model, and there is no id.
    parts.modelLength = end;
    parts.hardwareIdAt = strlen(sku);
    return parts;
}

int pmq_ap_sw_version_get(char*, std::atomic<int>*)
{
    char value[513];
    if (pmq_read_file(kFwVersion, value, 512) < 0) {
        send_response("pmq_ap_sw_version_get failed", PMQ_STATUS_ERROR);
        return -1;
    }
    char text[600];
    snprintf(text, sizeof text, "iMX285 SW version=%s\r\n", value);
    send_result(text);
    send_response(nullptr, PMQ_STATUS_OK);
    return 0;
}

int pmq_get_versions(char*, std::atomic<int>*)
{
    const ReadSizes& sizes = kVersionsSizes;
    char version[kMaxValue + 1];
    if (!softwareVersion(version, sizes.fwVersion)) {
        send_response("pmq_get_versions failed", PMQ_STATUS_ERROR);
        return -1;
    }
    Gatherer g;
    char sku[kMaxValue + 1];
    g.read(kSkuId, sku, sizes.skuId, "pmq_get_sku_id failed");
    const pmq_sku_parts parts = pmq_sku_split(sku);

    Report report;
    report.add("model=%.*s\r\nsoftware version=ZOL-%s-0000-A01\r\n", static_cast<int>(parts.modelLength), sku,
               version);
    addCommonValues(report, g, sizes, version, sku + parts.hardwareIdAt);
    send_result(report.text());
    reply(g);
    return g.failure != nullptr ? -1 : 0;
}

int pmq_get_versions2(char*, std::atomic<int>*)
{
    const ReadSizes& sizes = kVersions2Sizes;
    char version[kMaxValue + 1];
    if (!softwareVersion(version, sizes.fwVersion)) {
        send_response("pmq_get_versions2 failed", PMQ_STATUS_ERROR);
        return -1;
    }
    Gatherer g;
    g.echo = true;
    char sku[kMaxValue + 1];
    g.read(kSkuId, sku, sizes.skuId, "pmq_get_sku_id failed");

    Report report;
    report.add("model=ZOL\r\nsoftware version=ZOL-%s-0000-A01\r\n", version);
    addCommonValues(report, g, sizes, version, sku);
    char touch[kMaxValue + 1];
    g.read(kTouchVersion, touch, sizes.smallValue, "pmq_get_tp_fw failed");
    // The first character is the controller's tag.
    report.add("TP version=%s\n", touch[0] != '\0' ? touch + 1 : touch);
    send_result(report.text());

    char function[] = "function";
    if (pmq_rke_get_sw_version(function, nullptr) != 0) {
        g.failed("pmq_get_rke_sw_version failed");
    }
    reply(g);
    return g.failure != nullptr ? -1 : 0;
}
