// Where the key's pictures are, and their full paths from file names.
//
// Every picture lives in one folder; a page names a picture by its file:
//
//     vek_lite_load_image(icon, picturePath("separator.png"));              // a name given once
//     constexpr auto kHeadline = picturePath("headline_mainhero.png");      // named, so a table
//     constexpr const char* kTitle[] = {kHeadline, kSeparator};            // can hold it
//     picturePathf(path, sizeof path, "keybattery_%02d.png", level);        // numbered families
//
// A file name is a name in that folder: a leading '/' of it is dropped, so
// no path has "//" in it.
#pragma once

#include <stddef.h>

inline constexpr char kPictureFolder[] = "/usr/local/share/zol/image/";

// A full picture path held by value; it reads as a const char*.
template <size_t N>
struct PicturePath {
    char text[sizeof kPictureFolder - 1 + N];
    constexpr operator const char*() const { return text; }
};

template <size_t N>
constexpr PicturePath<N> picturePath(const char (&file)[N])
{
    PicturePath<N> path{};
    size_t at = 0;
    for (size_t i = 0; i + 1 < sizeof kPictureFolder; ++i) {
        path.text[at++] = kPictureFolder[i];
    }
    size_t from = 0;
    while (file[from] == '/') {
        ++from;
    }
    for (size_t i = from; i < N; ++i) {
        path.text[at++] = file[i];
    }
    return path;
}

// Writes the folder and the file name made from format into out, a leading
// '/' of the name dropped. 0; -1 when the name is empty or the path does
// not fit, and then
// out holds "" (a page shows no picture rather than a wrong one).
int picturePathf(char* out, size_t size, const char* format, ...) __attribute__((format(printf, 3, 4)));
