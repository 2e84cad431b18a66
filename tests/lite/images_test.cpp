// Image boxes and progress bars seen on the screen; broken pictures.
#include "colours.h"
#include "png_fixture.h"
#include "ui_harness.h"

#include "log_output.h"

#include <lite/button.h>
#include <lite/test_hooks.h>

#include <algorithm>
#include <fstream>
#include <string.h>
#include <sys/stat.h>
#include <vector>

using namespace keytest::ui;

namespace {

using litetest::kBlack;
using litetest::kRed;
using litetest::kGreen;
using litetest::kBlue;

// Every drawing test here follows the same path: write a PNG fixture, load it into a box under
// win_->box, redraw, then read single pixels back. The redraw matters, because the tests look at
// the screen and not at the widget's state.
class Images : public ScreenTest {
protected:
    // Failure is recorded with EXPECT_EQ because GoogleTest's fatal ASSERT macros cannot be used
    // in a function that returns a value. After a failed creation the test therefore goes on with
    // whatever img holds, which starts as nullptr.
    LiteImage* image(LiteBox* parent, int x, int y, int w, int h)
    {
        LiteImage* img = nullptr;
        const DFBRectangle rect{x, y, w, h};
        EXPECT_EQ(DFB_OK, lite_new_image(parent, &rect, nullptr, &img));
        return img;
    }
};

TEST_F(Images, SolidPictureFillsExactlyItsRectangle)
{
    ASSERT_TRUE(writeSolidPng("solid_red.png", 40, 30, kRed));
    // The box covers columns 50 to 89 and rows 60 to 89, as 50 + 40 - 1 = 89 and 60 + 30 - 1 = 89.
    // The checks below take both end corners and the first pixel beyond the left, right and lower
    // edges, so a picture that is off by one fails.
    LiteImage* img = image(win_->box, 50, 60, 40, 30);
    // Paths as the pages give them, with a doubled slash.
    ASSERT_EQ(DFB_OK, lite_load_image(img, "/usr/local/share/zol/image//solid_red.png"));
    lite_update_box(win_->box, nullptr);
    EXPECT_EQ(kRed, pixel(50, 60));
    EXPECT_EQ(kRed, pixel(89, 89));
    EXPECT_EQ(kBlack, pixel(49, 60));
    EXPECT_EQ(kBlack, pixel(90, 60));
    EXPECT_EQ(kBlack, pixel(50, 90));
    EXPECT_EQ(LITE_TYPE_IMAGE, LITE_BOX(img)->type);
}

TEST_F(Images, PictureIsScaledToTheBoxAndChildrenDrawOverIt)
{
    ASSERT_TRUE(writeSolidPng("small_green.png", 10, 10, kGreen));
    ASSERT_TRUE(writeSolidPng("small_blue.png", 4, 4, kBlue));
    LiteImage* back = image(win_->box, 0, 0, 100, 100);
    // The dot is a child of the back image, so its position counts from that parent. The parent
    // sits at 0,0, which puts the dot on columns and rows 40 to 45, and pixel 42,42 lies inside
    // it.
    LiteImage* dot = image(LITE_BOX(back), 40, 40, 6, 6);
    lite_load_image(back, imagePath("small_green.png").c_str());
    lite_load_image(dot, imagePath("small_blue.png").c_str());
    lite_update_box(win_->box, nullptr);
    // The source is only 10 x 10, so green at 99,99 can come only from scaling; drawn at its own
    // size it would end at 9. Column 100 is the first one past the box.
    EXPECT_EQ(kGreen, pixel(99, 99));
    EXPECT_EQ(kBlue, pixel(42, 42));
    EXPECT_EQ(kBlack, pixel(100, 50));
}

TEST_F(Images, BrokenOrMissingPictureLeavesTheBoxEmptyAndKeepsTheName)
{
    ASSERT_TRUE(writeSolidPng("good.png", 20, 20, kRed));
    ASSERT_TRUE(writeBrokenPng("broken.png"));
    LiteImage* img = image(win_->box, 10, 10, 20, 20);
    EXPECT_STREQ("", lite_get_image_name(img));
    lite_load_image(img, imagePath("good.png").c_str());
    lite_update_box(win_->box, nullptr);
    // Red must be seen first. Otherwise the black found after the broken load could mean that
    // nothing had ever been drawn, not that the old picture was dropped.
    ASSERT_EQ(kRed, pixel(15, 15));

    lite_set_image_name(img, "broken.png");
    // A failed load is not neutral: it returns an error and also takes away the picture shown
    // before. Any code but DFB_OK will do here, as the test does not pin which one.
    EXPECT_NE(DFB_OK, lite_load_image(img, imagePath("broken.png").c_str()));
    lite_update_box(win_->box, nullptr);
    EXPECT_EQ(kBlack, pixel(15, 15));
    EXPECT_STREQ("broken.png", lite_get_image_name(img));

    // The name is set apart from loading, so neither a missing file nor a null path may change
    // what lite_set_image_name stored.
    EXPECT_NE(DFB_OK, lite_load_image(img, imagePath("no_such_picture.png").c_str()));
    EXPECT_NE(DFB_OK, lite_load_image(img, nullptr));
    EXPECT_STREQ("broken.png", lite_get_image_name(img));
}

// Widgets that show one file share its decoded pixels: the last of them to
// go frees them, and a file changed on disk is decoded afresh for the next
// widget while the earlier ones keep what they show.
TEST_F(Images, WidgetsOfOneFileShareItsPictureUntilTheLastGoes)
{
    ASSERT_TRUE(writeSolidPng("shared.png", 20, 20, kRed));
    LiteImage* first = image(win_->box, 0, 0, 20, 20);
    LiteImage* second = image(win_->box, 30, 0, 20, 20);
    ASSERT_EQ(DFB_OK, lite_load_image(first, imagePath("shared.png").c_str()));
    // The second box names the same file by the spelled-out path with the doubled slash, so
    // sharing is tried through this form too.
    ASSERT_EQ(DFB_OK, lite_load_image(second, "/usr/local/share/zol/image//shared.png"));
    // The first user goes while the second still draws from the same pixels. Freeing them here
    // would break the red at 40,10, which lies in the second box on columns 30 to 49.
    lite_destroy_box(LITE_BOX(first));
    lite_update_box(win_->box, nullptr);
    EXPECT_EQ(kBlack, pixel(10, 10));
    EXPECT_EQ(kRed, pixel(40, 10));

    // Loaded again over itself: the one user lets go of the picture it
    // takes back.
    ASSERT_EQ(DFB_OK, lite_load_image(second, imagePath("shared.png").c_str()));
    lite_update_box(win_->box, nullptr);
    EXPECT_EQ(kRed, pixel(40, 10));

    // Emptied and loaded again (an animation's frame between two runs):
    // empty, it draws nothing and keeps its name; loaded, it shows the file.
    lite_set_image_name(second, "shared.png");
    // The test hook reads whether pixels are held without drawing, so the change from 1 to 0 is
    // checked apart from what the screen shows.
    EXPECT_EQ(1, lite_test_image_has_picture(second));
    // A null path empties the box although the call reports an error, so callers cannot take an
    // error to mean that nothing changed.
    EXPECT_NE(DFB_OK, lite_load_image(second, nullptr));
    EXPECT_EQ(0, lite_test_image_has_picture(second));
    EXPECT_STREQ("shared.png", lite_get_image_name(second));
    lite_update_box(win_->box, nullptr);
    EXPECT_EQ(kBlack, pixel(40, 10));
    ASSERT_EQ(DFB_OK, lite_load_image(second, imagePath("shared.png").c_str()));
    lite_update_box(win_->box, nullptr);
    EXPECT_EQ(kRed, pixel(40, 10));

    // A different size, so that the file differs on disk even within one
    // tick of its change time.
    const std::string file = imageFile("shared.png");
    struct stat before;
    ASSERT_EQ(0, stat(file.c_str(), &before));
    ASSERT_TRUE(writeSolidPng("shared.png", 24, 24, kGreen));
    struct stat after;
    ASSERT_EQ(0, stat(file.c_str(), &after));
    // This guards the test itself: with equal sizes, a rewrite within one clock tick could look
    // like the old file, and the checks below would no longer test a changed one.
    ASSERT_NE(before.st_size, after.st_size);
    // The third box takes columns 60 to 79. It loads the same path as the second, so red at 40
    // next to green at 70 shows that the old and new pixels are held side by side.
    LiteImage* third = image(win_->box, 60, 0, 20, 20);
    ASSERT_EQ(DFB_OK, lite_load_image(third, imagePath("shared.png").c_str()));
    lite_update_box(win_->box, nullptr);
    EXPECT_EQ(kRed, pixel(40, 10));
    EXPECT_EQ(kGreen, pixel(70, 10));

    // Buttons and images share one picture and each draws it whole.
    LiteButton* button = nullptr;
    // The button covers columns 90 to 109 and is 20 pixels wide while the file is now 24, so its
    // picture has to be scaled as well.
    const DFBRectangle rect{90, 0, 20, 20};
    ASSERT_EQ(DFB_OK, lite_new_button(win_->box, &rect, nullptr, &button));
    ASSERT_EQ(DFB_OK, lite_set_button_image(button, LITE_BS_NORMAL, imagePath("shared.png").c_str()));
    // Destroying both images leaves the button as the last user. Green at 100,10 then shows that a
    // button holds its own share and does not lean on an image box.
    lite_destroy_box(LITE_BOX(third));
    lite_destroy_box(LITE_BOX(second));
    lite_update_box(win_->box, nullptr);
    EXPECT_EQ(kBlack, pixel(70, 10));
    EXPECT_EQ(kGreen, pixel(100, 10));
}

TEST_F(Images, BrokenPictureIsLoggedOnce)
{
    ASSERT_TRUE(writeBrokenPng("broken_once.png"));
    const std::string logFile = boardFile("/tmp/images.log");
    // Logging must start before the first load, because the one line expected comes from the first
    // failure and the later ones stay silent.
    ASSERT_EQ(0, keylog::startOutput(logFile.c_str()));
    // A page that comes back loads its pictures again.
    for (int i = 0; i < 3; ++i) {
        // A new box is made and destroyed in each round, so the once-only rule cannot rest on
        // anything kept in the widget; it has to outlast it.
        LiteImage* img = image(win_->box, 10, 10, 20, 20);
        EXPECT_NE(DFB_OK, lite_load_image(img, imagePath("broken_once.png").c_str()));
        lite_destroy_box(LITE_BOX(img));
    }
    // Output is stopped before the file is opened for reading, so the count is taken from a
    // finished log.
    keylog::stopOutput();
    std::ifstream in(logFile);
    int lines = 0;
    for (std::string line; std::getline(in, line);) {
        // Only lines that name this picture count, so other messages in the log do not disturb the
        // result.
        lines += line.find("broken_once.png") != std::string::npos ? 1 : 0;
    }
    EXPECT_EQ(1, lines);
}

TEST_F(Images, APictureTooLargeToDecodeIsRefusedBeforeDecodingAndLoggedOnce)
{
    struct Case {
        int w;
        int h;
        bool loads;
    };
    // Either bound alone refuses a picture. 4096 x 4096 x 4 bytes is 64 MB; 1200 x 1000 is 1200000
    // pixels, above 1048576; 3000 x 8 is only 24000 pixels but 3000 is above 2048. The last case,
    // 880 x 320 or 281600 pixels, passes both.
    const Case cases[] = {
        {4096, 4096, false},  // a few kilobytes that would decode to 64 MB
        {1200, 1000, false},  // sides within the bound, pixels beyond it
        {3000, 8, false},     // few pixels, a side beyond the bound
        {880, 320, true},     // the largest picture the key shows
    };
    const std::string logFile = boardFile("/tmp/large.log");
    ASSERT_EQ(0, keylog::startOutput(logFile.c_str()));
    for (const Case& c : cases) {
        const std::string name = "large_" + std::to_string(c.w) + "x" + std::to_string(c.h) + ".png";
        SCOPED_TRACE(name);
        png_image png;
        // libpng's simplified API requires the structure to be zeroed and its version set before
        // use; otherwise the write is refused.
        memset(&png, 0, sizeof png);
        png.version = PNG_IMAGE_VERSION;
        png.width = static_cast<png_uint_32>(c.w);
        png.height = static_cast<png_uint_32>(c.h);
        png.format = PNG_FORMAT_GRAY;
        // Grey takes one byte per pixel, so the buffer is exactly width times height. The casts to
        // size_t come before the multiplication, so the product is not formed in int.
        const std::vector<uint8_t> white(static_cast<size_t>(c.w) * static_cast<size_t>(c.h), 0xFF);
        // A row stride of 0 tells libpng that the rows are packed without gaps, as they are in
        // this vector.
        ASSERT_NE(0, png_image_write_to_file(&png, imageFile(name).c_str(), 0, white.data(), 0, nullptr));
        LiteImage* img = image(win_->box, 10, 10, 20, 20);
        // Two tries on one box: both must give the same answer, while the log may name a refused
        // file only once. Three refused files tried twice make six failures but three lines.
        for (int i = 0; i < 2; ++i) {
            EXPECT_EQ(c.loads, DFB_OK == lite_load_image(img, imagePath(name).c_str()));
        }
        lite_update_box(win_->box, nullptr);
        EXPECT_EQ(c.loads ? argb(0xFF, 0xFF, 0xFF, 0xFF) : kBlack, pixel(15, 15));
        // The box is removed and the window redrawn, so no white pixel of one case can satisfy or
        // spoil the next.
        lite_destroy_box(LITE_BOX(img));
        lite_update_box(win_->box, nullptr);
    }
    keylog::stopOutput();
    std::ifstream in(logFile);
    std::vector<std::string> refused;
    for (std::string line; std::getline(in, line);) {
        if (line.find("large_") != std::string::npos) {
            refused.push_back(line);
        }
    }
    ASSERT_EQ(3u, refused.size());
    // Log lines keep the order of the cases, so the first belongs to 4096 x 4096. The text carries
    // both limits, so changing a limit or the wording means changing this string and the cases
    // above.
    EXPECT_NE(std::string::npos, refused[0].find("large_4096x4096.png: 4096 x 4096 is beyond 2048 x 2048 or 1048576 pixels"))
        << refused[0];
}

TEST_F(Images, ProgressBarShowsTheForegroundUpToTheValue)
{
    ASSERT_TRUE(writeSolidPng("progress.png", 200, 40, kGreen));
    ASSERT_TRUE(writeSolidPng("progress_bg.png", 200, 40, kBlue));
    LiteProgressBar* bar = nullptr;
    // The bar covers columns 20 to 219, so the value 0.5 ends the foreground at 20 + 100 = 120.
    // Columns 119 and 121 are checked on either side, and 120 itself is left open.
    const DFBRectangle rect{20, 130, 200, 40};
    ASSERT_EQ(DFB_OK, lite_new_progressbar(win_->box, &rect, nullptr, &bar));
    ASSERT_EQ(DFB_OK, lite_set_progressbar_images(bar, "/usr/local/share/zol/image//progress.png",
                                                  "/usr/local/share/zol/image//progress_bg.png"));
    struct Case {
        float value;
        uint32_t at30;
        uint32_t at119;
        uint32_t at121;
        uint32_t at219;
    };
    // The last two rows lie outside 0 to 1 and must look like the nearest end: 7 like a full bar,
    // -1 like an empty one.
    const Case cases[] = {
        {0.0f, kBlue, kBlue, kBlue, kBlue},
        {0.5f, kGreen, kGreen, kBlue, kBlue},
        {1.0f, kGreen, kGreen, kGreen, kGreen},
        {7.0f, kGreen, kGreen, kGreen, kGreen},
        {-1.0f, kBlue, kBlue, kBlue, kBlue},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        lite_set_progressbar_value(bar, c.value);
        lite_update_box(LITE_BOX(bar), nullptr);
        EXPECT_EQ(c.at30, pixel(30, 150));
        EXPECT_EQ(c.at119, pixel(119, 150));
        EXPECT_EQ(c.at121, pixel(121, 150));
        EXPECT_EQ(c.at219, pixel(219, 150));
    }
    // v starts at -1, which is also the last value set. Reading 0 therefore shows both that the
    // getter wrote to v and that the bar stores the limited value, not just draws it.
    float v = -1;
    lite_get_progressbar_value(bar, &v);
    EXPECT_EQ(0.0f, v);
}

}  // namespace

