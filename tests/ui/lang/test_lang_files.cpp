/*
 * Builds language files as XML, puts them where the board's paths resolve to, and clears the
 * language state or captures a log around a test. Entries pass through entryXml and fileXml to
 * writeLang, which shares its path with removeLang through langFile. startLog and stopLog form a
 * pair on one file name, in that order.
 */
#include "test_lang_files.h"

#include "lang.h"
#include "multi_lang_api.h"
#include "lang_files.h"

#include "board.h"
#include "key_root.h"
#include "log_output.h"

#include <stdio.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

namespace langtest {

std::string entryXml(const Entry& e)
{
    std::ostringstream s;
    // Values go in as given, without XML escaping. An entry with id LS_X and an empty sid gets
    // SID_LS_X.
    s << "<TEXTE id=\"" << e.id << "\" sid=\"" << (e.sid.empty() ? "SID_" + e.id : e.sid) << "\" fontstyle=\""
      << e.fontstyle << "\" fontsize=\"" << e.fontsize << "\" xlocation=\"" << e.x << "\" ylocation=\"" << e.y
      << "\" alignment=\"" << e.alignment << "\">" << e.text << "</TEXTE>";
    return s.str();
}

std::string fileXml(const std::vector<std::string>& entryLines)
{
    std::string s = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<LANGUAGE>\n";
    for (const std::string& line : entryLines) {
        s += "  " + line + "\n";
    }
    return s + "</LANGUAGE>\n";
}

std::string fileXml(const std::vector<Entry>& entries)
{
    std::vector<std::string> lines;
    for (const Entry& e : entries) {
        lines.push_back(entryXml(e));
    }
    return fileXml(lines);
}

std::string langFile(unsigned id)
{
    char path[kLangPathSize];
    lang_file_path(id, path, sizeof path);
    return keyroot::resolve(path);
}

void writeLang(unsigned id, const std::string& content)
{
    // The folder comes first, since ofstream creates a file but not its directory.
    simboard::makeDir(keyroot::root(), kLangFolder);
    std::ofstream out(langFile(id), std::ios::binary | std::ios::trunc);
    out << content;
}

void writeLang(unsigned id, const std::vector<Entry>& entries)
{
    writeLang(id, fileXml(entries));
}

void removeLang(unsigned id)
{
    unlink(langFile(id).c_str());
}

void resetLanguage()
{
    release_lang_str();
    multiLangClear();
    multiLangDropRetired();
}

void startLog(const std::string& file)
{
    // Drops an earlier log, so that stopLog returns lines of this run alone.
    unlink(file.c_str());
    keylog::startOutput(file.c_str());
}

std::vector<std::string> stopLog(const std::string& file)
{
    // Output ends before the file is read.
    keylog::stopOutput();
    std::vector<std::string> lines;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

}  // namespace langtest
