/*
 * Checks the 8 by 8 font and the text drawn with it. The font tests read glyph bits straight from
 * the table and look for blanks, duplicates, coverage and line ends that fail to join. The drawing
 * tests compare pictures pixel by pixel with an expectation taken from the same table, from worked
 * colours, or from a second drawing with more room around it.
 */
#include "widgets/dos_text.h"

#include "widgets/dos_font.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <string>
#include <vector>

namespace varno {
namespace {

constexpr RGBA white = {255, 255, 255, 255};
constexpr RGBA black = {0, 0, 0, 255};

/// A picture of its own, filled with one colour.
struct Picture {
    Picture(int width, int height, RGBA fill = white)
        : w(width), h(height), pixels(std::size_t(width) * height, fill) {}

    // The stride is in bytes, four to a pixel. The reference points into this picture's vector, so
    // it must not outlive the picture.
    ImageRef<RGBA> ref() { return {w, h, std::int64_t{w} * 4, pixels.data()}; }
    RGBA at(int x, int y) const { return pixels[std::size_t(y) * w + x]; }

    int w;
    int h;
    std::vector<RGBA> pixels;
};

// A glyph is eight bytes, one per row from the top, with the leftmost pixel in the highest bit.
// The code is unsigned because a plain char above 0x7F could turn negative and index before the
// table.
bool inked(std::uint8_t code, int row, int column) {
    return (small_font_data[code * 8 + row] >> (7 - column) & 1) != 0;
}

bool isBlank(int code) {
    for (int row = 0; row < 8; ++row)
        if (small_font_data[code * 8 + row] != 0)
            return false;
    return true;
}

TEST(DOSFont, EveryPrintableGlyphHasInkAndNoTwoAreAlike) {
    std::set<std::vector<std::uint8_t>> seen;
    for (int code = 0; code < 256; ++code) {
        // These three codes are blank, and therefore alike, so they are kept out of the search for
        // duplicates.
        const bool space = code == 0 || code == 0x20 || code == 0xFF;
        EXPECT_EQ(isBlank(code), space) << "glyph " << code;
        const std::uint8_t* glyph = small_font_data.data() + code * 8;
        const std::vector<std::uint8_t> rows(glyph, glyph + 8);
        if (!space) {
            EXPECT_TRUE(seen.insert(rows).second) << "glyph " << code << " repeats another";
        }
    }
}

// The counts of the upper and left halves tell apart blocks with equal totals: 0xDC and 0xDF both
// ink 32 pixels, but 0xDC has none of them in the upper half.
TEST(DOSFont, BlocksAndShadesCoverTheirShareOfTheCell) {
    const struct {
        int code;
        int inkedPixels;
        int top, left; // inked pixels in the upper and in the left half
    } cases[] = {
        {0xB0, 16, 8, 8},  {0xB1, 32, 16, 16}, {0xB2, 48, 24, 24}, {0xDB, 64, 32, 32},
        {0xDC, 32, 0, 16}, {0xDD, 32, 16, 32}, {0xDE, 32, 16, 0},  {0xDF, 32, 32, 16},
    };
    for (const auto& c : cases) {
        int total = 0;
        int top = 0;
        int left = 0;
        for (int row = 0; row < 8; ++row) {
            for (int column = 0; column < 8; ++column) {
                const int ink = inked(std::uint8_t(c.code), row, column) ? 1 : 0;
                total += ink;
                top += row < 4 ? ink : 0;
                left += column < 4 ? ink : 0;
            }
        }
        EXPECT_EQ(total, c.inkedPixels) << "glyph " << c.code;
        EXPECT_EQ(top, c.top) << "glyph " << c.code;
        EXPECT_EQ(left, c.left) << "glyph " << c.code;
    }
}

/// The pixels along one edge of a glyph, as a pattern of bits from its start.
unsigned edge(int code, int side) {
    unsigned bits = 0;
    for (int i = 0; i < 8; ++i) {
        // Sides 0 to 3 are top, bottom, left and right. The pixel at the start, the left or upper
        // end, lands in the highest bit, so ink in the fourth pixel alone gives 0b00010000.
        const int row = side == 0 ? 0 : side == 1 ? 7 : i;
        const int column = side == 2 ? 0 : side == 3 ? 7 : i;
        bits = bits << 1 | (inked(std::uint8_t(code), row, column) ? 1 : 0);
    }
    return bits;
}

TEST(DOSFont, LineDrawingMeetsItsNeighboursAtEveryEdge) {
    // A single line crosses an edge at its fourth pixel and a double line at the third and the
    // fifth, so that any two glyphs put side by side join up.
    const unsigned single = 0b00010000;
    const unsigned twin = 0b00101000;
    for (int code = 0xB3; code <= 0xDA; ++code) {
        int arms = 0;
        for (int side = 0; side < 4; ++side) {
            const unsigned pattern = edge(code, side);
            EXPECT_TRUE(pattern == 0 || pattern == single || pattern == twin)
                << "glyph " << code << " side " << side;
            arms += pattern != 0 ? 1 : 0;
        }
        // A line needs at least two ends, or it would stop inside its cell.
        EXPECT_GE(arms, 2) << "glyph " << code;
    }
    // The loop above accepts an arm on the wrong side, so these entries fix the directions: 0xD9,
    // for example, joins upward and to the left.
    const struct {
        int code;
        unsigned up, down, left, right;
    } known[] = {
        {0xB3, single, single, 0, 0},
        {0xC4, 0, 0, single, single},
        {0xC5, single, single, single, single},
        {0xCE, twin, twin, twin, twin},
        {0xC9, 0, twin, 0, twin},
        {0xD8, single, single, twin, twin},
        {0xB6, twin, twin, single, 0},
        {0xD9, single, 0, single, 0},
    };
    for (const auto& k : known) {
        EXPECT_EQ(edge(k.code, 0), k.up) << "glyph " << k.code;
        EXPECT_EQ(edge(k.code, 1), k.down) << "glyph " << k.code;
        EXPECT_EQ(edge(k.code, 2), k.left) << "glyph " << k.code;
        EXPECT_EQ(edge(k.code, 3), k.right) << "glyph " << k.code;
    }
}

TEST(DrawDOSText, ScaledCellsShowTheNearestGlyphPixel) {
    // One past the last glyph column or row, for cell pixels that show no glyph pixel.
    constexpr int none = 8;
    // Each entry is the pixel's offset divided by the scale, rounded with halves going up. At 1.5,
    // offset 4 gives 2.67 and shows pixel 3; at 2, offset 15 gives 7.5, which rounds to 8 and is
    // left empty.
    const struct {
        float scale;
        std::vector<int> glyphPixel; // for each pixel of a cell, across or down
    } cases[] = {
        {1, {0, 1, 2, 3, 4, 5, 6, 7}},
        {1.5f, {0, 1, 1, 2, 3, 3, 4, 5, 5, 6, 7, 7}},
        {2, {0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7, none}},
    };
    const std::string text = "Ag@\x01\xDB\xC9~";
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "scale " << c.scale);
        const int cell = int(c.glyphPixel.size());
        const int x = 3;
        const int y = 2;
        // The spare pixels around the text catch ink that lands outside the cells.
        Picture picture(x + cell * int(text.size()) + 5, y + cell + 4);
        drawDOSText(picture.ref(), DOSFontType::small, text, black, x, y, c.scale);

