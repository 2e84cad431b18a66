// The board's stand-in page images: every picture of the table at its size
// and in its own opaque colour, and no picture of the product without one.
#include "program_start.h"
#include "standin_images.h"
#include "temp_board.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <png.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

// A decoded image, one value per pixel, row by row from the top. read turns true only after the
// whole file was decoded; until then width and height stay 0, even if argb was already sized.
struct Picture {
    bool read = false;
    int width = 0;
    int height = 0;
    std::vector<uint32_t> argb;
};

// Decodes through libpng's simplified interface, which converts whatever the file holds to the one
// format asked for, so the tests compare plain pixel values.
Picture readPng(const std::string& file)
{
    Picture p;
    png_image image;
    memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, file.c_str())) {
        return p;
    }
    // The bytes blue, green, red, alpha read as 0xAARRGGBB in a little-endian uint32_t, the layout
    // that colourOf is compared in.
    image.format = PNG_FORMAT_BGRA;
    // PNG_IMAGE_SIZE counts bytes and a pixel takes four: a 240 x 3 picture has 2880 bytes and so
    // 720 elements.
    p.argb.resize(PNG_IMAGE_SIZE(image) / 4);
    if (!png_image_finish_read(&image, nullptr, p.argb.data(), 0, nullptr)) {
        return p;
    }
    p.read = true;
    p.width = static_cast<int>(image.width);
    p.height = static_cast<int>(image.height);
    return p;
}

TEST(StandinImages, EveryPictureHasItsSizeAndOneOpaqueColourOfItsName)
{
    keytest::TempBoard board;
    const auto& files = standin::imageFiles();
    ASSERT_FALSE(files.empty());
    std::set<uint32_t> colours;
    for (const standin::ImageFile& f : files) {
        const Picture p = readPng(board.path(std::string(standin::kImageFolder) + "/" + f.name));
        ASSERT_TRUE(p.read) << f.name;
        EXPECT_EQ(f.width, p.width) << f.name;
        EXPECT_EQ(f.height, p.height) << f.name;
        // A glass is see-through inside its opaque frame.
        for (size_t i = 0; i < p.argb.size(); ++i) {
            // The index runs along the rows: at width 10, pixel 23 is x 3, y 2. With a frame of 2
            // and a height of 10 it lies inside, since both are at least 2 and below 8.
            const int x = static_cast<int>(i % static_cast<size_t>(p.width));
            const int y = static_cast<int>(i / static_cast<size_t>(p.width));
            const bool inside = f.frame > 0 && x >= f.frame && y >= f.frame && x < p.width - f.frame &&
                                y < p.height - f.frame;
            // Inside the frame the colour channels stay and only alpha drops to 0; a picture with
            // frame 0 has no inside and must be opaque everywhere.
            ASSERT_EQ(inside ? standin::colourOf(f.name) & 0x00FFFFFFu : standin::colourOf(f.name), p.argb[i])
                << f.name << " at " << x << "," << y;
        }
        colours.insert(standin::colourOf(f.name));
    }
    // The set keeps equal colours once, so it is smaller than the table as soon as two names yield
    // the same colour.
    EXPECT_EQ(files.size(), colours.size()) << "two pictures share a colour";
}

TEST(StandinImages, TableSizesAsThePagesDrawThem)
{
    struct Case {
        const char* name;
        int width;
        int height;
    } cases[] = {
        {"headline_mainhero.png", 240, 56}, {"separator.png", 240, 3},       {"scroll_top_01.png", 240, 16},
        {"scroll_top_02.png", 240, 16},     {"scroll_bottom.png", 240, 16},  {"scrollbar_middle.png", 4, 56},
        {"key_scrollbar_2.png", 4, 40},     {"key_scrollbar_1.png", 4, 24},
    };
    for (const Case& c : cases) {
        // A name absent from the table would leave the inner loop without a single check, so found
        // makes that a failure of its own.
        bool found = false;
        for (const standin::ImageFile& f : standin::imageFiles()) {
            if (f.name == c.name) {
                found = true;
                EXPECT_EQ(c.width, f.width) << c.name;
                EXPECT_EQ(c.height, f.height) << c.name;
            }
        }
        EXPECT_TRUE(found) << c.name;
    }
}

