/*
 * Keeps byte sequences as hex text and compares a caller's bytes with the text stored under a
 * name. An empty result means a match; otherwise it is a one-line reason for the test to print.
 * The stored text is turned back into bytes before the comparison, so its line breaks and spacing
 * do not matter. In write mode nothing is compared and the file is replaced.
 */
#include "golden.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <fstream>
#include <sstream>

namespace keytest {

namespace {

std::string goldenPath(const std::string& name)
{
    return std::string(KEY_GOLDEN_DIR) + "/" + name + ".hex";
}

std::string toHex(const std::vector<uint8_t>& bytes)
{
    std::string out;
    char b[4];
    for (size_t i = 0; i < bytes.size(); ++i) {
        snprintf(b, sizeof b, "%02x", bytes[i]);
        out += b;
        // The last byte ends its line too: 20 bytes give a line of 16 and a line of 4, and no
        // bytes give an empty text.
        out += (i % 16 == 15 || i + 1 == bytes.size()) ? '\n' : ' ';
    }
    return out;
}

bool fromHex(const std::string& text, std::vector<uint8_t>& out)
{
    std::istringstream in(text);
    std::string word;
    while (in >> word) {
        char* end = nullptr;
        const unsigned long v = strtoul(word.c_str(), &end, 16);
        // The length test refuses words such as "f" or "0a0b", which strtoul alone would accept or
        // read as one number.
        if (word.size() != 2 || *end != '\0' || v > 0xFF) {
            return false;
        }
        out.push_back(static_cast<uint8_t>(v));
    }
    return true;
}

}  // namespace

std::string compareWithGolden(const std::string& name, const std::vector<uint8_t>& bytes)
{
    const std::string path = goldenPath(name);
    const char* write = getenv("KEY_WRITE_GOLDEN");
    if (write != nullptr && strcmp(write, "1") == 0) {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << toHex(bytes);
        return out ? "" : "cannot write " + path;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return "no golden file " + path + " (KEY_WRITE_GOLDEN=1 writes it)";
    }
    std::stringstream text;
    text << in.rdbuf();
    std::vector<uint8_t> golden;
    if (!fromHex(text.str(), golden)) {
        return "golden file " + path + " is not hex bytes";
    }
    // Equal sizes are settled first, so the loop below can index both vectors with one i.
    if (golden.size() != bytes.size()) {
        return name + ": " + std::to_string(bytes.size()) + " bytes, golden " + std::to_string(golden.size());
    }
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (golden[i] != bytes[i]) {
            char b[96];
            snprintf(b, sizeof b, ": first difference at byte %zu: %02x, golden %02x", i, bytes[i], golden[i]);
            return name + b;
        }
    }
    return "";
}

}  // namespace keytest