        for (int py = 0; py < picture.h; ++py) {
            for (int px = 0; px < picture.w; ++px) {
                bool expected = false;
                // Division cuts toward zero, so a pixel just left of the text also gives cell 0.
                // The test of `px >= x` must come before the lookup, or the remainder would be a
                // negative index.
                const int i = (px - x) / cell;
                if (px >= x && py >= y && py < y + cell && i < int(text.size())) {
                    const int gx = c.glyphPixel[(px - x) % cell];
                    const int gy = c.glyphPixel[py - y];
                    expected = gx != none && gy != none && inked(std::uint8_t(text[i]), gy, gx);
                }
                ASSERT_EQ(picture.at(px, py), expected ? black : white)
                    << "at " << px << ", " << py;
            }
        }
    }
}

TEST(DrawDOSText, InkMixesTheColourByItsAlphaAndTakesThatAlpha) {
    // Ink is weighted by alpha and the background by 255 minus alpha; the sum is divided by 256
    // and rounded. For 0x38 at alpha 0x32 on white that is (56 * 50 + 255 * 205) / 256, or about
    // 215.
    const struct {
        RGBA background, color, expected;
    } cases[] = {
        {white, {0x38, 0x38, 0x38, 0x32}, {215, 215, 215, 0x32}},
        {{10, 100, 200, 7}, {250, 0, 128, 128}, {130, 50, 163, 128}},
        // The mix divides by 256, so that even clear ink takes a little off.
        {{10, 100, 200, 7}, {250, 0, 128, 0}, {10, 100, 199, 0}},
    };
    for (const auto& c : cases) {
        Picture picture(8, 8, c.background);
        // The full block inks the whole cell, so one expected colour holds for all 64 pixels.
        drawDOSText(picture.ref(), DOSFontType::small, "\xDB", c.color, 0, 0, 1);
        for (const RGBA pixel : picture.pixels) {
            ASSERT_EQ(pixel, c.expected) << int(pixel.r) << " " << int(pixel.g) << " "
                                         << int(pixel.b) << " " << int(pixel.a);
        }
    }
}

