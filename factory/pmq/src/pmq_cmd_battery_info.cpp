// "BatteryInfo Get": the fuel gauge's registers as its driver reports them,
// three of them decoded bit by bit.
#include "pmq_file.h"
#include "pmq_handlers.h"
#include "pmq_log.h"
#include "pmq_power_paths.h"
#include "pmq_reply.h"

#include <stdio.h>
#include <stdlib.h>
#include <string>

namespace {

// Reads the fuel gauge's attributes one after another and builds a single text report from them,
// which goes out ahead of one status reply. The table kGaugeAttributes drives the work: a row
// gives the attribute to read under PMQ_GAUGE, the key printed before its value, how the value is
// shown and which bits are spelled out after it. pmq_get_batt_info walks the rows in order and
// hands those with a bit table to appendBits. A row that cannot be read is left out while the
// others still reach the report, and the reply then carries an error text.
struct Bit {
    const char* name;
    int bit;
};

constexpr Bit kControlStatusBits[] = {
    {"FAS", 14}, {"SS", 13},     {"CCA", 11},      {"BCA", 10},   {"OCVCMDCOMP", 9}, {"OCVFAIL", 8},
    {"INITCOMP", 7}, {"HIBERNATE", 6}, {"SNOOZE", 5}, {"SLEEP", 4}, {"LDMD", 3},       {"RUP_DIS", 2},
    {"VOK", 1},  {"QEN", 0},
};

// Bits without an entry, here 13, 7 and 6, do not appear in the report. The order of the entries
// is the order of the output.
constexpr Bit kFlagsBits[] = {
    {"OTC", 15}, {"OTD", 14},    {"CALMODE", 12}, {"CHG_INH", 11}, {"XCHG", 10}, {"FC", 9},  {"CHG", 8},
    {"OCV_GD", 5}, {"WAIT_ID", 4}, {"BAT_DET", 3}, {"SOC1", 2},     {"SYSDOWN", 1}, {"DSG", 0},
};

constexpr Bit kOpConfigBits[] = {
    {"RESCAP", 15},  {"BATG_POL", 14}, {"INT_BREM", 13}, {"PFC_CFG1", 12}, {"PFC_CFG0", 11}, {"IWAKE", 10},
    {"RSNS1", 9},    {"RSNS0", 8},     {"INT_YURV", 7},  {"IDSELEN", 6},   {"SLEEP", 5},     {"RMFCC", 4},
    {"SOCI_POL", 3}, {"BATG_POL", 2},  {"BATL_POL", 1},  {"TEMPS", 0},
};

struct BitList {
    const Bit* bits;
    size_t count;
};

// Takes the count from the array's type, so adding or removing a bit needs no second edit. The
// result only points at the array, which therefore has to outlive it.
template <size_t N>
constexpr BitList bitList(const Bit (&bits)[N])
{
    return {bits, N};
}

enum class Shown {
    Text,  // the attribute's text after the key, as read
    Hex,   // its decimal value in hexadecimal, then a line end
};

struct GaugeAttribute {
    const char* name;
    const char* key;
    Shown shown;
    BitList decoded;  // count 0: none
    const char* failed;
};

constexpr BitList kNone = {nullptr, 0};

// In the order of the report.
constexpr GaugeAttribute kGaugeAttributes[] = {
    {"control_status", "gas_gauge_control_status=0x", Shown::Text, bitList(kControlStatusBits),
     "gas_gauge_control_status failed"},
    {"ar", "gas_gauge_ar=", Shown::Text, kNone, "gas_gauge_ar failed"},
    {"artte", "gas_gauge_artte=", Shown::Text, kNone, "gas_gauge_artte failed"},
    {"capacity", "gas_gauge_capacity=", Shown::Text, kNone, "gas_gauge_capacity failed"},
    {"temp", "gas_gauge_temp=", Shown::Text, kNone, "gas_gauge_temp failed"},
    {"voltage_now", "gas_gauge_voltage=", Shown::Text, kNone, "gas_gauge_voltage failed"},
    {"current_now", "gas_gauge_current=", Shown::Text, kNone, "gas_gauge_current failed"},
    {"flags", "gas_gauge_flags=", Shown::Hex, bitList(kFlagsBits), "gas_gauge_flags failed"},
    {"nac", "gas_gauge_nac=", Shown::Text, kNone, "gas_gauge_nac failed"},
    {"fac", "gas_gauge_fac=", Shown::Text, kNone, "gas_gauge_fac failed"},
    {"rm", "gas_gauge_rm=", Shown::Text, kNone, "gas_gauge_rm failed"},
    {"fcc", "gas_gauge_fcc=", Shown::Text, kNone, "gas_gauge_fcc failed"},
    {"si", "gas_gauge_si=", Shown::Text, kNone, "gas_gauge_si failed"},
    {"cc", "gas_gauge_cc=", Shown::Text, kNone, "gas_gauge_cc failed"},
    {"ic", "gas_gauge_ic=", Shown::Text, kNone, "gas_gauge_ic failed"},
    {"resscale", "gas_gauge_resscale=", Shown::Text, kNone, "gas_gauge_resscale failed"},
    {"op_config", "gas_gauge_opconfig=", Shown::Hex, bitList(kOpConfigBits), "gas_gauge_opconfig failed"},
    {"dc", "gas_gauge_dc=", Shown::Text, kNone, "gas_gauge_dc failed"},
    {"ufrm", "gas_gauge_ufrm=", Shown::Text, kNone, "gas_gauge_ufrm failed"},
    {"frm", "gas_gauge_frm=", Shown::Text, kNone, "gas_gauge_frm failed"},
    {"uffcc", "gas_gauge_uffcc=", Shown::Text, kNone, "gas_gauge_uffcc failed"},
    {"ffcc", "gas_gauge_ffcc=", Shown::Text, kNone, "gas_gauge_ffcc failed"},
    {"ufsoc", "gas_gauge_ufsoc=", Shown::Text, kNone, "gas_gauge_ufsoc failed"},
    {"time_to_empty_now", "gas_gauge_tte=", Shown::Text, kNone, "gas_gauge_tte failed"},
};

// Stops the build when a row is added or dropped without this number being changed too.
static_assert(sizeof kGaugeAttributes / sizeof kGaugeAttributes[0] == 24, "the report has 24 attributes");

// "NAME=b,NAME=b,...\n" of the value's bits.
void appendBits(std::string& report, const BitList& list, unsigned long value)
{
    // The last item gets the line end in place of the comma, so the list closes its own line.
    for (size_t i = 0; i < list.count; ++i) {
        char item[32];
        snprintf(item, sizeof item, "%s=%d%s", list.bits[i].name, static_cast<int>((value >> list.bits[i].bit) & 1u),
                 i + 1 < list.count ? "," : "\n");
        report += item;
    }
}

}  // namespace

