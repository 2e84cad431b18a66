// The screen gallery: every state of the pages as a picture, for people to
// look at (never compared). Each shot is written to
// "gallery/<area>-<page>-<state>.png" beside the build's bin/
// (KEY_TEST_BIN_DIR), and gallery/index.html shows every picture with its UI
// state and caption, grouped by area. Gallery tests run in parallel: the
// index is rewritten under a file lock.
//
//   keytest::gallery::add({"status-lockscreen-charging", 29, "Charging, ends today"}, file);
//   keytest::gallery::addScreen({"status-lockscreen-slide", 29, "Held part-way"});  // test start (a)
//
// A bad name, a missing or wrongly sized picture or a folder that cannot be
// written fails the test with the reason.
#pragma once

#include <string>

namespace keytest {
namespace gallery {

constexpr int kNoUiState = -1;

struct Shot {
    // "<area>-<page>-<state>": area "status", "climate" or "parking", page and
    // state lower-case words joined by "-".
    std::string name;
    // The UI state on screen, or kNoUiState.
    int uiState;
    // One line.
    std::string caption;
};

// Copies a 240 x 320 PNG into the gallery and rewrites the index.
bool add(const Shot& shot, const std::string& png);
// The screen of the key brought up in this process (test start (a)).
bool addScreen(const Shot& shot);

// The gallery's folder.
std::string folder();
// Why a shot cannot go into the gallery, or "" when it can.
std::string checkShot(const Shot& shot);

}  // namespace gallery
}  // namespace keytest