TEST(DrawDOSText, TextIsClippedToTheImagePixelByPixel) {
    // The same text drawn into a larger picture shows what the window onto it must hold.
    constexpr int margin = 80;
    const std::string text = "Hi\xDB!g";
    // At 1.5 a cell is 12 pixels and the text 60 wide, so -60 across and -12 down end exactly at
    // the window's edge, as 20 and 10 begin there. Nothing may show in these cases.
    const struct {
        int x, y;
    } cases[] = {{-5, 1},  {3, -4}, {14, 2}, {15, 6}, {-20, -11},
                 {-60, 0}, {0, 10}, {20, 0}, {2, -12}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "at " << c.x << ", " << c.y);
        Picture window(20, 10);
        // The margin exceeds the largest negative offset, and 20 + 80 + 60 stays below the width
        // of 180, so this drawing is never clipped itself.
        Picture whole(20 + 2 * margin, 10 + 2 * margin);
        drawDOSText(window.ref(), DOSFontType::small, text, black, c.x, c.y, 1.5f);
        drawDOSText(whole.ref(), DOSFontType::small, text, black, c.x + margin, c.y + margin, 1.5f);
        for (int y = 0; y < window.h; ++y)
            for (int x = 0; x < window.w; ++x)
                ASSERT_EQ(window.at(x, y), whole.at(x + margin, y + margin)) << x << ", " << y;
    }
}

TEST(DrawDOSText, ScalesWithoutAPixelDrawNothingAndHugeOnesFillFromTheCorner) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // At 0.05 a cell would measure 0.4 pixels, too little for even one.
    for (const float scale : {0.0f, -1.0f, 0.05f, nan, -std::numeric_limits<float>::infinity()}) {
        Picture picture(16, 16);
        drawDOSText(picture.ref(), DOSFontType::small, "\xDB\xDB", black, 0, 0, scale);
        for (const RGBA pixel : picture.pixels)
            ASSERT_EQ(pixel, white) << "scale " << scale;
    }
    // The first glyph pixel alone is larger than the picture, so all of it must be inked, and the
    // enormous cell size must not overflow into an empty or misplaced one.
    for (const float scale : {1e30f, std::numeric_limits<float>::infinity()}) {
        Picture picture(16, 16);
        drawDOSText(picture.ref(), DOSFontType::small, "\xDB", black, 0, 0, scale);
        for (const RGBA pixel : picture.pixels)
            ASSERT_EQ(pixel, black) << "scale " << scale;
    }
}

} // namespace
} // namespace varno
