/*
 * Pins down the console font's lookup from code point to 8x8 bitmap, one byte per row. Some tests
 * compare exact rows; others sweep stretches of code points for properties such as where ink must
 * be, which edges line glyphs touch and how full-width forms mirror ASCII. The range table drives
 * the ink sweep, and the DOS glyph table is a second source to compare with where both have a
 * glyph.
 */
#include "textmode/glyphs.h"

#include "embedded_assets/dos_glyphs.h"
#include "textmode/tables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace halvex {
namespace {

// Copies the glyph's rows into a vector, so that gtest can compare them whole and print them when
// they differ.
std::vector<std::uint8_t> rows(char32_t c) {
    const auto g = getGlyphData(c);
    return {g.begin(), g.end()};
}

TEST(ConsoleFont, TellingRows) {
    const struct {
        char32_t c;
        std::vector<std::uint8_t> rows;
    } cases[] = {
        {U'A', {0x30, 0x78, 0xCC, 0xCC, 0xFC, 0xCC, 0xCC, 0x00}},
        {0x2580, {0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x00}},
        {0x2500, {0x00, 0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00}},
        {0x2592, {0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA}},
        {0x2190, {0x00, 0x30, 0x60, 0xFE, 0x60, 0x30, 0x00, 0x00}},
        // Outside every range: a question mark.
        {0x4E00, {0x78, 0xCC, 0x0C, 0x18, 0x30, 0x00, 0x30, 0x00}},
        {0x10FFFF, {0x78, 0xCC, 0x0C, 0x18, 0x30, 0x00, 0x30, 0x00}},
        {0x0007, std::vector<std::uint8_t>(8, 0)},
        {0x0085, std::vector<std::uint8_t>(8, 0)},
        {0x3000, std::vector<std::uint8_t>(8, 0)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(rows(c.c), c.rows) << std::hex << unsigned(c.c);
}

TEST(ConsoleFont, RangesHoldTheirStatedGlyphs) {
    const auto ranges = glyphRanges();
    ASSERT_EQ(ranges.size(), 18u);
    std::size_t bytes = 0;
    // `end` is exclusive, and a single range stores one glyph for all its code points. The last
    // range, 0xFF00 to 0xFF5F, adds 95 glyphs or 760 bytes; the total of 6536 bytes is 817 glyphs.
    for (const TM_UniRange& r : ranges)
        bytes += (r.single ? 1 : r.end - r.first) * 8;
    EXPECT_EQ(bytes, 6536u);
    EXPECT_EQ(ranges[17].first, 0xFF00u);
    EXPECT_EQ(ranges[17].end, 0xFF5Fu);
}

TEST(ConsoleFont, SharesTheDisplaysGlyphsWhereTheyOverlap) {
    for (int code = 0x20; code < 0x100; ++code) {
        const char32_t c = CP437_TO_UNICODE[std::size_t(code)];
        // Lines and blocks follow the console's own rules, and so do its arrows.
        if ((c >= 0x2500 && c < 0x25A0) || (c >= 0x2190 && c < 0x219A))
            continue;
        const auto ranges = glyphRanges();
        if (std::none_of(ranges.begin(), ranges.end(),
                         [c](const TM_UniRange& r) { return c >= r.first && c < r.end; }))
            continue; // the console has no glyph for it
        // The DOS table holds eight bytes per code, in code order: 'A', 0x41, starts at byte 520.
        const std::vector<std::uint8_t> dos(velmora::assets::dosGlyphs.begin() + code * 8,
                                            velmora::assets::dosGlyphs.begin() + code * 8 + 8);
        EXPECT_EQ(rows(c), dos) << std::hex << code;
    }
}

TEST(ConsoleFont, EveryGlyphButTheSpacesHasInk) {
    for (const TM_UniRange& r : glyphRanges()) {
        if (r.single)
            continue;
        for (char32_t c = r.first; c < r.end; ++c) {
            // U+03A2 is an unassigned gap among the Greek capitals, and U+2028 to U+202F are
            // separators, format controls and a narrow space, so blank rows are expected there.
            const bool space = c == 0x20 || c == 0x7F || c == 0xA0 || c == 0x3A2 ||
                               (c >= 0x2028 && c <= 0x202F) || c == 0x3000 || c == 0xFF00;
            const auto g = rows(c);
            const bool inked = std::any_of(g.begin(), g.end(), [](std::uint8_t b) { return b; });
            EXPECT_EQ(inked, !space) << std::hex << unsigned(c);
        }
    }
}

TEST(ConsoleFont, FullWidthFormsAreTheirASCIIGlyphs) {
    // For example, 0xFF21 - 0xFF01 + 0x21 is 0x41, so the full-width A must equal the plain one.
    for (char32_t c = 0xFF01; c <= 0xFF5E; ++c)
        EXPECT_EQ(rows(c), rows(c - 0xFF01 + 0x21));
}

TEST(ConsoleFont, LinesReachTheEdgesTheyPointTo) {
    // Light, heavy and double lines, through their arms: up, down, left, right.
    const struct {
        char32_t c;
        bool up, down, left, right;
    } cases[] = {
        {U'─', false, false, true, true},  {U'│', true, true, false, false},
        {U'┼', true, true, true, true},    {U'┏', false, true, false, true},
        {U'╝', true, false, true, false},  {U'╬', true, true, true, true},
        {U'╴', false, false, true, false}, {U'╿', true, true, false, false},
    };
    for (const auto& c : cases) {
        const auto g = rows(c.c);
        EXPECT_EQ(g[0] != 0, c.up) << std::hex << unsigned(c.c);
        EXPECT_EQ(g[7] != 0, c.down) << std::hex << unsigned(c.c);
        bool left = false;
        bool right = false;
        // A horizontal arm may lie in any row, so the edge columns are gathered over all eight:
        // 0x80 is the leftmost pixel, 0x01 the rightmost. U+2500 sets only row 4, to 0xFF, which
        // gives left and right but neither up nor down.
        for (std::uint8_t b : g) {
            left = left || (b & 0x80);
            right = right || (b & 0x01);
        }
        EXPECT_EQ(left, c.left) << std::hex << unsigned(c.c);
        EXPECT_EQ(right, c.right) << std::hex << unsigned(c.c);
    }
    // A double line is two strokes with a gap.
    EXPECT_EQ(rows(U'═'), (std::vector<std::uint8_t>{0, 0, 0, 0xFF, 0, 0xFF, 0, 0}));
}

} // namespace
} // namespace halvex
