// The display and key-light commands: backlight, panel power, the screen's
// colours and the optical station's inspection patterns, the key LED.
#include "pmq_fb.h"
#include "pmq_file.h"
#include "pmq_handlers.h"
#include "pmq_log.h"
#include "pmq_reply.h"
#include "pmq_text.h"

#include <stdio.h>
#include <string.h>
#include <unistd.h>

namespace {

// Carries out the display and key-light commands by writing text to sysfs nodes or by drawing into
// the framebuffer. The backlight, panel power and LED handlers parse their words, write a node and
// reply according to the result. pmq_fill_lcm_color instead maps the framebuffer, looks the word
// up in kLcmPatterns, calls the drawing function found there and releases the mapping before it
// replies. The drawing functions take no arguments, so that they fit the table, and rely on that
// mapping being in place.
constexpr const char kBacklightNode[] = "/sys/class/backlight/mxs-bl/brightness";
constexpr const char kBlankNode[] = "/sys/class/graphics/fb0/blank";
constexpr const char kLedNode[] = "/sys/class/leds/vkey_led/brightness";

constexpr const char* const kOnOff[] = {"on", "off", nullptr};
constexpr const char* const kLedWords[] = {"on", "off", "half", nullptr};
// Runs parallel to kLedWords: the position of the word found picks the value, so "half", at 2,
// writes "50". Both lists must change together.
constexpr const char* const kLedValues[] = {"100", "0", "50"};

constexpr int W = PMQ_SCREEN_WIDTH;
constexpr int H = PMQ_SCREEN_HEIGHT;

struct Rgb {
    int r, g, b;
};

// Fills the whole screen with an exact colour, for shades given as numbers instead of one of
// pmq_fill_screen's letters.
void solid(const Rgb& c)
{
    pmq_lcm_handshaken([&c] { pmq_fb_fill_rgb(0, 0, W, H, c.r, c.g, c.b); });
}

void drawBlack() { pmq_fill_screen('k'); }
void drawWhite() { pmq_fill_screen('w'); }
void drawRed() { pmq_fill_screen('r'); }
void drawGreen() { pmq_fill_screen('g'); }
void drawBlue() { pmq_fill_screen('b'); }
void drawGray() { pmq_fill_screen('l'); }
void drawYellow() { pmq_fill_screen('y'); }

// Two full fills in a row, white and then black, so black is what stays on the screen.
void drawBlackWhite()
{
    pmq_fill_screen('w');
    pmq_fill_screen('k');
}

// Three bars 80 pixels wide, side by side over columns 0 to 239, in full height.
void drawStripes()
{
    pmq_lcm_handshaken([] {
        pmq_fb_fill_rgb(0, 0, 80, H, 255, 0, 0);
        pmq_fb_fill_rgb(80, 0, 80, H, 0, 255, 0);
        pmq_fb_fill_rgb(160, 0, 80, H, 0, 0, 255);
    });
}

// Red, green, blue and gray bars whose value falls from 255 (rows 0-64)
// to 1 at the bottom row.
void drawAoi0()
{
    pmq_lcm_handshaken([] {
        for (int row = 0; row < H; ++row) {
            // The value is the distance to the bottom edge, held at 255 to fit a colour channel.
            // On a screen of 320 rows, row 64 would give 256 and is held, row 65 gives 255 itself,
            // row 66 gives 254 and row 319 gives 1.
            const int v = H - row >= 256 ? 255 : H - row;
            pmq_fb_fill_rgb(0, row, 60, 1, v, 0, 0);
            pmq_fb_fill_rgb(60, row, 60, 1, 0, v, 0);
            pmq_fb_fill_rgb(120, row, 60, 1, 0, 0, v);
            pmq_fb_fill_rgb(180, row, 60, 1, v, v, v);
        }
    });
}

void drawAoi1() { solid({255, 0, 0}); }
void drawAoi2() { solid({0, 255, 0}); }
void drawAoi3() { solid({0, 0, 255}); }
void drawAoi4() { solid({31, 31, 31}); }
void drawAoi6() { solid({127, 127, 127}); }

// Gray with four bars 40 pixels wide over rows 60-259.
void grayWithBars(const Rgb (&bars)[4])
{
    // Left edges 56 apart: 40 pixels of bar and 16 of gray between two bars. The last bar ends
    // before column 224.
    constexpr int kBarLeft[] = {16, 72, 128, 184};
    pmq_lcm_handshaken([&bars, &kBarLeft] {
        // The gray must be painted first, as it covers the full screen and would wipe out the
        // bars.
        pmq_fb_fill_rgb(0, 0, W, H, 127, 127, 127);
        for (int i = 0; i < 4; ++i) {
            pmq_fb_fill_rgb(kBarLeft[i], 60, 40, 200, bars[i].r, bars[i].g, bars[i].b);
        }
    });
}

void drawAoi8()
{
    constexpr Rgb kBars[4] = {{255, 255, 255}, {0, 255, 255}, {255, 255, 0}, {255, 0, 255}};
    grayWithBars(kBars);
}

void drawAoi9()
{
    constexpr Rgb kBars[4] = {{0, 0, 0}, {255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
    grayWithBars(kBars);
}

// Four blocks of 120 by 160 pixels, two light blues and two grays placed diagonally opposite each
// other.
void drawAoia()
{
    pmq_lcm_handshaken([] {
        pmq_fb_fill_rgb(0, 0, 120, 160, 176, 196, 222);
        pmq_fb_fill_rgb(120, 0, 120, 160, 169, 169, 169);
        pmq_fb_fill_rgb(0, 160, 120, 160, 192, 192, 192);
        pmq_fb_fill_rgb(120, 160, 120, 160, 173, 216, 230);
    });
}

struct LcmPattern {
    const char* word;
    void (*draw)();
    bool printsName;  // the inspection patterns name themselves on the console
};

// Looked up in order, the word compared without letter case over the
// pattern's name.
constexpr LcmPattern kLcmPatterns[] = {
    {"black", drawBlack, false},  {"white", drawWhite, false},   {"red", drawRed, false},
    {"green", drawGreen, false},  {"blue", drawBlue, false},     {"rgb", drawStripes, false},
    {"bw", drawBlackWhite, false}, {"gray", drawGray, false},    {"AOI0", drawAoi0, true},
    {"AOI1", drawAoi1, true},     {"AOI2", drawAoi2, true},      {"AOI3", drawAoi3, true},
    {"AOI4", drawAoi4, true},     {"AOI5", drawBlack, true},     {"AOI6", drawAoi6, true},
    {"AOI7", drawWhite, true},    {"AOI8", drawAoi8, true},      {"AOI9", drawAoi9, true},
    {"AOIa", drawAoia, true},     {"yellow", drawYellow, false},
};

// Only as many characters as the pattern's name has are compared, so "RED" and "redder" both find
// "red", while "re" finds nothing. The first match wins: a new name that begins with an existing
// one has to stand before it in the table.
const LcmPattern* findPattern(const char* word)
{
    if (word == nullptr) {
        return nullptr;
    }
    for (const LcmPattern& p : kLcmPatterns) {
        if (strncasecmp(word, p.word, strlen(p.word)) == 0) {
            return &p;
        }
    }
    return nullptr;
}

}  // namespace

int pmq_set_backlight_on_off(char* line, std::atomic<int>*)
{
    const int choice = pmq_find_keyword(pmq_nth_word(line, 2), kOnOff);
    // An unknown word is refused before the node is touched, because the choice is tested first.
    if (choice < 0 || pmq_write_node(kBacklightNode, choice == 0 ? "100" : "0") < 0) {
        send_response("pmq_set_backlight_on_off failed", PMQ_STATUS_ERROR);
        return 0;
    }
    send_response(nullptr, PMQ_STATUS_OK);
    return 0;
}

int pmq_set_backlight_level(char* line, std::atomic<int>*)
{
    int level = 0;
    // Without a number nothing is written.
    if (sscanf(line, "%*s %*s %*s %d", &level) != 1) {
        send_response("pmq_set_backlight_on_off failed", PMQ_STATUS_ERROR);
        return 0;
    }
    // Held to 0 to 100, so 150 is written as "100" and the text needs at most three digits.
    level = level < 0 ? 0 : (level > 100 ? 100 : level);
    char text[8];
    snprintf(text, sizeof text, "%d", level);
    if (pmq_write_node(kBacklightNode, text) < 0) {
        send_response("pmq_set_backlight_on_off failed", PMQ_STATUS_ERROR);
        return 0;
    }
    send_response(nullptr, PMQ_STATUS_OK);
    return 0;
}

int pmq_set_lcm_power_on_off(char* line, std::atomic<int>*)
{
    const int choice = pmq_find_keyword(pmq_nth_word(line, 2), kOnOff);
    if (choice < 0) {
        printf("pmq_set_lcm_power_on_off_parameter_error\n");
        send_response("pmq_set_lcm_power_on_off failed", PMQ_STATUS_ERROR);
        return 0;
    }
    // Result of the one write that decides the reply: the first of the pair for "on", the last for
    // "off". The other write's result is ignored.
    int counted;
    if (choice == 0) {
        counted = pmq_write_node(kBlankNode, "0");
        // The two writes of a pair are a second apart, so the command blocks for that long before
        // it replies.
        sleep(1);
        pmq_write_node(kBlankNode, "6");
    } else {
        pmq_write_node(kBlankNode, "5");
        sleep(1);
        counted = pmq_write_node(kBlankNode, "1");
    }
    send_response(counted < 0 ? "pmq_set_lcm_power_on_off failed" : nullptr,
                  counted < 0 ? PMQ_STATUS_ERROR : PMQ_STATUS_OK);
    return 0;
}

int pmq_fill_lcm_color(char* line, std::atomic<int>*)
{
    // Must succeed before anything is drawn. On failure the handler leaves before the block below,
    // so nothing is released that was not set up.
    if (pmq_fb_init() != 0) {
        send_response("init_framebuffer failed", PMQ_STATUS_ERROR);
        return 0;
    }
    {
        // Released before the reply, so that the station's next drawing
        // command never finds this one's mapping going away under it; and
        // released also when a time-out cancels the drawing.
        struct Release {
            ~Release() { pmq_fb_release(); }
        } release;
        const char* word = pmq_nth_word(line, 1);
        pmq_log("pmq_fill_lcm_color color=%s\n", word != nullptr ? word : "");
        const LcmPattern* pattern = findPattern(word);
        // An unknown word, or none, draws nothing and is only logged; the reply is still OK.
        if (pattern == nullptr) {
            pmq_log("pmq_fill_lcm_color unknown color\n");
        } else {
            if (pattern->printsName) {
                printf("%s\n", pattern->word);
            }
            pattern->draw();
        }
    }
    send_response(nullptr, PMQ_STATUS_OK);
    return 0;
}

int pmq_set_leds_on_off(char* line, std::atomic<int>*)
{
    int number = 0;
    char word[16] = {};
    // Both the number and the word must be present, or the command is refused. The limit of 15
    // characters leaves room for the terminator in word.
    const int choice = sscanf(line, "%*s %d %15s", &number, word) == 2 ? pmq_find_keyword(word, kLedWords) : -1;
    if (choice < 0) {
        send_response("pmq_set_len: wrong parameter!", PMQ_STATUS_ERROR);
        return 0;
    }
    if (pmq_write_node(kLedNode, kLedValues[choice]) < 0) {
        send_response("pmq_set_leds_on_off failed", PMQ_STATUS_ERROR);
        return 0;
    }
    send_response(nullptr, PMQ_STATUS_OK);
    return 0;
}