// The charging ring's pictures read as their colour word in the gallery: the
// word's channels lead, the others stay low.
TEST(StandinImages, TheChargingRingsPicturesTakeTheHueTheirNamesSay)
{
    struct Case {
        const char* word;
        // Says which channels must lead for the word; "_blue" asks for green as well as blue. A
        // colour of 0xFF20C0E0 passes for it: red 0x20 is below 0x40, while green 0xC0 and blue
        // 0xE0 reach 0x80.
        bool red, green, blue;
    } cases[] = {
        {"_white", true, true, true}, {"_green", false, true, false}, {"_red", true, false, false},
        {"_blue", false, true, true}, {"_yellow", true, true, false},
    };
    int rings = 0;
    for (const standin::ImageFile& f : standin::imageFiles()) {
        // rfind with position 0 can match only at the start, which makes this a test for the
        // prefix.
        if (f.name.rfind("vehicle_charging_", 0) != 0) {
            continue;
        }
        for (const Case& c : cases) {
            if (f.name.find(c.word) == std::string::npos) {
                continue;
            }
            // Counts only names in which a colour word was found, so the minimum at the end fails
            // if renamed pictures slip past the checks.
            ++rings;
            const uint32_t channels[3] = {(f.argb >> 16) & 0xFF, (f.argb >> 8) & 0xFF, f.argb & 0xFF};
            const bool lead[3] = {c.red, c.green, c.blue};
            for (int i = 0; i < 3; ++i) {
                if (lead[i]) {
                    EXPECT_GE(channels[i], 0x80u) << f.name << " channel " << i;
                } else {
                    EXPECT_LT(channels[i], 0x40u) << f.name << " channel " << i;
                }
            }
        }
    }
    EXPECT_GE(rings, 25) << "at least the lock screen's two sets";
}

// The pages write light text straight onto their backgrounds.
TEST(StandinImages, BackgroundsAreDark)
{
    int backgrounds = 0;
    for (const standin::ImageFile& f : standin::imageFiles()) {
        if (f.name.rfind("background_", 0) == 0) {
            ++backgrounds;
            // Red, green and blue in turn; alpha is left out, as an opaque colour would exceed the
            // limit there.
            for (int shift : {16, 8, 0}) {
                EXPECT_LT((f.argb >> shift) & 0xFF, 0x60u) << f.name;
            }
        }
    }
    EXPECT_GT(backgrounds, 0);
}

