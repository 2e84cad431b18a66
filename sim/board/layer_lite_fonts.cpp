// The toolkit's named text fonts on the board. The product's own outline
// fonts are not part of this repository; every name of the text-font table
// that is not a .pac font gets a TrueType stand-in from the system (DejaVu
// Sans, bold for the bold faces) in the toolkit's font folder.
#include "board.h"
#include "board_layers.h"

#include <sys/stat.h>

#include <string>

namespace simboard {

namespace {

constexpr const char* kFontFolder = "/usr/local/share/zol/fonts";
constexpr const char* kRegular = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kBold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

constexpr const char* kCondensedBold = "/usr/share/fonts/truetype/dejavu/DejaVuSansCondensed-Bold.ttf";

struct StandIn {
    const char* name;
    bool bold;
    // A face of its own (a condensed face for the narrow product fonts),
    // when the system has it.
    const char* face = nullptr;
};

constexpr StandIn kStandIns[] = {
    {"NORVANERG_2_843", false},   {"NORVANEXRG_1_0_5_CID", false}, {"NORVANEBDCN_3_000", true},
    {"norvanewebli_all", false},  {"NORVANERG_3_000", false},      {"NORVANELG_3_000", false},
    {"NORVANEXRG_1_0_2", false},  {"NORVANEBDCN_2_843", true, kCondensedBold},
};

bool exists(const char* path)
{
    struct stat st;
    return stat(path, &st) == 0;
}

}  // namespace

int layLiteFonts(const std::string& dir)
{
    if (int rc = makeDir(dir, kFontFolder)) {
        return rc;
    }
    for (const StandIn& s : kStandIns) {
        const char* target = s.face != nullptr && exists(s.face) ? s.face : s.bold && exists(kBold) ? kBold : kRegular;
        if (!exists(target)) {
            continue;  // no system font: the toolkit falls back to DirectFB's own
        }
        const std::string rel = std::string(kFontFolder) + "/" + s.name + ".ttf";
        if (int rc = makeSymlink(dir, rel, target)) {
            return rc;
        }
    }
    return 0;
}

}  // namespace simboard
