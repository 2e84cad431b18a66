/*
 * Makes one font image from the TrueType source on first use and writes the same bytes under six
 * names. A failed import is not retried: the image stays empty for the rest of the process and
 * writeStandIns answers ENOENT.
 */
#include "standin_fonts.h"

#include "pac_font.h"
#include "ttf_import.h"

#include <errno.h>
#include <sys/stat.h>

#include <mutex>

namespace pacw {

const char* const kPacNames[6] = {"LATIN.pac", "CHINA.pac", "JAPAN.pac", "KOREA.pac", "TAIWAN.pac", "SYMBOL.pac"};

const std::vector<uint8_t>& standInImage()
{
    static std::once_flag once;
    static std::vector<uint8_t> image;
    std::call_once(once, [] {
        Font f;
        if (importTrueType(kStandInSource, standardCodes(), f) == 0) {
            image = writePac(f);
        }
    });
    return image;
}

int writeStandIns(const std::string& folder)
{
    const std::vector<uint8_t>& image = standInImage();
    if (image.empty()) {
        return ENOENT;
    }
    for (const char* name : kPacNames) {
        // The first failure stops the loop; files already written stay.
        if (int rc = writeFileBytes(folder + "/" + name, image)) {
            return rc;
        }
    }
    return 0;
}

}  // namespace pacw