// Pictures drawn at their own size give the window surface exactly the
// bytes of one alpha blend of the whole picture, whatever mix of opaque,
// clear and in-between alpha they hold, over a background that is itself
// partly transparent; so do scaled ones.
namespace {

// A picture: colour from the position, alpha by kind.
std::vector<uint32_t> testPicture(int kind, int w, int h)
{
    // Pixels are stored row by row without padding, so x,y sits at y * w + x. The helpers below
    // copy rows by the same rule.
    std::vector<uint32_t> px(static_cast<size_t>(w) * static_cast<size_t>(h));
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            uint32_t a = 255;
            // This is the distance to the nearest border, 0 on the outermost pixels. In a 48 x 40
            // picture, pixel 3,20 gives min(3, 20, 44, 19) = 3, which falls in the soft ring.
            const int edge = std::min(std::min(x, y), std::min(w - 1 - x, h - 1 - y));
            switch (kind) {
            case 0:  // an icon: clear outside, a soft ring, opaque inside
                // The remainder plus 1 keeps the ring between 1 and 254, never fully clear or
                // opaque. At 3,20 it is (111 + 220) % 254 + 1 = 78.
                a = edge < 2 ? 0 : (edge < 5 ? static_cast<uint32_t>((x * 37 + y * 11) % 254 + 1) : 255);
                break;
            case 1:  // opaque throughout
                break;
            case 2:  // clear throughout
                a = 0;
                break;
            case 3:  // in-between everywhere, in a pattern of many runs
                a = static_cast<uint32_t>((x * 53 + y * 29) % 256);
                break;
            default:  // a background: alpha falling off to the right
                // With a width of 200, alpha runs from 255 in column 0 to 255 - 253 = 2 in column
                // 199, so the background never becomes fully clear.
                a = static_cast<uint32_t>(255 - (x * 255) / w);
                break;
            }
            // Colour is not multiplied by alpha, so even clear pixels carry one. Since it changes
            // with the position, a picture drawn a pixel off shows up in the comparison.
            px[static_cast<size_t>(y * w + x)] = (a << 24) | (static_cast<uint32_t>(x * 4 & 255) << 16) |
                                                 (static_cast<uint32_t>(y * 6 & 255) << 8) |
                                                 static_cast<uint32_t>((x * y) & 255);
        }
    }
    return px;
}

