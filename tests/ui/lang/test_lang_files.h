// Language files for the tests, written into the process's board where the
// key looks for them, and a reset of the language between tests.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace langtest {

struct Entry {
    Entry(std::string id_, std::string text_, std::string sid_ = "", std::string fontstyle_ = "NorvaneX",
          std::string fontsize_ = "16", std::string x_ = "0", std::string y_ = "0", std::string alignment_ = "left")
        : id(std::move(id_)), text(std::move(text_)), sid(std::move(sid_)), fontstyle(std::move(fontstyle_)),
          fontsize(std::move(fontsize_)), x(std::move(x_)), y(std::move(y_)), alignment(std::move(alignment_))
    {
    }
    std::string id;
    std::string text;
    std::string sid;  // empty: "SID_" and the id
    std::string fontstyle;
    std::string fontsize;
    std::string x;
    std::string y;
    std::string alignment;
};

// One entry as the file holds it.
std::string entryXml(const Entry& e);
// A whole file around entry lines.
std::string fileXml(const std::vector<std::string>& entryLines);
std::string fileXml(const std::vector<Entry>& entries);

// The board path of a language's file.
std::string langFile(unsigned id);
void writeLang(unsigned id, const std::string& content);
void writeLang(unsigned id, const std::vector<Entry>& entries);
void removeLang(unsigned id);

// No language in use, no table, nothing kept.
void resetLanguage();

// The lines of a log file written since startLog().
void startLog(const std::string& file);
std::vector<std::string> stopLog(const std::string& file);

}  // namespace langtest
