// gaugetool: service tool for the battery's fuel gauge. One option letter
// selects one flow (the last one given wins); -f anywhere adds the firmware
// update after it.
#include "gauge.h"
#include "gauge_flows.h"
#include "gauge_registers.h"
#include "gauge_update.h"

#include <stdio.h>
#include <unistd.h>

namespace {

constexpr char kIgnoredOption = 'i';
constexpr char kUpdateOption = 'f';

}  // namespace

int main(int argc, char** argv)
{
    const GaugeFlow* flow = &gauge_default_flow();
    bool update = false;
    opterr = 0;
    int opt;
    while ((opt = getopt(argc, argv, "abcdefgi")) != -1) {
        if (opt == kIgnoredOption) {
            continue;
        }
        const GaugeFlow* chosen = gauge_find_flow(static_cast<char>(opt));
        if (chosen == nullptr) {
            printf("%s \n", argv[0]);
            printf("-f update firmware\n");
            return 1;
        }
        flow = chosen;
        if (opt == kUpdateOption) {
            update = true;
        }
    }

    Gauge g;
    if (g.bus.open(kGaugeBus) != 0) {
        printf("i2c_init failed\n");
        return 1;
    }
    gauge_dump_info(g);
    printf("%s\n", flow->banner);
    if (flow->run != nullptr) {
        flow->run(g);
    }
    int rc = 0;
    if (update) {
        rc = gauge_update_firmware(g);
    }
    g.bus.close();
    return rc;
}