// Builds a reference surface straight from the pixels, without the PNG loader or the toolkit's
// drawing. It returns nullptr if the surface cannot be created; otherwise the caller has to
// release it.
IDirectFBSurface* plainSurface(const std::vector<uint32_t>& px, int w, int h)
{
    IDirectFB* dfb = lite_get_dfb_interface();
    DFBSurfaceDescription d{};
    d.flags = static_cast<DFBSurfaceDescriptionFlags>(DSDESC_WIDTH | DSDESC_HEIGHT | DSDESC_PIXELFORMAT);
    d.width = w;
    d.height = h;
    d.pixelformat = DSPF_ARGB;
    IDirectFBSurface* s = nullptr;
    if (dfb->CreateSurface(dfb, &d, &s) != DFB_OK) {
        return nullptr;
    }
    void* data = nullptr;
    int pitch = 0;
    s->Lock(s, DSLF_WRITE, &data, &pitch);
    for (int y = 0; y < h; ++y) {
        // The surface's pitch is in bytes and may exceed 4 * w, so each row is copied by itself.
        // The vector is indexed in pixels and the surface in bytes.
        memcpy(static_cast<uint8_t*>(data) + y * pitch, px.data() + static_cast<size_t>(y * w), 4 * static_cast<size_t>(w));
    }
    s->Unlock(s);
    return s;
}

