// Drawing the stand-in thumbnail page: a one-bit page of paper, framed, and lettered with a 5 x 7
// block font scaled up so that the words stay legible in a small thumbnail.
#include "profiles/PlaceholderPage.h"

#include <array>
#include <cctype>

#include "app/Failure.h"
#include "imaging/ImagePreparation.h"
#include "imaging/OneBitCanvas.h"

namespace tallyfox {
namespace {

// One character's bitmap: seven rows of five columns, top row first, where 'X' is ink and '.' is
// left as paper. Canvas::Text indexes the rows by kGlyphHeight and kGlyphWidth without checking
// lengths, so every row string added to the font must hold five characters.
struct Glyph {
    char c;
    std::array<const char*, 7> rows;
};

// Capitals, digits and the punctuation profile names commonly hold.
constexpr Glyph kFont[] = {
    {'A', {".XXX.", "X...X", "X...X", "XXXXX", "X...X", "X...X", "X...X"}},
    {'B', {"XXXX.", "X...X", "X...X", "XXXX.", "X...X", "X...X", "XXXX."}},
    {'C', {".XXX.", "X...X", "X....", "X....", "X....", "X...X", ".XXX."}},
    {'D', {"XXXX.", "X...X", "X...X", "X...X", "X...X", "X...X", "XXXX."}},
    {'E', {"XXXXX", "X....", "X....", "XXXX.", "X....", "X....", "XXXXX"}},
    {'F', {"XXXXX", "X....", "X....", "XXXX.", "X....", "X....", "X...."}},
    {'G', {".XXX.", "X...X", "X....", "X.XXX", "X...X", "X...X", ".XXXX"}},
    {'H', {"X...X", "X...X", "X...X", "XXXXX", "X...X", "X...X", "X...X"}},
    {'I', {".XXX.", "..X..", "..X..", "..X..", "..X..", "..X..", ".XXX."}},
    {'J', {"..XXX", "...X.", "...X.", "...X.", "...X.", "X..X.", ".XX.."}},
    {'K', {"X...X", "X..X.", "X.X..", "XX...", "X.X..", "X..X.", "X...X"}},
    {'L', {"X....", "X....", "X....", "X....", "X....", "X....", "XXXXX"}},
    {'M', {"X...X", "XX.XX", "X.X.X", "X.X.X", "X...X", "X...X", "X...X"}},
    {'N', {"X...X", "X...X", "XX..X", "X.X.X", "X..XX", "X...X", "X...X"}},
    {'O', {".XXX.", "X...X", "X...X", "X...X", "X...X", "X...X", ".XXX."}},
    {'P', {"XXXX.", "X...X", "X...X", "XXXX.", "X....", "X....", "X...."}},
    {'Q', {".XXX.", "X...X", "X...X", "X...X", "X.X.X", "X..X.", ".XX.X"}},
    {'R', {"XXXX.", "X...X", "X...X", "XXXX.", "X.X..", "X..X.", "X...X"}},
    {'S', {".XXXX", "X....", "X....", ".XXX.", "....X", "....X", "XXXX."}},
    {'T', {"XXXXX", "..X..", "..X..", "..X..", "..X..", "..X..", "..X.."}},
    {'U', {"X...X", "X...X", "X...X", "X...X", "X...X", "X...X", ".XXX."}},
    {'V', {"X...X", "X...X", "X...X", "X...X", "X...X", ".X.X.", "..X.."}},
    {'W', {"X...X", "X...X", "X...X", "X.X.X", "X.X.X", "X.X.X", ".X.X."}},
    {'X', {"X...X", "X...X", ".X.X.", "..X..", ".X.X.", "X...X", "X...X"}},
    {'Y', {"X...X", "X...X", ".X.X.", "..X..", "..X..", "..X..", "..X.."}},
    {'Z', {"XXXXX", "....X", "...X.", "..X..", ".X...", "X....", "XXXXX"}},
    {'0', {".XXX.", "X...X", "X..XX", "X.X.X", "XX..X", "X...X", ".XXX."}},
    {'1', {"..X..", ".XX..", "..X..", "..X..", "..X..", "..X..", ".XXX."}},
    {'2', {".XXX.", "X...X", "....X", "...X.", "..X..", ".X...", "XXXXX"}},
    {'3', {"XXXXX", "...X.", "..X..", "...X.", "....X", "X...X", ".XXX."}},
    {'4', {"...X.", "..XX.", ".X.X.", "X..X.", "XXXXX", "...X.", "...X."}},
    {'5', {"XXXXX", "X....", "XXXX.", "....X", "....X", "X...X", ".XXX."}},
    {'6', {"..XX.", ".X...", "X....", "XXXX.", "X...X", "X...X", ".XXX."}},
    {'7', {"XXXXX", "....X", "...X.", "..X..", ".X...", ".X...", ".X..."}},
    {'8', {".XXX.", "X...X", "X...X", ".XXX.", "X...X", "X...X", ".XXX."}},
    {'9', {".XXX.", "X...X", "X...X", ".XXXX", "....X", "...X.", ".XX.."}},
    {' ', {".....", ".....", ".....", ".....", ".....", ".....", "....."}},
    {'-', {".....", ".....", ".....", "XXXXX", ".....", ".....", "....."}},
    {'_', {".....", ".....", ".....", ".....", ".....", ".....", "XXXXX"}},
    {'.', {".....", ".....", ".....", ".....", ".....", ".XX..", ".XX.."}},
    {',', {".....", ".....", ".....", ".....", ".XX..", "..X..", ".X..."}},
    {':', {".....", ".XX..", ".XX..", ".....", ".XX..", ".XX..", "....."}},
    {'(', {"...X.", "..X..", ".X...", ".X...", ".X...", "..X..", "...X."}},
    {')', {".X...", "..X..", "...X.", "...X.", "...X.", "..X..", ".X..."}},
    {'[', {".XXX.", ".X...", ".X...", ".X...", ".X...", ".X...", ".XXX."}},
    {']', {".XXX.", "...X.", "...X.", "...X.", "...X.", "...X.", ".XXX."}},
    {'!', {"..X..", "..X..", "..X..", "..X..", "..X..", ".....", "..X.."}},
    {'?', {".XXX.", "X...X", "....X", "...X.", "..X..", ".....", "..X.."}},
    {'\'', {"..X..", "..X..", ".X...", ".....", ".....", ".....", "....."}},
    {'"', {".X.X.", ".X.X.", ".....", ".....", ".....", ".....", "....."}},
    {'&', {".XX..", "X..X.", "X.X..", ".X...", "X.X.X", "X..X.", ".XX.X"}},
    {'/', {".....", "....X", "...X.", "..X..", ".X...", "X....", "....."}},
    {'#', {".X.X.", ".X.X.", "XXXXX", ".X.X.", "XXXXX", ".X.X.", ".X.X."}},
    {'+', {".....", "..X..", "..X..", "XXXXX", "..X..", "..X..", "....."}},
    {'=', {".....", ".....", "XXXXX", ".....", "XXXXX", ".....", "....."}},
    {'<', {"...X.", "..X..", ".X...", "X....", ".X...", "..X..", "...X."}},
    {'>', {".X...", "..X..", "...X.", "....X", "...X.", "..X..", ".X..."}},
};

constexpr int kGlyphWidth = 5;
constexpr int kGlyphHeight = 7;
constexpr int kScale = 6;                         // page pixels per font pixel
// One blank font column separates neighbouring characters: (5 + 1) * 6 = 36 page pixels from one
// left edge to the next.
constexpr int kAdvance = (kGlyphWidth + 1) * kScale;
// Three blank font rows separate the lines: (7 + 3) * 6 = 60 page pixels from one top edge to the
// next.
constexpr int kLineHeight = (kGlyphHeight + 3) * kScale;
constexpr int kMargin = 40;
constexpr int kFrame = 4;                         // frame line width
// This limit includes the closing notice, so at most 13 lines of the name are drawn.
constexpr int kMaxLines = 14;

// Finds the glyph by linear search. Lower case is folded to capitals because the font has no small
// letters; a multi-byte UTF-8 sequence, or a character the font lacks such as '%', is drawn as
// '?'.
const Glyph& GlyphFor(const std::string& character) {
    // The cast to unsigned char is needed because std::toupper is undefined for negative values,
    // which a plain char above 127 may have.
    char c = character.size() == 1 ? static_cast<char>(std::toupper(static_cast<unsigned char>(character[0]))) : '?';
    for (const Glyph& g : kFont)
        if (g.c == c) return g;
    for (const Glyph& g : kFont)
        if (g.c == '?') return g;
    return kFont[0];
}

// The text split into characters: one UTF-8 sequence each.
std::vector<std::string> Characters(const std::string& text) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < text.size();) {
        // Starting at one guarantees progress even on a stray continuation byte. Bytes of the form
        // 10xxxxxx are then taken into the same character, so "é" (C3 A9) becomes one entry and
        // counts as one column when wrapping.
        std::size_t n = 1;
        while (i + n < text.size() && (static_cast<unsigned char>(text[i + n]) & 0xC0) == 0x80) ++n;
        out.push_back(text.substr(i, n));
        i += n;
    }
    return out;
}

