// Writes seed inputs for the language-file fuzz target: the board's
// stand-in file and small files of the cases the reader's tests cover.
#include "standin_texts.h"

#include <stdio.h>

#include <string>

namespace {

// Each pair is a file-name stem and that file's whole text; main appends ".xml". Stems must differ
// from one another and from "standin", or a later write replaces an earlier file.
const char* const kSeeds[][2] = {
    {"duplicates",
     "<L><TEXTE id=\"LS_D\" sid=\"S1\" fontstyle=\"LATIN\" fontsize=\"12\" xlocation=\"12.9\" ylocation=\"3\" "
     "alignment=\"right\">first %1 %0</TEXTE><X id=\"LS_D\" sid=\"S2\" fontstyle=\"NORVANE_LIGHT\" fontsize=\"9\" "
     "xlocation=\"0\" ylocation=\"0\" alignment=\"center\">second %0%0</X></L>"},
    {"short_tag",
     "<L><!-- c --><HEAD/><TEXTE id=\"X\" sid=\"SX\" fontstyle=\"SYMBOL\" fontsize=\"1\" xlocation=\"1\" "
     "ylocation=\"1\" alignment=\"left\">%9 100%d</TEXTE></L>"},
    {"bad_third",
     "<L><TEXTE id=\"A\" sid=\"a\" fontstyle=\"CHINA\" fontsize=\"1\" xlocation=\"0\" ylocation=\"0\" "
     "alignment=\"left\">a</TEXTE><TEXTE id=\"B\" sid=\"b\" fontstyle=\"KOREA\" fontsize=\"1\" xlocation=\"0\" "
     "ylocation=\"0\" alignment=\"left\">b</TEXTE><TEXTE id=\"C\" sid=\"c\" fontstyle=\"JAPAN\" fontsize=\"1\" "
     "xlocation=\"-3\" ylocation=\"0\" alignment=\"left\">c</TEXTE></L>"},
    {"entities",
     "<?xml version=\"1.0\" encoding=\"UTF-8\"?><!DOCTYPE L [<!ENTITY e \"ent\">]><L><TEXTE id=\"&e;\" "
     "sid=\"&amp;\" fontstyle=\"TAIWAN\" fontsize=\"2147483647\" xlocation=\"1e3\" ylocation=\"0\" "
     "alignment=\"left\">&e;<![CDATA[%0]]></TEXTE></L>"},
};

// Opening with "wb" truncates an existing seed and stores the bytes unchanged. The folder has to
// exist already, since fopen does not create it.
bool write(const std::string& path, const std::string& content)
{
    FILE* f = fopen(path.c_str(), "wb");
    if (f == nullptr) {
        return false;
    }
    const bool ok = fwrite(content.data(), 1, content.size(), f) == content.size();
    // fclose comes first so that the stream is closed even after a short fwrite. Its own result
    // counts too, as buffered bytes may fail to reach the disk only then.
    return fclose(f) == 0 && ok;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        fprintf(stderr, "usage: %s <seed folder>\n", argv[0]);
        return 2;
    }
    const std::string dir = argv[1];
    bool ok = write(dir + "/standin.xml", standin::standInLanguageFile());
    for (const auto& seed : kSeeds) {
        // write stands left of && so that one failed seed does not skip the rest; ok stays false
        // once a write has failed.
        ok = write(dir + "/" + seed[0] + ".xml", seed[1]) && ok;
    }
    return ok ? 0 : 1;
}
