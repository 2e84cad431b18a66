/*
 * Turns two texts into positioned runs, line by line. The texts are first cut into words that
 * remember their colour and the line breaks before them; these fill logical lines greedily, with
 * over-wide words broken into pieces. Only then are x positions given out, and for right-to-left
 * text mirrored, so wrapping always works in reading order. All widths come from the font, so the
 * result holds for that font only.
 */
#include "text_layout.h"

#include <algorithm>

namespace lite {

namespace {

struct Word {
    std::string text;
    int colour;
    // Line breaks between the previous word and this one; more than one
    // leaves empty lines, which a text uses to set paragraphs apart.
    int breaksBefore;
};

int widthOf(IDirectFBFont* font, const std::string& s)
{
    int w = 0;
    if (!s.empty()) {
        font->GetStringWidth(font, s.c_str(), static_cast<int>(s.size()), &w);
    }
    return w;
}

// Reads the length of a UTF-8 sequence from its first byte: 0xD7 >> 5 is 6, so two bytes. A byte
// that cannot start a sequence counts as one, so a scan always moves on.
size_t codePointLength(unsigned char lead)
{
    if (lead < 0x80) return 1;
    if ((lead >> 5) == 0x6) return 2;
    if ((lead >> 4) == 0xE) return 3;
    if ((lead >> 3) == 0x1E) return 4;
    return 1;
}

std::vector<std::string> codePoints(const std::string& s)
{
    std::vector<std::string> out;
    for (size_t i = 0; i < s.size();) {
        // The cap keeps a sequence cut off at the end of the string from reaching past it.
        const size_t n = std::min(codePointLength(static_cast<unsigned char>(s[i])), s.size() - i);
        out.push_back(s.substr(i, n));
        i += n;
    }
    return out;
}

// cp must not be empty. The mask drops the length bits of the first byte, then each further byte
// adds six bits: 0xD7 0x90 gives 0x17, then 0x17 << 6 | 0x10 = 0x5D0.
unsigned decode(const std::string& cp)
{
    const unsigned char c0 = static_cast<unsigned char>(cp[0]);
    if (cp.size() == 1) return c0;
    unsigned v = c0 & (0xFF >> (cp.size() + 1));
    for (size_t i = 1; i < cp.size(); ++i) {
        v = (v << 6) | (static_cast<unsigned char>(cp[i]) & 0x3F);
    }
    return v;
}

// Hebrew, Arabic and their presentation forms.
bool isRtl(unsigned c)
{
    return (c >= 0x0590 && c <= 0x08FF) || (c >= 0xFB1D && c <= 0xFDFF) || (c >= 0xFE70 && c <= 0xFEFF);
}

// Appends the words of text to words. pendingBreaks carries the line breaks
// not yet followed by a word from one text into the next.
void splitWords(const std::string& text, int colour, int* pendingBreaks, std::vector<Word>* words)
{
    std::string cur;
    int curBreaks = 0;
    for (char c : text) {
        if (c == ' ' || c == '\n') {
            if (!cur.empty()) {
                words->push_back(Word{cur, colour, curBreaks});
                cur.clear();
            }
            if (c == '\n') {
                ++*pendingBreaks;
            }
            continue;
        }
        // The first byte of a word claims the breaks seen so far. Breaks after the last word of
        // both texts are never claimed and so add no lines.
        if (cur.empty()) {
            curBreaks = *pendingBreaks;
            *pendingBreaks = 0;
        }
        cur += c;
    }
    if (!cur.empty()) {
        words->push_back(Word{cur, colour, curBreaks});
    }
}

// Splits a word that does not fit a line on its own into pieces that do.
std::vector<std::string> breakWord(IDirectFBFont* font, const std::string& word, int width)
{
    std::vector<std::string> pieces;
    std::string cur;
    for (const std::string& cp : codePoints(word)) {
        // The check for an empty cur lets a single character wider than the line form its own
        // piece, instead of pushing empty ones.
        if (!cur.empty() && widthOf(font, cur + cp) > width) {
            pieces.push_back(cur);
            cur.clear();
        }
        cur += cp;
    }
    if (!cur.empty()) {
        pieces.push_back(cur);
    }
    return pieces;
}

// Reverses a word by code points, not bytes, when a right-to-left character comes before any other
// above 0x40. Leading digits and signs up to 0x40 do not decide, so the search goes on past them.
std::string visual(const std::string& word)
{
    const std::vector<std::string> cps = codePoints(word);
    for (const std::string& cp : cps) {
        if (isRtl(decode(cp))) {
            std::string reversed;
            for (auto it = cps.rbegin(); it != cps.rend(); ++it) {
                reversed += *it;
            }
            return reversed;
        }
        if (decode(cp) > 0x40) {
            break;  // a left-to-right word keeps its order
        }
    }
    return word;
}

}  // namespace

std::vector<TextLine> layoutText(IDirectFBFont* font, const std::string& text, const std::string& text2, int width,
                                 bool rtl)
{
    std::vector<TextLine> lines;
    if (font == nullptr || (text.empty() && text2.empty())) {
        return lines;
    }
    std::vector<Word> words;
    int pendingBreaks = 0;
    splitWords(text, 0, &pendingBreaks, &words);
    splitWords(text2, 1, &pendingBreaks, &words);
    const int space = std::max(1, widthOf(font, " "));

    // Logical lines first, as words with their widths.
    std::vector<std::vector<TextRun>> logical(1);
    int lineWidth = 0;
    for (const Word& w : words) {
        // One break starts a new line; with "a\n\nb" the word b has two, which leaves an empty
        // line between.
        for (int i = 0; i < w.breaksBefore; ++i) {
            logical.emplace_back();
            lineWidth = 0;
        }
        std::vector<std::string> pieces{w.text};
        if (width > 0 && widthOf(font, w.text) > width) {
            pieces = breakWord(font, w.text, width);
        }
        for (const std::string& piece : pieces) {
            const int pw = widthOf(font, piece);
            // With width 100 and space 5, words of 40 and 50 need 95 and share a line; a third of
            // 30 would need 130 and starts the next. A width of 0 or less turns wrapping off.
            const int needed = logical.back().empty() ? pw : lineWidth + space + pw;
            if (width > 0 && needed > width && !logical.back().empty()) {
                logical.emplace_back();
                lineWidth = 0;
            }
            lineWidth = logical.back().empty() ? pw : lineWidth + space + pw;
            logical.back().push_back(TextRun{piece, w.colour, 0, pw});
        }
    }

    for (auto& runs : logical) {
        TextLine line;
        int x = 0;
        for (size_t i = 0; i < runs.size(); ++i) {
            runs[i].x = x;
            x += runs[i].width + (i + 1 < runs.size() ? space : 0);
        }
        line.width = x;
        if (rtl) {
            for (TextRun& r : runs) {
                r.text = visual(r.text);
                // Mirrors the run within its line: in a line of 95, the run at 0 with width 40
                // moves to 55, and the one at 45 with width 50 moves to 0.
                r.x = line.width - r.x - r.width;
            }
        }
        line.runs = std::move(runs);
        lines.push_back(std::move(line));
    }
    return lines;
}

}  // namespace lite