// Draws on a page it holds only by reference, so the page must outlive the canvas.
class Canvas {
public:
    explicit Canvas(ImageHandle& page) : page_(page) {}

    void Fill(int x0, int y0, int x1, int y1) { FillOneBitRect(page_, x0, y0, x1, y1); }  // inclusive, top-down rows, clipped

    void Text(const std::string& character, int left, int top) {
        const Glyph& g = GlyphFor(character);
        for (int r = 0; r < kGlyphHeight; ++r)
            for (int c = 0; c < kGlyphWidth; ++c)
                if (g.rows[r][c] == 'X')
                    Fill(left + c * kScale, top + r * kScale, left + (c + 1) * kScale - 1, top + (r + 1) * kScale - 1);
    }

private:
    ImageHandle& page_;
};

}  // namespace

// Collects characters into a word, and words into a line, through the two lambdas below. With
// maxChars 5, "AB CDEFGHI" gives "AB", "CDEFG", "HI" and then the notice. Lengths are counted in
// characters, not bytes.
std::vector<std::string> PlaceholderLines(const std::string& profileName, std::size_t maxChars) {
    // With a limit of zero the cut test below would match only an empty line, giving an empty
    // first line and then words that are never cut.
    if (maxChars == 0) maxChars = 1;
    // Greedy word wrap; a word longer than a line is cut.
    std::vector<std::string> lines;
    std::vector<std::string> line;
    const auto flush = [&] {
        std::string text;
        for (const std::string& c : line) text += c;
        lines.push_back(text);
        line.clear();
    };
    std::vector<std::string> word;
    const auto place = [&] {
        // A run of spaces arrives here with no word collected, so it collapses into a single
        // separator and leading spaces vanish.
        if (word.empty()) return;
        // The 1 is the joining space. With maxChars 5, "AB" and "CD" share a line (2 + 1 + 2 = 5),
        // while "AB" and "CDE" do not.
        if (!line.empty() && line.size() + 1 + word.size() > maxChars) flush();
        if (!line.empty()) line.push_back(" ");
        for (const std::string& c : word) {
            // Testing before the push means a word that exactly fills the line leaves no empty
            // line behind it.
            if (line.size() == maxChars) flush();
            line.push_back(c);
        }
        word.clear();
    };
    for (const std::string& c : Characters(profileName)) {
        if (c == " ")
            place();
        else
            word.push_back(c);
    }
    // The last word has no space after it to trigger placing, so it is placed here and its line
    // flushed next.
    place();
    if (!line.empty()) flush();
    // Added whole, without regard to maxChars, and always last; the trimming in PlaceholderPage
    // relies on that position. An empty name yields this line alone.
    lines.push_back("IMAGE NOT FOUND");
    return lines;
}

