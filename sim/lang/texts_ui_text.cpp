// Texts of the last-update sentence of the page footer.
#include "standin_texts.h"

namespace {

constexpr standin::StandinText kRows[] = {
    {"LS_UPDATED", "Updated %0", "NorvaneX", 16, 0, 0, "left"},
    {"LS_YESTERDAY", "Yesterday %0", "NorvaneX", 16, 0, 0, "left"},
    {"LS_LAST_UPDATED", "Updated %0 %1", "NorvaneX", 16, 0, 0, "left"},
};

}  // namespace

extern const standin::StandinTextTable kTextsUiText;
const standin::StandinTextTable kTextsUiText = {kRows, sizeof kRows / sizeof kRows[0]};
