// The stand-in language files where the key looks for its texts.
#include "board_layers.h"
#include "standin_texts.h"

namespace simboard {

int layLang(const std::string& dir)
{
    return standin::writeStandInLanguages(dir);
}

}  // namespace simboard
