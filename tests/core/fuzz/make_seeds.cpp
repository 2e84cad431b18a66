// Writes seed inputs for the saved-record fuzz target from the info
// manager's own save on a simulated board: a first start's record, a record
// with vehicle data, timers and a clock, and the short and empty files a cut
// save could have left.
#include "board.h"
#include "im_clock.h"
#include "im_persistence.h"
#include "info_manager.h"
#include "key_root.h"
#include "ui_services_fake.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <fstream>
#include <sstream>
#include <string>

namespace {

std::string savedRecord()
{
    if (save_infoMgr_data() != 0) {
        fprintf(stderr, "the save failed\n");
        exit(1);
    }
    std::ifstream in(keyroot::resolve("/factory/infoMgr.dat"), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void writeSeed(const std::string& dir, const char* name, const std::string& bytes)
{
    std::ofstream out(dir + "/" + name, std::ios::binary);
    out << bytes;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        fprintf(stderr, "usage: %s <seed folder>\n", argv[0]);
        return 2;
    }
    char board[] = "/tmp/infomgr_seeds.XXXXXX";
    if (mkdtemp(board) == nullptr || simboard::build(board) != 0) {
        fprintf(stderr, "cannot lay a simulated board\n");
        return 1;
    }
    setenv("KEY_ROOT", board, 1);
    const std::string dir = argv[1];

    keytest::services::setRtcYear(2021);
    restore_infoMgr_data();
    const std::string first = savedRecord();
    writeSeed(dir, "first_start", first);

    InfoManager& im = *getInfoManager();
    uint8_t* image = reinterpret_cast<uint8_t*>(&im.image);
    for (size_t i = 0; i < sizeof im.image; ++i) {
        image[i] = static_cast<uint8_t>(i * 7 + 3);
    }
    set_year(2019);
    im.reserved_word_1 = 0x11223344;
    im.last_update_time = 0x5C2B5A40;
    im_set_connection_status(1);
    *im_clima_timer_by_id(4) = ClimaTimerStoreEntry{0x41, 30, 10, 1};
    *im_clima_timer_by_id(7) = ClimaTimerStoreEntry{0x7F, 59, 23, 0};
    const std::string full = savedRecord();
    writeSeed(dir, "vehicle_and_timers", full);
    writeSeed(dir, "cut_in_the_timers", full.substr(0, 440));
    writeSeed(dir, "cut_in_the_image", full.substr(0, 123));
    writeSeed(dir, "empty", "");
    writeSeed(dir, "longer", full + full.substr(0, 20));
    std::string cmd = std::string("rm -rf '") + board + "'";
    return system(cmd.c_str()) == 0 ? 0 : 1;
}
