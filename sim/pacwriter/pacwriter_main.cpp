// pacwriter: makes .pac fonts.
//   pacwriter --ttf <font.ttf> [--codes 20-7E,A0-FF,...] <out.pac>
//   pacwriter --standins <folder>     the six stand-in fonts of the board
#include "pac_font.h"
#include "standin_fonts.h"
#include "ttf_import.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

namespace {

int usage()
{
    fprintf(stderr,
            "usage: pacwriter --ttf <font.ttf> [--codes 20-7E,A0-FF] <out.pac>\n"
            "       pacwriter --standins <folder>\n");
    return 2;
}

// "20-7E,A0,2190-2193" in hex.
bool parseCodes(const char* text, std::vector<uint32_t>& codes)
{
    std::string s = text;
    size_t at = 0;
    while (at < s.size()) {
        size_t end = s.find(',', at);
        if (end == std::string::npos) {
            end = s.size();
        }
        const std::string item = s.substr(at, end - at);
        const size_t dash = item.find('-');
        char* stop = nullptr;
        const unsigned long first = strtoul(item.c_str(), &stop, 16);
        unsigned long last = first;
        if (dash != std::string::npos) {
            last = strtoul(item.c_str() + dash + 1, &stop, 16);
        }
        // A reversed range such as 7E-20 and a code above FFFF are refused, which also bounds the
        // loop below. 20-7E passes with 32 and 126 and adds 95 codes.
        if (stop == nullptr || *stop != '\0' || last < first || last > 0xFFFF) {
            return false;
        }
        for (unsigned long c = first; c <= last; ++c) {
            codes.push_back(static_cast<uint32_t>(c));
        }
        // Steps over the comma; after the last item this lies beyond the text and ends the loop.
        at = end + 1;
    }
    // An empty list is an error, so main shows the usage instead of making a font without codes.
    return !codes.empty();
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && strcmp(argv[1], "--standins") == 0) {
        const int rc = pacw::writeStandIns(argv[2]);
        if (rc != 0) {
            fprintf(stderr, "pacwriter: cannot write the stand-ins into %s: %s\n", argv[2], strerror(rc));
            return 1;
        }
        return 0;
    }
    if (argc != 4 && argc != 6) {
        return usage();
    }
    if (strcmp(argv[1], "--ttf") != 0) {
        return usage();
    }
    std::vector<uint32_t> codes;
    if (argc == 6) {
        if (strcmp(argv[3], "--codes") != 0 || !parseCodes(argv[4], codes)) {
            return usage();
        }
    } else {
        codes = pacw::standardCodes();
    }
    pacw::Font font;
    if (int rc = pacw::importTrueType(argv[2], codes, font)) {
        fprintf(stderr, "pacwriter: cannot read %s (FreeType error %d)\n", argv[2], rc);
        return 1;
    }
    // The output path is the last argument both with and without --codes.
    const char* out = argv[argc - 1];
    if (int rc = pacw::writeFileBytes(out, pacw::writePac(font))) {
        fprintf(stderr, "pacwriter: cannot write %s: %s\n", out, strerror(rc));
        return 1;
    }
    return 0;
}
