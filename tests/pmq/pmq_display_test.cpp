// The display and key-light commands: attributes, and the pixels "LCM"
// leaves in the board's framebuffer file.
#include "pmq_device_fixture.h"

#include <string>
#include <unistd.h>

namespace {

using simstation::Reply;

constexpr const char kBacklight[] = "/sys/class/backlight/mxs-bl/brightness";
using pmqdevice::kBlank;
constexpr const char kLed[] = "/sys/class/leds/vkey_led/brightness";
constexpr const char kRefresh[] = "/sys/class/LCM/OT022/refresh_test";

// Each row seeds the attribute, sends one line and checks both the reply and what the attribute
// then holds.
TEST_F(PmqDevices, DisplayAttributesTakeTheirWords)
{
    struct Case {
        const char* line;
        const char* attribute;
        const char* before;
        const char* after;  // what the attribute holds afterwards
        const char* error;
    };
    // Levels are clamped to 0..100: 150 stores "100" and -5 stores "0". Accepted values are stored
    // without a newline, so a rejected line shows by the seed surviving whole, as in "80\n".
    const Case cases[] = {
        {"LCM Backlight Level 150", kBacklight, "80\n", "100", "Non"},
        {"LCM Backlight Level -5", kBacklight, "80\n", "0", "Non"},
        {"LCM Backlight Level 40", kBacklight, "80\n", "40", "Non"},
        {"LCM Backlight Level", kBacklight, "80\n", "80\n", "pmq_set_backlight_on_off failed"},
        {"LCM Backlight Level high", kBacklight, "80\n", "80\n", "pmq_set_backlight_on_off failed"},
        {"LCM Backlight ON", kBacklight, "80\n", "100", "Non"},
        {"LCM Backlight off", kBacklight, "80\n", "0", "Non"},
        {"LCM Backlight maybe", kBacklight, "80\n", "80\n", "pmq_set_backlight_on_off failed"},
        {"LCM Power on", kBlank, "1\n", "6", "Non"},
        {"LCM Power off", kBlank, "0\n", "1", "Non"},
        {"LCM Power maybe", kBlank, "0\n", "0\n", "pmq_set_lcm_power_on_off failed"},
        {"LED 1 half", kLed, "0\n", "50", "Non"},
        {"LED 1 ON", kLed, "0\n", "100", "Non"},
        {"LED 0 off", kLed, "50\n", "0", "Non"},
        {"LED on", kLed, "0\n", "0\n", "pmq_set_len: wrong parameter!"},
        {"LED 1 dim", kLed, "0\n", "0\n", "pmq_set_len: wrong parameter!"},
    };
    for (const Case& c : cases) {
        board.write(c.attribute, c.before);
        Reply reply = run(c.line);
        EXPECT_EQ(c.error, reply.error) << c.line;
        EXPECT_EQ(c.error == std::string("Non") ? "ok" : "error", reply.status) << c.line;
        EXPECT_EQ(c.after, board.read(c.attribute)) << c.line;
    }
    // With the attribute gone a well-formed line fails at the write, which has its own error text,
    // distinct from the wrong-parameter one.
    unlink(board.path(kLed).c_str());
    EXPECT_EQ("pmq_set_leds_on_off failed", run("LED 1 on").error);
}

// Draws through pmq and reads the pixels back from the framebuffer file. The helpers assume a
// screen 240 pixels wide with no padding between rows. draw() waits for the closing reply, so a
// frame() taken after it sees the finished picture.
class PmqLcm : public PmqDevices {
protected:
    std::string frame() const { return board.read("/dev/fb0"); }
    // The bytes of pixel (x, y) at bpp bytes per pixel.
    static std::string pixel(const std::string& fb, int x, int y, int bpp = 2)
    {
        // At two bytes per pixel, (80, 319) starts at (319 * 240 + 80) * 2 = 153280, inside the
        // 153600 bytes of a full frame.
        return fb.substr((static_cast<size_t>(y) * 240 + static_cast<size_t>(x)) * bpp, static_cast<size_t>(bpp));
    }
    // True when every pixel of the rectangle is the given bytes.
    static bool filled(const std::string& fb, int x, int y, int w, int h, const std::string& bytes)
    {
        for (int row = y; row < y + h; ++row) {
            for (int col = x; col < x + w; ++col) {
                // The length of the expected bytes also sets the depth, so a three-byte colour
                // checks a 24-bit frame.
                if (pixel(fb, col, row, static_cast<int>(bytes.size())) != bytes) {
                    return false;
                }
            }
        }
        return true;
    }
    void draw(const std::string& line)
    {
        Reply reply = run(line);
        EXPECT_EQ("Non", reply.error) << line;
        EXPECT_EQ("ok", reply.status) << line;
    }
};

// Builds the string byte by byte, because many pixels contain 0x00 and a plain C string would end
// there.
std::string bytes(std::initializer_list<int> b)
{
    std::string s;
    for (int v : b) {
        s += static_cast<char>(v);
    }
    return s;
}

TEST_F(PmqLcm, WholeScreenColoursAt16Bits)
{
    struct Case {
        const char* line;
        std::string pixel;
    };
    // Pixels are 5-6-5 bits, low byte first: red is 0xF800, stored as 00 F8, and gray 0x7BEF,
    // stored as EF 7B.
    const Case cases[] = {
        {"LCM red", bytes({0x00, 0xF8})},     {"LCM green", bytes({0xE0, 0x07})},
        {"LCM Blue", bytes({0x1F, 0x00})},    {"LCM BLUE", bytes({0x1F, 0x00})},
        {"LCM gray", bytes({0xEF, 0x7B})},    {"LCM yellow", bytes({0xE0, 0xFF})},
        {"LCM white", bytes({0xFF, 0xFF})},   {"LCM black", bytes({0x00, 0x00})},
        {"LCM bw", bytes({0x00, 0x00})},      {"LCM AOI1", bytes({0x00, 0xF8})},
        {"LCM AOI4", bytes({0xE3, 0x18})},    {"LCM AOI7", bytes({0xFF, 0xFF})},
    };
    for (const Case& c : cases) {
        // The 0x55 filler matches none of the colours, so a pixel the command skipped cannot pass
        // as drawn, not even where the previous row had the same colour. The size, 240 * 320 * 2,
        // selects 16 bits.
        board.write("/dev/fb0", std::string(153600, '\x55'));
        draw(c.line);
        EXPECT_TRUE(filled(frame(), 0, 0, 240, 320, c.pixel)) << c.line;
    }
    EXPECT_TRUE(outputHas("AOI4\n"));
}

TEST_F(PmqLcm, PatternsAt16Bits)
{
    draw("LCM rgb");
    std::string fb = frame();
    // Three bars of 80 columns, sampled on both sides of the borders at 80 and 160.
    EXPECT_EQ(bytes({0x00, 0xF8}), pixel(fb, 79, 0));
    EXPECT_EQ(bytes({0xE0, 0x07}), pixel(fb, 80, 319));
    EXPECT_EQ(bytes({0xE0, 0x07}), pixel(fb, 159, 100));
    EXPECT_EQ(bytes({0x1F, 0x00}), pixel(fb, 160, 200));
    EXPECT_TRUE(filled(fb, 0, 0, 80, 320, bytes({0x00, 0xF8})));

    // Value 255 down to row 64, then 320 - row: 255 at 65, 1 at 319.
    draw("LCM AOI0");
    fb = frame();
    EXPECT_EQ(bytes({0x00, 0xF8}), pixel(fb, 0, 0));
    EXPECT_EQ(bytes({0x00, 0xF8}), pixel(fb, 59, 64));
    EXPECT_EQ(bytes({0x00, 0xF8}), pixel(fb, 0, 65));
    EXPECT_EQ(bytes({0x00, 0x00}), pixel(fb, 0, 319));
    EXPECT_EQ(bytes({0xE0, 0x07}), pixel(fb, 60, 64));
    // Four ramps of 60 columns: red, green, blue, gray. Row 300 has value 20; green keeps six
    // bits, 20 >> 2 = 5, and 5 << 5 = 0x00A0.
    EXPECT_EQ(bytes({0xA0, 0x00}), pixel(fb, 60, 300));  // green 20
    EXPECT_EQ(bytes({0x1F, 0x00}), pixel(fb, 120, 64));
    EXPECT_EQ(bytes({0xFF, 0xFF}), pixel(fb, 239, 0));
    // Value 8 gives red 1, green 2 and blue 1, together 0x0841.
    EXPECT_EQ(bytes({0x41, 0x08}), pixel(fb, 239, 312));  // gray 8

    draw("LCM AOI8");
    fb = frame();
    const std::string gray = bytes({0xEF, 0x7B});
    // The samples fit four boxes 40 columns wide, 16 apart, over rows 60 to 259 on gray. The pairs
    // 15/16 and 55/56 pin the first box's sides, rows 59 and 260 its top and bottom.
    EXPECT_EQ(gray, pixel(fb, 15, 100));
    EXPECT_EQ(bytes({0xFF, 0xFF}), pixel(fb, 16, 60));
    EXPECT_EQ(bytes({0xFF, 0xFF}), pixel(fb, 55, 259));
    EXPECT_EQ(gray, pixel(fb, 56, 100));
    EXPECT_EQ(gray, pixel(fb, 30, 59));
    EXPECT_EQ(gray, pixel(fb, 30, 260));
    EXPECT_EQ(bytes({0xFF, 0x07}), pixel(fb, 72, 100));   // cyan
    EXPECT_EQ(bytes({0xE0, 0xFF}), pixel(fb, 167, 100));  // yellow
    EXPECT_EQ(bytes({0x1F, 0xF8}), pixel(fb, 223, 259));  // magenta
    EXPECT_EQ(gray, pixel(fb, 224, 100));

    draw("LCM AOIa");
    fb = frame();
    // One flat colour for each 120 by 160 quarter of the screen.
    EXPECT_TRUE(filled(fb, 0, 0, 120, 160, bytes({0x3B, 0xB6})));
    EXPECT_TRUE(filled(fb, 120, 0, 120, 160, bytes({0x55, 0xAD})));
    EXPECT_TRUE(filled(fb, 0, 160, 120, 160, bytes({0x18, 0xC6})));
    EXPECT_TRUE(filled(fb, 120, 160, 120, 160, bytes({0xDC, 0xAE})));

    // A word that names nothing, or none, draws nothing.
    for (const char* line : {"LCM nonsense", "LCM"}) {
        // draw() also demands an ok reply, so an unknown word is not an error for the sender; only
        // the log mentions it. The frame must still equal the AOIa picture. EXPECT_TRUE keeps a
        // mismatch from printing two whole frames.
        draw(line);
        EXPECT_TRUE(frame() == fb) << line;
    }
    EXPECT_TRUE(logHas("pmq_fill_lcm_color unknown color\n"));
}

TEST_F(PmqLcm, OtherDepthsAndNoFramebuffer)
{
    // The depth follows from the file's size: 230400 / (240 * 320) = 3 bytes per pixel, and 307200
    // gives 4. At these depths the order is blue, green, red, with a zero fourth byte in the
    // 32-bit case.
    board.write("/dev/fb0", std::string(230400, '\0'));
    draw("LCM red");
    EXPECT_TRUE(filled(frame(), 0, 0, 240, 320, bytes({0x00, 0x00, 0xFF})));
    board.write("/dev/fb0", std::string(307200, '\0'));
    draw("LCM green");
    EXPECT_TRUE(filled(frame(), 0, 0, 240, 320, bytes({0x00, 0xFF, 0x00, 0x00})));

    // 1000 bytes cannot hold 76800 pixels at any depth, so the command fails and must leave the
    // file untouched. A missing file gives the same error.
    board.write("/dev/fb0", std::string(1000, '\0'));
    EXPECT_EQ("init_framebuffer failed", run("LCM red").error);
    EXPECT_EQ(std::string(1000, '\0'), frame());
    unlink(board.path("/dev/fb0").c_str());
    Reply none = run("LCM red");
    EXPECT_EQ("init_framebuffer failed", none.error);
    EXPECT_EQ("error", none.status);
}

// "1": the panel wants each drawing acknowledged; "2": no handshake at all.
TEST_F(PmqLcm, RefreshHandshake)
{
    board.write(kRefresh, "1\n");
    draw("LCM red");
    EXPECT_EQ("0\n", board.read(kRefresh));
    // Set again because the first drawing left 0; a pattern has to go through the same handshake
    // as a plain colour.
    board.write(kRefresh, "1\n");
    draw("LCM AOI9");
    EXPECT_EQ("0\n", board.read(kRefresh));
    board.write(kRefresh, "2\n");
    draw("LCM blue");
    EXPECT_EQ("2\n", board.read(kRefresh));
}

}  // namespace
