#include "textmode/glyphs.h"

#include "embedded_assets/dos_glyphs.h"
#include "textmode/glyph_art.h"
#include "textmode/tables.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <string_view>

namespace halvex {

namespace {

constexpr int glyphBytes = 8;
using Glyph = std::array<std::uint8_t, glyphBytes>;

struct FontRange {
    char32_t first;
    char32_t last; // inclusive
    bool single;
};

constexpr FontRange fontRanges[] = {
    {0x0000, 0x001F, true},  // control codes: blank
    {0x0020, 0x007F, false}, // ASCII
    {0x0080, 0x009F, true},  // control codes: blank
    {0x00A0, 0x00FF, false}, // Latin-1
    {0x0390, 0x03CF, false}, // Greek
    {0x2020, 0x202F, false}, // daggers, bullets and ellipses
    {0x2122, 0x2122, false}, // trade mark
    {0x2190, 0x2199, false}, // arrows
    {0x2200, 0x226F, false}, // mathematical operators
    {0x2300, 0x2321, false}, // technical signs
    {0x23CE, 0x23CF, false}, // return and eject
    {0x2500, 0x257F, false}, // box drawing
    {0x2580, 0x259F, false}, // block elements
    {0x25A0, 0x25FF, false}, // geometric shapes
    {0x2630, 0x263F, false}, // trigrams and faces
    {0x2660, 0x266F, false}, // card suits and music
    {0x3000, 0x3000, false}, // ideographic space
    {0xFF00, 0xFF5E, false}, // full-width forms
};
constexpr int rangeCount = static_cast<int>(std::size(fontRanges));

constexpr int glyphsIn(const FontRange& r) {
    return r.single ? 1 : static_cast<int>(r.last - r.first + 1);
}

constexpr int countGlyphs() {
    int count = 0;
    for (const FontRange& r : fontRanges)
        count += glyphsIn(r);
    return count;
}

constexpr int glyphCount = countGlyphs();

/// All glyphs of all ranges, in range order, then the one for code points outside every range.
struct Font {
    std::array<std::uint8_t, (glyphCount + 1) * glyphBytes> bytes{};
    std::array<int, rangeCount> firstSlot{};
    std::array<bool, glyphCount> drawn{}; // no glyph is given twice

    static constexpr int notDefSlot = glyphCount;

    constexpr int slotOf(char32_t c) const {
        for (int i = 0; i < rangeCount; ++i) {
            const FontRange& r = fontRanges[i];
            if (c >= r.first && c <= r.last)
                return firstSlot[i] + (r.single ? 0 : static_cast<int>(c - r.first));
        }
        return -1;
    }

    constexpr Glyph get(char32_t c) const {
        Glyph g{};
        const int slot = slotOf(c);
        for (int i = 0; i < glyphBytes; ++i)
            g[i] = bytes[std::size_t(slot * glyphBytes + i)];
        return g;
    }