// A file that cannot be opened gives an empty string rather than an error, so callers need a
// comparison that an empty result cannot pass.
std::string bytesOf(const std::string& file)
{
    std::ifstream in(file, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Lays a board in a process of its own, its temporary files under tmp.
int layBoardInAProcess(const std::string& tmp, const std::string& dir)
{
    keytest::ProgramSpec spec;
    spec.program = keytest::binDir() + "/mkboard";
    spec.argv = {"mkboard", dir};
    // Both boards of a comparison get the same TMPDIR, which is how the second process comes upon
    // the shared pictures of the first.
    spec.env = {"TMPDIR=" + tmp};
    return keytest::runProgram(spec);
}

// Every test process lays a board, so the encoded pictures are shared
// between processes: a later board gets the same pictures from the shared
// files, and a damaged shared file is never laid.
TEST(StandinImages, LaterBoardsGetTheSamePicturesAlsoFromDamagedSharedFiles)
{
    keytest::TempBoard scratch;
    const std::string tmp = scratch.dir() + "/shared";
    ASSERT_EQ(0, mkdir(tmp.c_str(), 0700));
    ASSERT_EQ(0, layBoardInAProcess(tmp, scratch.dir() + "/first"));
    std::vector<std::string> shared;
    DIR* d = opendir(tmp.c_str());
    ASSERT_NE(nullptr, d);
    while (struct dirent* e = readdir(d)) {
        if (e->d_name[0] != '.') {
            shared.push_back(tmp + "/" + e->d_name);
        }
    }
    closedir(d);
    ASSERT_EQ(1u, shared.size()) << "one shared folder, no draft left";

    ASSERT_EQ(0, layBoardInAProcess(tmp, scratch.dir() + "/second"));
    for (const standin::ImageFile& f : standin::imageFiles()) {
        const std::string first = bytesOf(scratch.dir() + "/first" + standin::kImageFolder + "/" + f.name);
        // The first board is held against the table's own bytes, not just against the second
        // board: two missing files would otherwise compare as equal.
        ASSERT_EQ(std::string(f.png.begin(), f.png.end()), first) << f.name;
        ASSERT_EQ(first, bytesOf(scratch.dir() + "/second" + standin::kImageFolder + "/" + f.name)) << f.name;
    }

    // Every shared file cut short or emptied.
    for (const standin::ImageFile& f : standin::imageFiles()) {
        const std::string file = shared[0] + "/" + f.name;
        // Half a file still begins like a proper PNG, so checking its first bytes would not be
        // enough to notice the damage: 200 bytes become 100.
        ASSERT_EQ(0, truncate(file.c_str(), static_cast<off_t>(f.png.size() / 2))) << f.name;
    }
    // The first picture is emptied altogether, so that both kinds of damage are met by the same
    // third board.
    ASSERT_EQ(0, truncate((shared[0] + "/" + standin::imageFiles()[0].name).c_str(), 0));
    ASSERT_EQ(0, layBoardInAProcess(tmp, scratch.dir() + "/third"));
    for (const standin::ImageFile& f : standin::imageFiles()) {
        EXPECT_EQ(bytesOf(scratch.dir() + "/first" + standin::kImageFolder + "/" + f.name),
                  bytesOf(scratch.dir() + "/third" + standin::kImageFolder + "/" + f.name))
            << f.name;
    }
}

// Walks the folder tree and appends the path of each C or C++ source to out. A folder that cannot
// be opened adds nothing, so the caller has to notice an empty scan itself.
void sourcesUnder(const std::string& dir, std::vector<std::string>& out)
{
    DIR* d = opendir(dir.c_str());
    if (d == nullptr) {
        return;
    }
    while (struct dirent* e = readdir(d)) {
        const std::string name = e->d_name;
        if (name == "." || name == "..") {
            continue;
        }
        const std::string path = dir + "/" + name;
        struct stat st;
        if (stat(path.c_str(), &st) != 0) {
            continue;
        }
        if (S_ISDIR(st.st_mode)) {
            sourcesUnder(path, out);
            continue;
        }
        // The last dot decides, so "a.test.cpp" counts as ".cpp"; a name without a dot has no
        // extension and is passed over.
        const size_t dot = name.rfind('.');
        const std::string ext = dot == std::string::npos ? "" : name.substr(dot);
        if (ext == ".cpp" || ext == ".c" || ext == ".h") {
            out.push_back(path);
        }
    }
    closedir(d);
}

// The file name of every ".png" string of the product's sources: the part
// after the last "/" of the quoted text.
void pictureNamesIn(const std::string& text, std::set<std::string>& names)
{
    const std::string suffix = ".png\"";
    for (size_t end = text.find(suffix); end != std::string::npos; end = text.find(suffix, end + 1)) {
        const size_t open = text.rfind('"', end);
        if (open == std::string::npos) {
            continue;
        }
        // For the text "img/a.png" with its quotes, open is 0 and end is 6, so nine characters are
        // taken from position 1: img/a.png. The cut after the slash then leaves a.png.
        const std::string quoted = text.substr(open + 1, end + 4 - open - 1);
        // A line break inside means that the quote found belongs to an earlier line and does not
        // open this string.
        if (quoted.find('\n') != std::string::npos) {
            continue;
        }
        const size_t slash = quoted.rfind('/');
        names.insert(slash == std::string::npos ? quoted : quoted.substr(slash + 1));
    }
}

std::set<std::string> pictureNamesInSources()
{
    std::vector<std::string> files;
    sourcesUnder(std::string(KEY_SOURCE_DIR) + "/application", files);
    std::set<std::string> names;
    for (const std::string& file : files) {
        std::ifstream in(file);
        std::stringstream text;
        text << in.rdbuf();
        pictureNamesIn(text.str(), names);
    }
    return names;
}

TEST(StandinImages, EveryPictureNamedByTheProductHasAStandIn)
{
    // Holds the table's own names, patterns included, as well as the names of the finished files,
    // so a source may name a series either way.
    std::set<std::string> covered;
    for (size_t r = 0; r < standin::kImages.count; ++r) {
        covered.insert(standin::kImages.rows[r].name);  // a series by its pattern
    }
    for (const standin::ImageFile& f : standin::imageFiles()) {
        covered.insert(f.name);
    }
    const std::set<std::string> named = pictureNamesInSources();
    // Without this known name, a scan that found no sources at all would pass the loop below with
    // nothing to check.
    EXPECT_EQ(1u, named.count("scroll_top_02.png")) << "the scan finds the pictures the sources name";
    for (const std::string& name : named) {
        EXPECT_TRUE(covered.count(name) == 1) << "no stand-in for \"" << name << "\"";
    }
}

}  // namespace
