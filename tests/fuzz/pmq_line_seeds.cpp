// Writes seed inputs for pmq_line_fuzz: the station's own command lines, one
// per read and split over reads, with the line ends the station sends.
#include "fuzz_transfers.h"
#include "seed_files.h"

#include "pmq_cmd_table.h"

#include <stdio.h>
#include <string.h>

#include <string>
#include <vector>

namespace {

void appendRead(std::vector<uint8_t>& run, const std::string& text)
{
    fuzzin::appendTransfer(run, reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        fprintf(stderr, "usage: %s <seed folder>\n", argv[0]);
        return 2;
    }
    int n = 0;
    // Every command of the table with an argument its help names.
    std::vector<uint8_t> run;
    for (int i = 0; i < g_pmq_cmds_num; ++i) {
        appendRead(run, std::string(g_pmq_cmds[i].name) + " on\r\n");
        if (run.size() > 1000 || i + 1 == g_pmq_cmds_num) {
            if (!fuzzin::writeSeed(argv[1], n++, run)) {
                return 1;
            }
            run.clear();
        }
    }
    const std::vector<std::vector<std::string>> runs = {
        {"PMQ Alive\r\n", "help\r\n", "help SetTimeout\r\n", "help LCM\n"},
        {"SetTimeout 5000\r\n", "SetTimeout 0\r\n", "SetTimeout -1\r\n", "SetTimeout 99999999999\r\n"},
        {"\r\n", "\n", "Nonsense\r\n", "settimeout 10\r"},
        {"SetTime", "out 20\r\n", "hel", "p\r\n"},
        {std::string(256, 'A'), std::string(40, 'B') + "\r\n", "help\r\n"},
        {"\"quoted words\" here\r\n", "LCM Backlight Level 50\r\n", "WL Charging GetStatus\r\n"},
    };
    for (const std::vector<std::string>& reads : runs) {
        run.clear();
        for (const std::string& r : reads) {
            appendRead(run, r);
        }
        if (!fuzzin::writeSeed(argv[1], n++, run)) {
            return 1;
        }
    }
    return 0;
}