ImageHandle PlaceholderPage(const std::string& profileName) {
    ImageHandle page = BlankOneBitPage(kPlaceholderWidth, kPlaceholderHeight, 100);
    if (!page) throw Failure("Cannot make the placeholder thumbnail page");

    Canvas canvas(page);
    // Fill takes inclusive coordinates, so these are the last column and the last row rather than
    // the page size.
    const int w = kPlaceholderWidth - 1;
    const int h = kPlaceholderHeight - 1;
    canvas.Fill(0, 0, w, kFrame - 1);
    canvas.Fill(0, h - kFrame + 1, w, h);
    canvas.Fill(0, 0, kFrame - 1, h);
    canvas.Fill(w - kFrame + 1, 0, w, h);

    // The division rounds down, so a full line of the name stays within the margins on both sides.
    const std::size_t perLine = static_cast<std::size_t>((kPlaceholderWidth - 2 * kMargin) / kAdvance);
    std::vector<std::string> lines = PlaceholderLines(profileName, perLine);
    // Drops lines from the middle so that the notice survives: of 20 lines, indexes 13 to 18 go,
    // leaving the first 13 and the last.
    if (lines.size() > kMaxLines) lines.erase(lines.begin() + (kMaxLines - 1), lines.end() - 1);
    int top = (kPlaceholderHeight - static_cast<int>(lines.size()) * kLineHeight) / 2;
    for (const std::string& line : lines) {
        const std::vector<std::string> chars = Characters(line);
        // The last character needs no gap after it, so one kScale is given back before centring:
        // three characters measure 3 * 36 - 6 = 102 pixels.
        int left = (kPlaceholderWidth - static_cast<int>(chars.size()) * kAdvance + kScale) / 2;
        for (const std::string& c : chars) {
            canvas.Text(c, left, top);
            left += kAdvance;
        }
        top += kLineHeight;
    }
    // Done after all drawing, so that the returned page follows the image layer's rule that bit 1
    // is dark and the palette says so.
    NormaliseOneBit(page);
    return page;
}

}  // namespace tallyfox
