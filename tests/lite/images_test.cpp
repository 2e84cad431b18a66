// Image boxes and progress bars seen on the screen; broken pictures.
#include "png_fixture.h"
#include "ui_harness.h"

#include "log_output.h"

#include <fstream>

using namespace keytest::ui;

namespace {

constexpr uint32_t kBlack = argb(0xFF, 0, 0, 0);
constexpr uint32_t kRed = argb(0xFF, 0xFF, 0, 0);
constexpr uint32_t kGreen = argb(0xFF, 0, 0xFF, 0);
constexpr uint32_t kBlue = argb(0xFF, 0, 0, 0xFF);

class Images : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        win_ = window(0, 0, 240, 320, true, 255, DFBColor{0xFF, 0, 0, 0});
        ASSERT_NE(nullptr, win_);
    }
    LiteImage* image(LiteBox* parent, int x, int y, int w, int h)
    {
        LiteImage* img = nullptr;
        const DFBRectangle rect{x, y, w, h};
        EXPECT_EQ(DFB_OK, lite_new_image(parent, &rect, nullptr, &img));
        return img;
    }
    LiteWindow* win_ = nullptr;
};

TEST_F(Images, SolidPictureFillsExactlyItsRectangle)
{
    ASSERT_TRUE(writeSolidPng("solid_red.png", 40, 30, kRed));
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
    LiteImage* dot = image(LITE_BOX(back), 40, 40, 6, 6);
    lite_load_image(back, imagePath("small_green.png").c_str());
    lite_load_image(dot, imagePath("small_blue.png").c_str());
    lite_update_box(win_->box, nullptr);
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
    ASSERT_EQ(kRed, pixel(15, 15));

    lite_set_image_name(img, "broken.png");
    EXPECT_NE(DFB_OK, lite_load_image(img, imagePath("broken.png").c_str()));
    lite_update_box(win_->box, nullptr);
    EXPECT_EQ(kBlack, pixel(15, 15));
    EXPECT_STREQ("broken.png", lite_get_image_name(img));

    EXPECT_NE(DFB_OK, lite_load_image(img, imagePath("no_such_picture.png").c_str()));
    EXPECT_NE(DFB_OK, lite_load_image(img, nullptr));
    EXPECT_STREQ("broken.png", lite_get_image_name(img));
}

TEST_F(Images, BrokenPictureIsLoggedOnce)
{
    ASSERT_TRUE(writeBrokenPng("broken_once.png"));
    const std::string logFile = boardFile("/tmp/images.log");
    ASSERT_EQ(0, keylog::startOutput(logFile.c_str()));
    // A page that comes back loads its pictures again.
    for (int i = 0; i < 3; ++i) {
        LiteImage* img = image(win_->box, 10, 10, 20, 20);
        EXPECT_NE(DFB_OK, lite_load_image(img, imagePath("broken_once.png").c_str()));
        lite_destroy_box(LITE_BOX(img));
    }
    keylog::stopOutput();
    std::ifstream in(logFile);
    int lines = 0;
    for (std::string line; std::getline(in, line);) {
        lines += line.find("broken_once.png") != std::string::npos ? 1 : 0;
    }
    EXPECT_EQ(1, lines);
}

TEST_F(Images, ProgressBarShowsTheForegroundUpToTheValue)
{
    ASSERT_TRUE(writeSolidPng("progress.png", 200, 40, kGreen));
    ASSERT_TRUE(writeSolidPng("progress_bg.png", 200, 40, kBlue));
    LiteProgressBar* bar = nullptr;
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
    float v = -1;
    lite_get_progressbar_value(bar, &v);
    EXPECT_EQ(0.0f, v);
}

}  // namespace
