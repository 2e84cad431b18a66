/*
 * Collects screen pictures from tests in one folder and keeps an HTML page that shows them by
 * area. A shot is checked first, then its picture is copied, and then, under a file lock, its note
 * is written and the page is rebuilt from all notes found. The notes on disk are the shared state:
 * test processes that run side by side each add their own, and whoever writes last lists them all.
 * Every refusal becomes a test failure that names the shot.
 */
#include "gallery.h"

#include "picture.h"
#include "temp_board.h"
#include "ui_harness.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <string.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>
#include <vector>

namespace keytest {
namespace gallery {
namespace {

// These are the first words a shot name may have, and their order is the order of the sections on
// the page.
constexpr const char* kAreas[] = {"status", "climate", "parking"};
constexpr int kWidth = 240;
constexpr int kHeight = 320;
constexpr const char* kPictureExt = ".png";
constexpr const char* kNoteExt = ".shot";

// The gallery's lock, held while a shot's note and the index are written.
class FolderLock {
public:
    explicit FolderLock(const std::string& dir)
    {
        // A file of its own carries the lock, because the note and index files are replaced by
        // rename and a lock on them would stay with the old file. flock waits until another holder
        // lets go.
        fd_ = open((dir + "/.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        if (fd_ >= 0 && flock(fd_, LOCK_EX) != 0) {
            close(fd_);
            fd_ = -1;
        }
    }
    ~FolderLock()
    {
        if (fd_ >= 0) {
            // Closing the descriptor releases the lock; the lock file itself stays.
            close(fd_);
        }
    }
    // A copy would close the same descriptor twice and drop the lock early.
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    // The constructor cannot report a failure, so callers must ask this before they write.
    bool held() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

bool isWord(const std::string& w)
{
    // Digits, capitals and the empty word are refused.
    return !w.empty() && std::all_of(w.begin(), w.end(), [](char c) { return c >= 'a' && c <= 'z'; });
}

std::vector<std::string> words(const std::string& name)
{
    std::vector<std::string> out;
    std::string w;
    std::istringstream in(name);
    while (std::getline(in, w, '-')) {
        out.push_back(w);
    }
    // getline yields no empty piece after a final "-". Adding it turns "status-home-" into
    // "status", "home" and "", which isWord then refuses.
    if (!name.empty() && name.back() == '-') {
        out.push_back("");
    }
    return out;
}

std::string areaOf(const std::string& name)
{
    return name.substr(0, name.find('-'));
}

std::string escaped(const std::string& text)
{
    std::string out;
    // One pass over the characters, so the "&" of an inserted entity is not escaped again.
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c; break;
        }
    }
    return out;
}

// Writes a file whole under a temporary name, then moves it in place.
std::string writeWhole(const std::string& path, const std::string& content)
{
    // The pid keeps two processes from writing the same temporary file. It lies beside its target,
    // so the rename stays within one file system and a reader sees the old file or the new one,
    // not a part.
    const std::string tmp = path + ".tmp." + std::to_string(getpid());
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    out << content;
    // Closing flushes the buffer, so a late write error, such as a full disk, still shows in the
    // check below.
    out.close();
    if (!out) {
        return "cannot write " + tmp + ": " + strerror(errno);
    }
    if (rename(tmp.c_str(), path.c_str()) != 0) {
        const std::string why = "cannot move " + tmp + " to " + path + ": " + strerror(errno);
        unlink(tmp.c_str());
        return why;
    }
    return "";
}

std::string readWhole(const std::string& path, bool& ok)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    // False when the file could not be opened; an empty file still counts as read.
    ok = static_cast<bool>(in);
    return ss.str();
}

// The notes of every shot in the folder, by name.
std::map<std::string, Shot> notes(const std::string& dir)
{
    // The map sorts by name, which gives the page a fixed order whatever order readdir returns.
    std::map<std::string, Shot> shots;
    DIR* d = opendir(dir.c_str());
    if (d == nullptr) {
        return shots;
    }
    const std::string ext = kNoteExt;
    while (const dirent* e = readdir(d)) {
        const std::string file = e->d_name;
        // The size test also skips a file named just ".shot" and keeps the subtraction from
        // wrapping. Temporary files end in a pid and so do not match.
        if (file.size() <= ext.size() || file.compare(file.size() - ext.size(), ext.size(), ext) != 0) {
            continue;
        }
        bool ok = false;
        std::istringstream in(readWhole(dir + "/" + file, ok));
        Shot s{file.substr(0, file.size() - ext.size()), kNoUiState, ""};
        std::string state;
        std::getline(in, state);
        std::getline(in, s.caption);
        // The first line of a note is the state, "-" for none or a number such as "12"; the second
        // is the caption. add writes them in this form.
        s.uiState = state == "-" ? kNoUiState : atoi(state.c_str());
        shots[s.name] = s;
    }
    closedir(d);
    return shots;
}

std::string index(const std::map<std::string, Shot>& shots)
{
    std::string html =
        "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>Screen gallery</title>\n"
        "<style>body{font-family:sans-serif} figure{display:inline-block;margin:8px;width:260px;"
        "vertical-align:top} img{border:1px solid #888}</style></head>\n<body>\n<h1>Screen gallery</h1>\n";
    // Goes through all shots once per area; an area without shots gets no heading.
    for (const char* area : kAreas) {
        std::string section;
        for (const auto& [name, s] : shots) {
            if (areaOf(name) != area) {
                continue;
            }
            section += "<figure><img src=\"" + escaped(name) + kPictureExt + "\" width=\"240\" height=\"320\" alt=\"" +
                       escaped(name) + "\"><figcaption><b>" + escaped(name) + "</b><br>" +
                       (s.uiState == kNoUiState ? std::string("no UI state") : "UI state " + std::to_string(s.uiState)) +
                       "<br>" + escaped(s.caption) + "</figcaption></figure>\n";
        }
        if (!section.empty()) {
            html += "<h2>" + std::string(area) + "</h2>\n" + section;
        }
    }
    return html + "</body></html>\n";
}

// Returns false so that a caller can report and leave in one statement. The failure is not fatal,
// so the test itself runs on.
bool fail(const Shot& shot, const std::string& why)
{
    ADD_FAILURE() << "gallery shot \"" << shot.name << "\": " << why;
    return false;
}

}  // namespace

std::string folder()
{
    const std::string bin = binDir();
    // The gallery lies beside the bin folder: "/out/bin" gives "/out/gallery". Without a slash the
    // result is empty, which add refuses.
    const size_t slash = bin.find_last_of('/');
    return slash == std::string::npos ? std::string() : bin.substr(0, slash) + "/gallery";
}

// Returns an empty string for a good shot, otherwise the reason. More than three words are fine,
// as in "climate-main-fan-high".
std::string checkShot(const Shot& shot)
{
    const std::vector<std::string> w = words(shot.name);
    if (w.size() < 3 || std::find(std::begin(kAreas), std::end(kAreas), w[0]) == std::end(kAreas)) {
        return "the name is not <area>-<page>-<state> with the area status, climate or parking";
    }
    if (!std::all_of(w.begin(), w.end(), isWord)) {
        return "page and state are lower-case words joined by \"-\"";
    }
    // The caption takes one line of the note file, so a line break in it would cut it off when
    // read back.
    if (shot.caption.empty() || shot.caption.find_first_of("\r\n") != std::string::npos) {
        return "the caption is one line of text";
    }
    if (shot.uiState < kNoUiState) {
        return "no UI state is numbered " + std::to_string(shot.uiState);
    }
    return "";
}

// All checks on the shot and its picture come before the first write, so a refused shot leaves the
// folder as it was.
bool add(const Shot& shot, const std::string& png)
{
    const std::string why = checkShot(shot);
    if (!why.empty()) {
        return fail(shot, why);
    }
    Picture picture;
    if (!readPng(png, picture)) {
        return fail(shot, "no PNG picture can be read from " + png);
    }
    if (picture.width != kWidth || picture.height != kHeight) {
        return fail(shot, png + " is " + std::to_string(picture.width) + " x " + std::to_string(picture.height) +
                              ", not the screen's 240 x 320");
    }
    const std::string dir = folder();
    if (dir.empty()) {
        return fail(shot, "KEY_TEST_BIN_DIR does not name the build's bin folder");
    }
    // EEXIST is the normal case once another shot or process has made the folder.
    if (mkdir(dir.c_str(), 0755) != 0 && errno != EEXIST) {
        return fail(shot, "cannot make the folder " + dir + ": " + strerror(errno));
    }
    bool ok = false;
    const std::string bytes = readWhole(png, ok);
    if (!ok) {
        return fail(shot, "cannot read " + png);
    }
    // The picture goes in before the note, since the page lists what has a note and would
    // otherwise show a shot with no picture yet.
    if (std::string e = writeWhole(dir + "/" + shot.name + kPictureExt, bytes); !e.empty()) {
        return fail(shot, e);
    }
    // Held until the function returns. Without it, one process could read the notes, another add
    // its note and page, and the first then overwrite that page with one that lacks the new shot.
    FolderLock lock(dir);
    if (!lock.held()) {
        return fail(shot, "cannot lock " + dir + "/.lock: " + strerror(errno));
    }
    const std::string state = shot.uiState == kNoUiState ? "-" : std::to_string(shot.uiState);
    if (std::string e = writeWhole(dir + "/" + shot.name + kNoteExt, state + "\n" + shot.caption + "\n"); !e.empty()) {
        return fail(shot, e);
    }
    if (std::string e = writeWhole(dir + "/index.html", index(notes(dir))); !e.empty()) {
        return fail(shot, e);
    }
    return true;
}

bool addScreen(const Shot& shot)
{
    const std::string file = tempBase() + "/gallery-" + std::to_string(getpid()) + ".png";
    if (!ui::dumpPng(file)) {
        unlink(file.c_str());
        return fail(shot, "the screen cannot be written to " + file);
    }
    const bool added = add(shot, file);
    // add has copied the bytes by now, so the temporary picture goes whether the shot was taken or
    // refused.
    unlink(file.c_str());
    return added;
}

}  // namespace gallery
}  // namespace keytest