// Copies a surface into packed rows, so that two surfaces with different pitches can be compared.
// It relies on four bytes per pixel; a failed lock gives an empty vector.
std::vector<uint32_t> surfacePixels(IDirectFBSurface* s, int w, int h)
{
    std::vector<uint32_t> out(static_cast<size_t>(w) * static_cast<size_t>(h));
    void* data = nullptr;
    int pitch = 0;
    if (s->Lock(s, DSLF_READ, &data, &pitch) != DFB_OK) {
        return {};
    }
    for (int y = 0; y < h; ++y) {
        memcpy(out.data() + static_cast<size_t>(y * w), static_cast<uint8_t*>(data) + y * pitch, 4 * static_cast<size_t>(w));
    }
    s->Unlock(s);
    return out;
}

}  // namespace

TEST_F(Images, PicturesGiveTheBytesOfOneBlend)
{
    constexpr int kW = 240;
    constexpr int kH = 320;
    LiteWindow* w = window(0, 0, kW, kH, true, 255, DFBColor{0x80, 0x10, 0x20, 0x30});
    ASSERT_NE(nullptr, w);
    const std::vector<uint32_t> back = testPicture(4, 200, 300);
    ASSERT_TRUE(writePixelsPng("blend_back.png", 200, 300, back));
    // A picture is blended at its own size when pw and ph equal the size in at, and scaled
    // otherwise.
    struct Placed {
        int kind;
        DFBRectangle at;
        int pw;
        int ph;
    };
    // The fifth entry doubles 48 x 40 to 96 x 80. The last one reaches column 250 in a window 240
    // wide, so its ten right columns must be cut off.
    const Placed placed[] = {
        {0, {10, 10, 48, 40}, 48, 40},   {1, {70, 10, 30, 30}, 30, 30},  {2, {110, 10, 30, 30}, 30, 30},
        {3, {150, 10, 40, 40}, 40, 40},  {0, {10, 80, 96, 80}, 48, 40},  {0, {120, 80, 64, 64}, 64, 64},
        {0, {190, 250, 60, 60}, 60, 60},  // partly off the window
    };
    LiteImage* backImage = nullptr;
    const DFBRectangle backRect{5, 5, 200, 300};
    // The background box is added before the others so that it lies beneath them. The reference
    // below blends in the same order, since blending in another order gives other bytes.
    ASSERT_EQ(DFB_OK, lite_new_image(w->box, &backRect, nullptr, &backImage));
    ASSERT_EQ(DFB_OK, lite_load_image(backImage, imagePath("blend_back.png").c_str()));
    std::vector<std::vector<uint32_t>> pictures;
    for (size_t i = 0; i < sizeof(placed) / sizeof(placed[0]); ++i) {
        const Placed& p = placed[i];
        // The pixels are kept so that the reference is built from the same values that went into
        // the PNG files.
        pictures.push_back(testPicture(p.kind, p.pw, p.ph));
        const std::string name = "blend_" + std::to_string(i) + ".png";
        ASSERT_TRUE(writePixelsPng(name, p.pw, p.ph, pictures.back()));
        LiteImage* img = nullptr;
        ASSERT_EQ(DFB_OK, lite_new_image(w->box, &p.at, nullptr, &img));
        ASSERT_EQ(DFB_OK, lite_load_image(img, imagePath(name).c_str()));
    }
    ASSERT_EQ(DFB_OK, lite_draw_box(w->box, nullptr, DFB_FALSE));

    // The same scene by single blends of the whole pictures.
    IDirectFB* dfb = lite_get_dfb_interface();
    DFBSurfaceDescription d{};
    d.flags = static_cast<DFBSurfaceDescriptionFlags>(DSDESC_WIDTH | DSDESC_HEIGHT | DSDESC_PIXELFORMAT);
    d.width = kW;
    d.height = kH;
    d.pixelformat = DSPF_ARGB;
    IDirectFBSurface* want = nullptr;
    ASSERT_EQ(DFB_OK, dfb->CreateSurface(dfb, &d, &want));
    // Clear takes red, green, blue, alpha, while DFBColor lists alpha first. This is the same
    // colour as the window's background above.
    want->Clear(want, 0x10, 0x20, 0x30, 0x80);
    // Without this flag Blit would copy the source pixels over the target instead of blending them
    // by their alpha.
    want->SetBlittingFlags(want, DSBLIT_BLEND_ALPHACHANNEL);
    IDirectFBSurface* b = plainSurface(back, 200, 300);
    want->Blit(want, b, nullptr, 5, 5);
    b->Release(b);
    for (size_t i = 0; i < sizeof(placed) / sizeof(placed[0]); ++i) {
        const Placed& p = placed[i];
        IDirectFBSurface* s = plainSurface(pictures[i], p.pw, p.ph);
        if (p.pw == p.at.w && p.ph == p.at.h) {
            want->Blit(want, s, nullptr, p.at.x, p.at.y);
        } else {
            want->StretchBlit(want, s, nullptr, &p.at);
        }
        s->Release(s);
    }
    const std::vector<uint32_t> expected = surfacePixels(want, kW, kH);
    want->Release(want);
    // The window's own surface is read, not the screen, so the alpha left after blending is
    // compared along with the colours.
    const std::vector<uint32_t> got = surfacePixels(w->surface, kW, kH);
    ASSERT_EQ(expected.size(), got.size());
    int differing = 0;
    for (size_t i = 0; i < got.size(); ++i) {
        // The counter rises at every mismatch, but only the first five are printed, so a wholly
        // wrong picture does not flood the output.
        if (got[i] != expected[i] && ++differing <= 5) {
            ADD_FAILURE() << "pixel " << i % kW << "," << i / kW << ": " << std::hex << got[i] << " want "
                          << expected[i];
        }
    }
    EXPECT_EQ(0, differing);
}