    constexpr void set(char32_t c, const Glyph& g) {
        const int slot = slotOf(c);
        if (slot < 0 || drawn[std::size_t(slot)])
            glyph_art::malformedGlyphArt(); // outside the font, or drawn twice: stops the build
        drawn[std::size_t(slot)] = true;
        for (int i = 0; i < glyphBytes; ++i)
            bytes[std::size_t(slot * glyphBytes + i)] = g[i];
    }
};

constexpr Glyph dosGlyph(int code) {
    Glyph g{};
    for (int i = 0; i < glyphBytes; ++i)
        g[i] = velmora::assets::dosGlyphs[std::size_t(code * glyphBytes + i)];
    return g;
}

constexpr bool isRuleDrawn(char32_t c) {
    // Lines and blocks follow their own rules here; the arrows match the console's others.
    return (c >= 0x2500 && c <= 0x259F) || (c >= 0x2190 && c <= 0x2199);
}

// The displays' glyphs, wherever a code page 437 character falls inside a range.
constexpr void shareDisplayGlyphs(Font& font) {
    for (int code = 0x01; code < 0x100; ++code) {
        const char32_t c = CP437_TO_UNICODE[std::size_t(code)];
        if (c < 0x20 || (c >= 0x7F && c < 0xA0) || isRuleDrawn(c) || font.slotOf(c) < 0)
            continue;
        font.set(c, dosGlyph(code));
    }
}

constexpr void drawBands(Font& font, std::span<const glyph_art::Band> bands) {
    for (const glyph_art::Band& band : bands) {
        const int count = static_cast<int>(band.codes.size());
        const int lineLength = count * 9 - 1;
        if (static_cast<int>(band.art.size()) != lineLength * glyphBytes)
            glyph_art::malformedGlyphArt();
        for (int g = 0; g < count; ++g) {
            Glyph glyph{};
            for (int row = 0; row < glyphBytes; ++row) {
                std::uint8_t bits = 0;
                for (int column = 0; column < 8; ++column) {
                    const char pixel = band.art[std::size_t(row * lineLength + g * 9 + column)];
                    if (pixel != 'X' && pixel != '.')
                        glyph_art::malformedGlyphArt();
                    bits = static_cast<std::uint8_t>(bits << 1 | (pixel == 'X' ? 1 : 0));
                }
                glyph[std::size_t(row)] = bits;
            }
            font.set(band.codes[std::size_t(g)], glyph);
        }
    }
}

// Rules: glyphs that follow from others or from a geometric description.

constexpr Glyph blank{};

constexpr bool pixel(const Glyph& g, int x, int y) {
    return x >= 0 && x < 8 && y >= 0 && y < 8 && (g[std::size_t(y)] >> (7 - x) & 1) != 0;
}

constexpr void plot(Glyph& g, int x, int y) {
    if (x >= 0 && x < 8 && y >= 0 && y < 8)
        g[std::size_t(y)] = static_cast<std::uint8_t>(g[std::size_t(y)] | 0x80 >> x);
}

template <class Inside>
constexpr Glyph shape(Inside inside) {
    Glyph g{};
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            if (inside(x, y))
                plot(g, x, y);
    return g;
}

// Lines of the box drawing characters meet at the pixel (lineColumn, lineRow).
constexpr int lineColumn = 3;
constexpr int lineRow = 4;

enum Weight { none, light, heavy, twin };

/// Offsets across a stroke of each weight, from the centre line. A double line is two strokes
/// with a gap between them.
constexpr int strokeFirst(Weight w, bool vertical) {
    return w == heavy ? (vertical ? 0 : -1) : w == twin ? -1 : 0;
}

constexpr int strokeLast(Weight w, bool vertical) {
    return w == heavy ? (vertical ? 1 : 0) : w == twin ? 1 : 0;
}

/// Where an arm ends on its centre line, counted along it. An arm reaches over the whole width of
/// the strokes it meets. Meeting a double line, it stops at the near stroke where that line runs on
/// to both sides, and crosses to the far one where it turns a corner.
constexpr int armReach(const Weight (&arms)[4], bool vertical, bool towardZero) {
    const int centre = vertical ? lineRow : lineColumn;
    const Weight cross1 = arms[vertical ? 2 : 0];
    const Weight cross2 = arms[vertical ? 3 : 1];
    if (cross1 == twin || cross2 == twin) {
        const bool through = cross1 != none && cross2 != none;
        return through == towardZero ? centre - 1 : centre + 1;
    }
    int reach = centre;
    for (const Weight c : {cross1, cross2}) {
        if (c == none)
            continue;
        reach = towardZero ? std::max(reach, centre + strokeLast(c, !vertical))
                           : std::min(reach, centre + strokeFirst(c, !vertical));
    }
    return reach;
}

/// Sets the pixels from `first` to `last` along an arm, each from `offsetFirst` to `offsetLast`
/// across it, counted from the line at `across`.
constexpr void markArm(bool (&pixels)[8][8], bool vertical, int first, int last, int across,
                       int offsetFirst, int offsetLast) {
    for (int along = first; along <= last; ++along) {
        for (int offset = offsetFirst; offset <= offsetLast; ++offset) {
            const int x = vertical ? across + offset : along;
            const int y = vertical ? along : across + offset;
            pixels[y][x] = true;
        }
    }
}

/// Up to four arms from the centre to the edges: up, down, left, right.
constexpr Glyph drawLines(Weight up, Weight down, Weight left, Weight right) {
    const Weight arms[4] = {up, down, left, right};
    bool ink[8][8] = {};
    bool gap[8][8] = {};
    for (int arm = 0; arm < 4; ++arm) {
        const Weight w = arms[arm];
        if (w == none)
            continue;
        const bool vertical = arm < 2;
        const bool towardZero = arm == 0 || arm == 2; // from the top or left edge
        const int centre = vertical ? lineRow : lineColumn;
        const int across = vertical ? lineColumn : lineRow;
        const int reach = armReach(arms, vertical, towardZero);
        markArm(ink, vertical, towardZero ? 0 : reach, towardZero ? reach : 7, across,
                strokeFirst(w, vertical), strokeLast(w, vertical));
        // The gap between two strokes runs from the edge to the centre, which keeps the corners
        // and crossings of double lines open.
        if (w == twin)
            markArm(gap, vertical, towardZero ? 0 : centre, towardZero ? centre : 7, across, 0, 0);
    }
    return shape([&](int x, int y) { return ink[y][x] && !gap[y][x]; });
}

constexpr Weight weightOf(char c) {
    return c == 'l' ? light : c == 'h' ? heavy : c == 'd' ? twin : none;
}

// The box drawing characters U+2500 to U+257F: the weights of the arms up, down, left and right
// ('l' light, 'h' heavy, 'd' double), or a special form: dashes ("-3l" three dashes of a light
// horizontal, "|4h" four of a heavy vertical), arcs ('a' and the corner's two arms) and diagonals
// ('/', '\\', 'x').
constexpr std::string_view boxForms[128] = {
    "..ll",  "..hh", "ll..", "hh..", "-3l",  "-3h",   "|3l",   "|3h",   // 2500
    "-4l",   "-4h",  "|4l",  "|4h",  ".l.l", ".l.h",  ".h.l",  ".h.h",  // 2508
    ".ll.",  ".lh.", ".hl.", ".hh.", "l..l", "l..h",  "h..l",  "h..h",  // 2510
    "l.l.",  "l.h.", "h.l.", "h.h.", "ll.l", "ll.h",  "hl.l",  "lh.l",  // 2518
    "hh.l",  "hl.h", "lh.h", "hh.h", "lll.", "llh.",  "hll.",  "lhl.",  // 2520
    "hhl.",  "hlh.", "lhh.", "hhh.", ".lll", ".lhl",  ".llh",  ".lhh",  // 2528
    ".hll",  ".hhl", ".hlh", ".hhh", "l.ll", "l.hl",  "l.lh",  "l.hh",  // 2530
    "h.ll",  "h.hl", "h.lh", "h.hh", "llll", "llhl",  "lllh",  "llhh",  // 2538
    "hlll",  "lhll", "hhll", "hlhl", "hllh", "lhhl",  "lhlh",  "hlhh",  // 2540
    "lhhh",  "hhhl", "hhlh", "hhhh", "-2l",  "-2h",   "|2l",   "|2h",   // 2548
    "..dd",  "dd..", ".l.d", ".d.l", ".d.d", ".ld.",  ".dl.",  ".dd.",  // 2550
    "l..d",  "d..l", "d..d", "l.d.", "d.l.", "d.d.",  "ll.d",  "dd.l",  // 2558
    "dd.d",  "lld.", "ddl.", "ddd.", ".ldd", ".dll",  ".ddd",  "l.dd",  // 2560
    "d.ll",  "d.dd", "lldd", "ddll", "dddd", "a.l.l", "a.ll.", "al.l.", // 2568
    "al..l", "/",    "\\",   "x",    "..l.", "l...",  "...l",  ".l..",  // 2570
    "..h.",  "h...", "...h", ".h..", "..lh", "lh..",  "..hl",  "hl..",  // 2578
};

constexpr Glyph dashed(Glyph g, int dashes, bool vertical) {
    // Dashes and gaps along the eight pixels: XX.XX.XX, X.X.X.X. or XXX.XXX.
    const std::uint8_t pattern = dashes == 3 ? 0xDB : dashes == 4 ? 0xAA : 0xEE;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            if (!(pattern >> (7 - (vertical ? y : x)) & 1))
                g[std::size_t(y)] = static_cast<std::uint8_t>(g[std::size_t(y)] & ~(0x80 >> x));
    return g;
}

constexpr Glyph boxGlyph(std::string_view form) {
    if (form == "/")
        return shape([](int x, int y) { return x == 7 - y; });
    if (form == "\\")
        return shape([](int x, int y) { return x == y; });
    if (form == "x")
        return shape([](int x, int y) { return x == y || x == 7 - y; });
    if (form[0] == '-' || form[0] == '|') {
        const bool vertical = form[0] == '|';
        const Weight w = weightOf(form[2]);
        const Glyph line = vertical ? drawLines(w, w, none, none) : drawLines(none, none, w, w);
        return dashed(line, form[1] - '0', vertical);
    }
    if (form[0] == 'a') {
        // A rounded corner: the light corner without the pixel where its arms meet.
        Glyph g =
            drawLines(weightOf(form[1]), weightOf(form[2]), weightOf(form[3]), weightOf(form[4]));
        g[lineRow] = static_cast<std::uint8_t>(g[lineRow] & ~(0x80 >> lineColumn));
        return g;
    }
    return drawLines(weightOf(form[0]), weightOf(form[1]), weightOf(form[2]), weightOf(form[3]));
}

constexpr void drawBoxes(Font& font) {
    for (int i = 0; i < 128; ++i)
        font.set(0x2500 + char32_t(i), boxGlyph(boxForms[i]));
}

constexpr void drawBlocks(Font& font) {
    // Eighths from the bottom, then from the left.
    for (int n = 1; n <= 8; ++n)
        font.set(0x2580 + char32_t(n), shape([n](int, int y) { return y >= 8 - n; }));
    for (int n = 7; n >= 1; --n)
        font.set(0x2590 - char32_t(n), shape([n](int x, int) { return x < n; }));
    font.set(0x2580, shape([](int, int y) { return y < 4; }));
    font.set(0x2590, shape([](int x, int) { return x >= 4; }));
    font.set(0x2594, shape([](int, int y) { return y == 0; }));
    font.set(0x2595, shape([](int x, int) { return x == 7; }));
    // Shades of a quarter, a half and three quarters of the pixels.
    font.set(0x2591, shape([](int x, int y) { return (x + 2 * y) % 4 == 0; }));
    font.set(0x2592, shape([](int x, int y) { return (x + y) % 2 == 1; }));
    font.set(0x2593, shape([](int x, int y) { return (x + 2 * y) % 4 != 0; }));
    // Quadrants, as bits: 1 upper left, 2 upper right, 4 lower left, 8 lower right.
    constexpr int quadrants[] = {4,         8,         1, 1 | 4 | 8, 1 | 8,
                                 1 | 2 | 4, 1 | 2 | 8, 2, 2 | 4,     2 | 4 | 8};
    for (int i = 0; i < 10; ++i) {
        const int q = quadrants[i];
        font.set(0x2596 + char32_t(i), shape([q](int x, int y) {
                     return (q >> ((y >= 4 ? 2 : 0) + (x >= 4 ? 1 : 0)) & 1) != 0;
                 }));
    }
}

/// Two-row accents over a letter: rows 0 and 1.
enum class Accent { grave, acute, circumflex, tilde, diaeresis, diaeresisAcute };

constexpr std::array<std::uint8_t, 2> accentRows(Accent a) {
    switch (a) {
    case Accent::grave:
        return {0x60, 0x30};
    case Accent::acute:
        return {0x18, 0x30};
    case Accent::circumflex:
        return {0x30, 0x48};
    case Accent::tilde:
        return {0x64, 0x98};
    case Accent::diaeresis:
        return {0xCC, 0x00};
    case Accent::diaeresisAcute:
        return {0x30, 0xCC};
    }
    return {0, 0};
}

/// A letter under an accent. Small letters keep their shape below row 2; capitals are squeezed
/// from seven rows to five by dropping the first two rows that repeat the row below them.
constexpr Glyph accented(Glyph base, Accent a, bool capital) {
    Glyph g{};
    if (capital) {
        int dropped = 0;
        Glyph squeezed{};
        int out = 0;
        for (int y = 0; y < 7; ++y) {
            if (dropped < 2 && y + 1 < 7 && base[std::size_t(y)] == base[std::size_t(y + 1)]) {
                ++dropped;
                continue;
            }
            squeezed[std::size_t(out++)] = base[std::size_t(y)];
        }
        // Without enough repeated rows, the rows below the top give way.
        while (out > 5) {
            for (int y = 1; y + 1 < out; ++y)
                squeezed[std::size_t(y)] = squeezed[std::size_t(y + 1)];
            --out;
        }
        for (int y = 0; y < 5; ++y)
            g[std::size_t(y + 2)] = squeezed[std::size_t(y)];
        g[7] = base[7];
    } else {
        g = base;
    }
    const auto rows = accentRows(a);
    g[0] = rows[0];
    g[1] = rows[1];
    return g;
}

struct AccentedLetter {
    char32_t code;
    char32_t base;
    Accent accent;
};

constexpr AccentedLetter accentedLetters[] = {
    {0xC0, 'A', Accent::grave},
    {0xC1, 'A', Accent::acute},
    {0xC2, 'A', Accent::circumflex},
    {0xC3, 'A', Accent::tilde},
    {0xC8, 'E', Accent::grave},
    {0xCA, 'E', Accent::circumflex},
    {0xCB, 'E', Accent::diaeresis},
    {0xCC, 'I', Accent::grave},
    {0xCD, 'I', Accent::acute},
    {0xCE, 'I', Accent::circumflex},
    {0xCF, 'I', Accent::diaeresis},
    {0xD2, 'O', Accent::grave},
    {0xD3, 'O', Accent::acute},
    {0xD4, 'O', Accent::circumflex},
    {0xD5, 'O', Accent::tilde},
    {0xD9, 'U', Accent::grave},
    {0xDA, 'U', Accent::acute},
    {0xDB, 'U', Accent::circumflex},
    {0xDD, 'Y', Accent::acute},
    {0xE3, 'a', Accent::tilde},
    {0xF5, 'o', Accent::tilde},
    {0xFD, 'y', Accent::acute},
    {0x3AA, 'I', Accent::diaeresis},
    {0x3AB, 'Y', Accent::diaeresis},
    {0x3AC, 0x3B1, Accent::acute},
    {0x3AE, 0x3B7, Accent::acute},
    {0x3AF, 0x3B9, Accent::acute},
    {0x3CC, 'o', Accent::acute},
    {0x3CD, 0x3C5, Accent::acute},
    {0x3CE, 0x3C9, Accent::acute},
    {0x3CA, 0x3B9, Accent::diaeresis},
    {0x3CB, 0x3C5, Accent::diaeresis},
    {0x390, 0x3B9, Accent::diaeresisAcute},
    {0x3B0, 0x3C5, Accent::diaeresisAcute},
};

// Characters that look exactly like another one: Greek capitals like Latin ones, the operators
// that share the ASCII signs, the full-width forms.
struct SameAs {
    char32_t code;
    char32_t base;
};

constexpr SameAs sameGlyphs[] = {
    {0x391, 'A'},   {0x392, 'B'},  {0x395, 'E'},  {0x396, 'Z'},  {0x397, 'H'},
    {0x399, 'I'},   {0x39A, 'K'},  {0x39C, 'M'},  {0x39D, 'N'},  {0x39F, 'O'},
    {0x3A1, 'P'},   {0x3A4, 'T'},  {0x3A5, 'Y'},  {0x3A7, 'X'},  {0x3BF, 'o'},
    {0x3BD, 'v'},   {0x3BC, 0xB5}, {0xAD, '-'},   {0x2212, '-'}, {0x2215, '/'},
    {0x2216, '\\'}, {0x2217, '*'}, {0x2223, '|'}, {0x2236, ':'}, {0x223C, '~'},
};

constexpr void drawAccented(Font& font) {
    for (const AccentedLetter& l : accentedLetters) {
        const bool capital = (l.base >= 'A' && l.base <= 'Z');
        font.set(l.code, accented(font.get(l.base), l.accent, capital));
    }
    // The spacing diaeresis and acute accent alone.
    font.set(0xA8, accented(blank, Accent::diaeresis, false));
    font.set(0xB4, accented(blank, Accent::acute, false));
}

constexpr void drawSameGlyphs(Font& font) {
    for (const SameAs& s : sameGlyphs)
        font.set(s.code, font.get(s.base));
    for (char32_t c = 0xFF01; c <= 0xFF5E; ++c)
        font.set(c, font.get(c - 0xFF01 + 0x21));
}

/// A glyph crossed out by a stroke rising to the right.
constexpr Glyph negated(Glyph g) {
    constexpr int columns[8] = {6, 5, 5, 4, 3, 2, 2, 1};
    for (int y = 0; y < 8; ++y)
        plot(g, columns[y], y);
    return g;
}

constexpr SameAs negations[] = {
    {0x2204, 0x2203}, {0x2209, 0x2208}, {0x220C, 0x220B}, {0x2224, 0x2223}, {0x2226, 0x2225},
    {0x2241, 0x223C}, {0x2244, 0x2243}, {0x2247, 0x2245}, {0x2249, 0x2248}, {0x2260, '='},
    {0x2262, 0x2261}, {0x226D, 0x224D}, {0x226E, '<'},    {0x226F, '>'},
};

/// The outline of a filled shape: the pixels with a neighbour outside it.
constexpr Glyph outlined(const Glyph& g) {
    return shape([&g](int x, int y) {
        return pixel(g, x, y) && !(pixel(g, x - 1, y) && pixel(g, x + 1, y) && pixel(g, x, y - 1) &&
                                   pixel(g, x, y + 1));
    });
}

constexpr SameAs outlines[] = {
    {0x25A1, 0x25A0}, {0x25AB, 0x25AA}, {0x25AD, 0x25AC}, {0x25AF, 0x25AE}, {0x25B1, 0x25B0},
    {0x25B3, 0x25B2}, {0x25B5, 0x25B4}, {0x25B7, 0x25B6}, {0x25B9, 0x25B8}, {0x25BB, 0x25BA},
    {0x25BD, 0x25BC}, {0x25BF, 0x25BE}, {0x25C1, 0x25C0}, {0x25C3, 0x25C2}, {0x25C5, 0x25C4},
    {0x25C7, 0x25C6}, {0x25FB, 0x25FC}, {0x25FD, 0x25FE}, {0x2661, 0x2665}, {0x2662, 0x2666},
    {0x2664, 0x2660}, {0x2667, 0x2663},
};

constexpr void drawDerived(Font& font) {
    for (const SameAs& n : negations)
        font.set(n.code, negated(font.get(n.base)));
    for (const SameAs& o : outlines)
        font.set(o.code, outlined(font.get(o.base)));
}

/// A square frame, rows and columns 0 to 6, filled with a pattern.
template <class Fill>
constexpr Glyph framed(Fill fill) {
    return shape([fill](int x, int y) {
        if (x > 6 || y > 6)
            return false;
        return x == 0 || y == 0 || x == 6 || y == 6 || fill(x, y);
    });
}

constexpr void drawFilledSquares(Font& font) {
    font.set(0x25A3, framed([](int x, int y) { return x >= 2 && x <= 4 && y >= 2 && y <= 4; }));
    font.set(0x25A4, framed([](int, int y) { return y % 2 == 0; }));
    font.set(0x25A5, framed([](int x, int) { return x % 2 == 0; }));
    font.set(0x25A6, framed([](int x, int y) { return x % 2 == 0 || y % 2 == 0; }));
    font.set(0x25A7, framed([](int x, int y) { return (x - y + 8) % 3 == 0; }));
    font.set(0x25A8, framed([](int x, int y) { return (x + y) % 3 == 0; }));
    font.set(0x25A9, framed([](int x, int y) { return (x - y + 8) % 3 == 0 || (x + y) % 3 == 0; }));
    // Squares half filled: left, right, upper left and lower right.
    font.set(0x25E7, framed([](int x, int) { return x <= 3; }));
    font.set(0x25E8, framed([](int x, int) { return x >= 3; }));
    font.set(0x25E9, framed([](int x, int y) { return x + y <= 6; }));
    font.set(0x25EA, framed([](int x, int y) { return x + y >= 6; }));
    font.set(0x25EB, framed([](int x, int) { return x == 3; }));
    // Squares with a quadrant marked: upper left, lower left, lower right, upper right.
    font.set(0x25F0, framed([](int x, int y) { return (x == 3 && y <= 3) || (y == 3 && x <= 3); }));
    font.set(0x25F1, framed([](int x, int y) { return (x == 3 && y >= 3) || (y == 3 && x <= 3); }));
    font.set(0x25F2, framed([](int x, int y) { return (x == 3 && y >= 3) || (y == 3 && x >= 3); }));
    font.set(0x25F3, framed([](int x, int y) { return (x == 3 && y <= 3) || (y == 3 && x >= 3); }));
}

constexpr void drawTrigrams(Font& font) {
    // Three bars, top to bottom; bit k of the index breaks bar k.
    for (int i = 0; i < 8; ++i) {
        Glyph g{};
        for (int bar = 0; bar < 3; ++bar)
            g[std::size_t(1 + 2 * bar)] = (i >> bar & 1) ? 0xEE : 0xFE;
        font.set(0x2630 + char32_t(i), g);
    }
}

constexpr void drawBlanks(Font& font) {
    font.set(0x0000, blank);
    font.set(0x0080, blank);
    font.set(0x007F, blank);
    font.set(0x03A2, blank); // no letter has this code point
    for (char32_t c = 0x2028; c <= 0x202F; ++c)
        font.set(c, blank); // separators, direction marks and a narrow space
    font.set(0x3000, blank);
    font.set(0xFF00, blank);
}

constexpr void applyRules(Font& font) {
    drawBlanks(font);
    drawBoxes(font);
    drawBlocks(font);
    drawAccented(font);
    drawSameGlyphs(font);
    drawDerived(font);
    drawFilledSquares(font);
    drawTrigrams(font);
}

constexpr Font buildFont() {
    Font font;
    int slot = 0;
    for (int i = 0; i < rangeCount; ++i) {
        font.firstSlot[std::size_t(i)] = slot;
        slot += glyphsIn(fontRanges[i]);
    }
    shareDisplayGlyphs(font);
    drawBands(font, glyph_art::bands);
    applyRules(font);
    for (bool done : font.drawn)
        if (!done)
            glyph_art::malformedGlyphArt(); // every glyph of every range is given
    for (int i = 0; i < glyphBytes; ++i)
        font.bytes[std::size_t(Font::notDefSlot * glyphBytes + i)] = dosGlyph('?')[std::size_t(i)];
    return font;
}

constexpr Font font = buildFont();

constexpr std::array<TM_UniRange, rangeCount> makeRanges() {
    std::array<TM_UniRange, rangeCount> ranges{};
    for (int i = 0; i < rangeCount; ++i) {
        const FontRange& r = fontRanges[i];
        ranges[std::size_t(i)] = {r.first, r.last + 1,
                                  font.bytes.data() + font.firstSlot[std::size_t(i)] * glyphBytes,
                                  r.single};
    }
    return ranges;
}

constexpr std::array<TM_UniRange, rangeCount> ranges = makeRanges();

} // namespace

std::span<const TM_UniRange> glyphRanges() noexcept {
    return ranges;
}

std::span<const std::uint8_t, 8> getGlyphData(char32_t c) noexcept {
    for (const TM_UniRange& r : ranges) {
        if (c >= r.first && c < r.end) {
            const std::size_t index = r.single ? 0 : std::size_t(c - r.first);
            return std::span<const std::uint8_t, 8>(r.data + index * glyphBytes, 8);
        }
    }
    return std::span<const std::uint8_t, 8>(
        font.bytes.data() + std::size_t(Font::notDefSlot) * glyphBytes, 8);
}

} // namespace halvex
