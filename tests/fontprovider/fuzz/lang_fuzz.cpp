// libFuzzer entry for the language-file reader: each input is loaded as
// the first language and as the replacement of a language in use, every
// tag of the resulting table is looked up, and every text is filled by
// format_str with one to three strings into buffers of several sizes.
#include "format_str.h"
#include "multi_lang_api.h"

#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <string>

namespace {

const char* const kInUse =
    "<L><TEXTE id=\"LS_A\" sid=\"SID_A\" fontstyle=\"NorvaneX\" fontsize=\"16\" xlocation=\"0\" "
    "ylocation=\"0\" alignment=\"left\">in use %0</TEXTE></L>";

std::string tempFile(const char* name)
{
    const char* dir = getenv("TMPDIR");
    return std::string(dir != nullptr && dir[0] != '\0' ? dir : "/tmp") + "/lang_fuzz_" + std::to_string(getpid()) +
           "_" + name + ".xml";
}

bool writeAll(const std::string& path, const uint8_t* data, size_t size)
{
    FILE* f = fopen(path.c_str(), "wb");
    if (f == nullptr) {
        return false;
    }
    const bool ok = fwrite(data, 1, size, f) == size;
    return fclose(f) == 0 && ok;
}

void exerciseTable()
{
    static const size_t kSizes[] = {1, 8, 96, 4096};
    static char out[4096];
    for (int b = 0; b < MULTILANG_HASH_SIZE; ++b) {
        for (const langTextRecord_t* r = currentXml.buckets[b]; r != nullptr; r = r->next) {
            const langTextRecord_t* found = nullptr;
            if (multiLangGetText(&found, r->id) != MULTILANG_OK || found == nullptr || strlen(found->sid) > 1u << 20) {
                abort();
            }
            for (size_t size : kSizes) {
                format_str(out, size, r->text, "a");
                format_str(out, size, r->text, "a", "%0bb");
                format_str(out, size, r->text, "a", "bb", "ccc");
            }
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string input = tempFile("input");
    static const std::string inUse = tempFile("in_use");
    static const bool ready = writeAll(inUse, reinterpret_cast<const uint8_t*>(kInUse), strlen(kInUse));
    if (!ready || !writeAll(input, data, size)) {
        return 0;
    }
    // As the first language.
    multiLangClear();
    multiLangDropRetired();
    multiLangInit(input.c_str());
    exerciseTable();
    // As the replacement of a language in use.
    multiLangClear();
    multiLangDropRetired();
    if (multiLangInit(inUse.c_str()) != MULTILANG_OK) {
        abort();
    }
    multiLangInit(input.c_str());
    exerciseTable();
    multiLangClear();
    multiLangDropRetired();
    return 0;
}
