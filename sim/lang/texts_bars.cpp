// Stand-in texts of the status bar's clock and the page footer's line.
#include "standin_texts.h"

namespace {

constexpr standin::StandinText kRows[] = {
    {"LS_CLOCKTIME", "00:00", "NorvaneX", 16, 0, 0, "center"},
    {"LS_LOADINGDATA", "Loading data...", "NorvaneX", 16, 0, 0, "center"},
    {"LS_CONNECTED", "Connected", "NorvaneX", 16, 0, 0, "center"},
};

}  // namespace

extern const standin::StandinTextTable kTextsBars;
const standin::StandinTextTable kTextsBars = {kRows, sizeof kRows / sizeof kRows[0]};