int pmq_get_batt_info(char*, std::atomic<int>*)
{
    std::string report;
    const char* error = nullptr;
    for (const GaugeAttribute& a : kGaugeAttributes) {
        const std::string path = std::string(PMQ_GAUGE) + a.name;
        // One byte more than the 16 read, and zeroed, so the text stays terminated even when the
        // read fills it.
        char value[17] = {};
        // The loop goes on after a failure, and a later failure replaces an earlier one: the reply
        // names the last attribute that failed.
        if (pmq_read_file(path.c_str(), value, 16) < 0) {
            error = a.failed;
            continue;
        }
        pmq_log("%s%s\n", a.key, value);
        // Parsing stops at the first character that is no digit, so a line end after the number
        // does no harm. A flags text of "264" gives 264, shown as "0x108", and the decoded list
        // then has CHG=1 (bit 8) and BAT_DET=1 (bit 3).
        const unsigned long number = strtoul(value, nullptr, 10);
        report += a.key;
        if (a.shown == Shown::Hex) {
            char hex[24];
            snprintf(hex, sizeof hex, "0x%2lx\n", number);
            report += hex;
        } else {
            report += value;
        }
        if (a.decoded.count > 0) {
            appendBits(report, a.decoded, number);
        }
    }
    // Sent even after failures, so the station still gets the values that could be read.
    send_result(report.c_str());
    send_response(error, error != nullptr ? PMQ_STATUS_ERROR : PMQ_STATUS_OK);
    return 0;
}
