/*
 * Tests the path from a gzipped .xp file to console cells. The first half decodes files straight
 * into an image and checks layout, colour matching, truncated data and refusals. The second half
 * prints through a console, which adds layer masks, clipping, and a cache keyed by a hash of file
 * and palette. The files are built in memory, and damaged ones are made by overwriting bytes at
 * known offsets.
 */
#include "textmode/xp_reader.h"

#include "textmode/console.h"
#include "textmode/tables.h"
#include "textmode/xp_file.h"

#include <miniz.h>

#include <gtest/gtest.h>

#include <cstring>

namespace halvex {
namespace {

using test::XPCell;
using test::XPLayer;

// The magenta background is what marks a cell as see-through; the code does not matter, as the
// truncation test shows with a 'Z'.
constexpr XPCell transparent = {' ', {0, 0, 0}, {255, 0, 255}};

// Goes through a console, so the decoder gets the colours in the form the console itself holds.
std::array<rgba_t, 16> palette(int index) {
    TM_Console console;
    console.setPalette(PALETTE_DATA[std::size_t(index)]);
    return console.palette();
}

/// Decodes `file` under palette 0 into a fresh image.
struct Decoded {
    // `paletteIndex` selects the palette that cell colours are matched to. The decompressor is
    // needed only during the call, while the image stays for the test to inspect.
    explicit Decoded(const std::vector<std::uint8_t>& file, int paletteIndex = 0) {
        decompressor = tinfl_decompressor_alloc();
        ok = XPInterpreter::interpret(file, buffer, *decompressor, palette(paletteIndex), image);
        tinfl_decompressor_free(decompressor);
    }

    varno::Vec<std::uint8_t> buffer;
    tinfl_decompressor* decompressor;
    TM_Image image;
    bool ok = false;
};

TEST(XPReader, DecodesCellsColumnByColumnIntoPaletteColours) {
    // Cell (x, y) is at index x * height + y, so with height 2 the last cell, (2, 1), is at 5.
    XPLayer layer = test::filledLayer(3, 2, {'.', {255, 255, 255}, {0, 0, 0}});
    layer.cells[1] = {'A', {255, 0, 0}, {0, 0, 128}};    // x 0, y 1
    layer.cells[2] = {0x01, {0, 255, 0}, {128, 128, 0}}; // x 1, y 0: a smiling face
    layer.cells[5] = {0xDB, {250, 250, 250}, {0, 1, 0}}; // x 2, y 1: near white, near black
    const Decoded d(test::gzipped(test::xpContent({layer})));
    ASSERT_TRUE(d.ok);
    ASSERT_EQ(d.image.width(), 3);
    ASSERT_EQ(d.image.height(), 2);
    ASSERT_EQ(d.image.layers(), 1);
    // Colours go to the nearest palette entry and codes through code page 437 to Unicode. The 'A'
    // has background 4 and foreground 9, hence 4 * 16 + 9 = 73.
    EXPECT_EQ(d.image.at(0, 0, 0), (TM_CharData{U'.', 0 * 16 + 15, 0}));
    EXPECT_EQ(d.image.at(0, 0, 1), (TM_CharData{U'A', 4 * 16 + 9, 0}));
    EXPECT_EQ(d.image.at(0, 1, 0), (TM_CharData{0x263A, 3 * 16 + 10, 0}));
    EXPECT_EQ(d.image.at(0, 2, 1), (TM_CharData{0x2588, 0 * 16 + 15, 0}));
}

TEST(XPReader, TheFirstOfEqualPaletteColoursWins) {
    // Palette 10 repeats its colours: 0x832539 is at 1, 3 and 5; 0xE5E7E2 at 10, 12, 14 and 15.
    const XPLayer layer = test::filledLayer(1, 1, {'x', {0x83, 0x25, 0x39}, {0xE5, 0xE7, 0xE2}});
    const Decoded d(test::gzipped(test::xpContent({layer})), 10);
    ASSERT_TRUE(d.ok);
    EXPECT_EQ(d.image.at(0, 0, 0).color, 10 * 16 + 1);
}

TEST(XPReader, LayersOfDifferentSizesShareTheLargestAndStayTransparentOutside) {
    const XPLayer wide = test::filledLayer(4, 1, {'w', {255, 255, 255}, {0, 0, 0}});
    const XPLayer tall = test::filledLayer(1, 3, {'t', {255, 255, 255}, {0, 0, 0}});
    const XPLayer empty = {0, 5, {}};
    XPLayer holes = test::filledLayer(2, 2, transparent);
    // Index 3 is x 1, y 1 in a layer two cells high.
    holes.cells[3] = {'h', {255, 255, 255}, {0, 0, 0}};
    const Decoded d(test::gzipped(test::xpContent({wide, tall, empty, holes})));
    ASSERT_TRUE(d.ok);
    EXPECT_EQ(d.image.layers(), 4);
    EXPECT_EQ(d.image.width(), 4);
    EXPECT_EQ(d.image.height(), 5); // the empty layer's height counts
    // The arguments of `at` are layer, x and y. Width comes from the wide layer and height from
    // the empty one, so each layer has cells beyond its own data that must read as transparent.
    EXPECT_EQ(d.image.at(0, 3, 0).glyph, U'w');
    EXPECT_EQ(d.image.at(0, 0, 1).glyph, TM_Image::transparentGlyph);
    EXPECT_EQ(d.image.at(1, 0, 2).glyph, U't');
    EXPECT_EQ(d.image.at(1, 1, 0).glyph, TM_Image::transparentGlyph);
    EXPECT_EQ(d.image.at(3, 0, 0).glyph, TM_Image::transparentGlyph);
    EXPECT_EQ(d.image.at(3, 1, 1).glyph, U'h');
}

TEST(XPReader, ATruncatedScreenReadsZerosWhereItsDataEnds) {
    std::vector<std::uint8_t> content =
        test::xpContent({test::filledLayer(2, 1, {'Z', {255, 255, 255}, {255, 0, 255}})});
    // A cell is ten bytes, so this removes the six colour bytes and the code's high byte. That
    // byte was zero anyway, so reading zeros past the end still gives 'Z'. The magenta background
    // is gone as well, which is why this cell is no longer transparent.
    content.resize(content.size() - 7); // the second cell keeps its code and no colour
    const Decoded d(test::gzipped(content));
    ASSERT_TRUE(d.ok);
    EXPECT_EQ(d.image.at(0, 0, 0).glyph, TM_Image::transparentGlyph);
    EXPECT_EQ(d.image.at(0, 1, 0), (TM_CharData{U'Z', 0x00, 0})); // black on black
}

TEST(XPReader, RefusesWhatIsNotAScreen) {
    const std::vector<std::uint8_t> good = test::xpContent({test::filledLayer(1, 1, {})});
    // The layer count is the second 32-bit field, at offset 4. The content is compressed after the
    // change, so the gzip trailer agrees with it and the count alone is wrong.
    const auto withLayers = [&](std::int32_t layers) {
        std::vector<std::uint8_t> content = good;
        std::memcpy(content.data() + 4, &layers, 4);
        return test::gzipped(content);
    };
    // The first layer's width and height are at offsets 8 and 12. The 100 extra bytes are room for
    // ten cells: -2 by -2 multiplies to a harmless-looking 4, so the signs have to be checked
    // before the product. Likewise 65536 by 65536 is 2^32, which wraps to 0 in 32 bits.
    const auto withSize = [](std::int32_t w, std::int32_t h) {
        std::vector<std::uint8_t> content = test::xpContent({{0, 0, {}}});
        std::memcpy(content.data() + 8, &w, 4);
        std::memcpy(content.data() + 12, &h, 4);
        content.resize(content.size() + 100);
        return test::gzipped(content);
    };
    const std::vector<std::uint8_t> whole = test::gzipped(good);
    std::vector<std::uint8_t> notGzip = whole;
    // Byte 2 is the compression method, where 8 means deflate; the two magic bytes stay intact.
    notGzip[2] = 0x07;
    std::vector<std::uint8_t> hugeSize = test::gzipped(good);
    // The last byte is the highest of the little-endian size field. The content is 26 bytes, so
    // the field becomes 0x8000001A, which is negative as a signed 32-bit number.
    hugeSize.back() = 0x80;
    std::vector<std::uint8_t> impossibleSize = test::gzipped(good); // 2 GiB from a few bytes
    impossibleSize.back() = 0x7F;
    std::vector<std::uint8_t> badDeflate = test::gzipped(good);
    badDeflate[10] = 0xFF; // a reserved block type
    // An announced file name is not skipped: its bytes are taken for deflate data.
    std::vector<std::uint8_t> named = test::gzipped(good, 0x08);
    // Read as deflate, 'a' (0x61) opens a stored block. Its length is then 0x782E and the check
    // value 0x0070, which is not the complement, so decoding fails.
    named.insert(named.begin() + 10, {'a', '.', 'x', 'p', 0});

    // Seventeen bytes is one less than the ten-byte header and eight-byte trailer take by
    // themselves.
    const struct {
        const char* what;
        std::vector<std::uint8_t> file;
    } cases[] = {
        {"empty", {}},
        {"17 bytes", std::vector<std::uint8_t>(whole.begin(), whole.begin() + 17)},
        {"not gzip", notGzip},
        {"ISIZE with its top bit", hugeSize},
        {"ISIZE beyond what deflate can give", impossibleSize},
        {"broken deflate", badDeflate},
        {"a file name in the header", named},
        {"no layer", withLayers(0)},
        {"ten layers", withLayers(10)},
        {"negative layers", withLayers(-1)},
        {"negative width", withSize(-1, 4)},
        {"negative height", withSize(4, -3)},
        {"both negative", withSize(-2, -2)},
        {"product overflows 32 bits", withSize(65536, 65536)},
        {"more cells than bytes", withSize(30000, 30000)},
    };
    for (const auto& c : cases)
        EXPECT_FALSE(Decoded(c.file).ok) << c.what;
}

TEST(PrintXP, DrawsLayersByMaskAtTheCursorAndKeepsTheLastColours) {
    XPLayer under = test::filledLayer(2, 2, {'u', {255, 0, 0}, {0, 0, 0}});
    XPLayer over = test::filledLayer(2, 2, transparent);
    over.cells[3] = {'o', {0, 0, 255}, {255, 255, 255}}; // x 1, y 1
    const std::vector<std::uint8_t> file = test::gzipped(test::xpContent({under, over}));

    TM_Console console;
    console.size(4, 4);
    console.setCursor(2, 1);
    // Each mask bit selects a layer, the lowest bit the bottom one, and -1 sets them all. The
    // upper layer's only visible cell, (1, 1), lands at (3, 2) and is the last one drawn, so its
    // colours stay in the console state.
    console.printXP(file, -1);
    EXPECT_EQ(console.cell(2, 1), (TM_CharData{U'u', 0 * 16 + 9, 0}));
    EXPECT_EQ(console.cell(3, 2), (TM_CharData{U'o', 15 * 16 + 12, 0}));
    EXPECT_EQ(console.state().cursorX, 2); // the cursor stays
    EXPECT_EQ(console.state().foreground, 12);
    EXPECT_EQ(console.state().background, 15);

    console.clearScreen();
    console.setCursor(0, 0);
    console.printXP(file, 2); // the upper layer only
    EXPECT_EQ(console.cell(0, 0).glyph, U' ');
    EXPECT_EQ(console.cell(1, 1).glyph, U'o');

    // Clipped at the grid's edges: the part inside is drawn.
    console.clearScreen();
    console.setCursor(3, 3);
    console.printXP(file, 1);
    EXPECT_EQ(console.cell(3, 3).glyph, U'u');
}

TEST(PrintXP, CachesOneImagePerScreenAndPalette) {
    const std::vector<std::uint8_t> file =
        test::gzipped(test::xpContent({test::filledLayer(1, 1, {'c', {0xE5, 0xE7, 0xE2}, {}})}));
    TM_Console console;
    console.size(2, 2);
    console.setPalette(PALETTE_DATA[7]);
    // The key depends on the current palette, so it is taken before the palette changes.
    const std::uint32_t keyUnder7 = console.hashPalettePlusXP(file);

    console.printXP(file, 0); // decodes and caches without drawing
    EXPECT_EQ(console.cell(0, 0).glyph, U' ');
    TM_Image* cached = nullptr;
    ASSERT_TRUE(console.getOrCreateImage(keyUnder7, cached));
    EXPECT_EQ(cached->at(0, 0, 0).color & 15, 15);

    console.setPalette(PALETTE_DATA[10]);
    EXPECT_NE(console.hashPalettePlusXP(file), keyUnder7);
    console.printXP(file, -1);
    EXPECT_EQ(console.cell(0, 0).color & 15, 10); // the first of palette 10's whites
    TM_Image* again = nullptr;
    EXPECT_TRUE(console.getOrCreateImage(keyUnder7, again));
    // The same address shows that caching the second image neither replaced nor moved the first.
    EXPECT_EQ(again, cached);
}

TEST(PrintXP, AnUnreadableScreenPrintsNothingNowOrLater) {
    std::vector<std::uint8_t> file =
        test::gzipped(test::xpContent({test::filledLayer(1, 1, {'c', {}, {}})}));
    // Breaks the gzip magic. Printing twice checks that the failed first attempt leaves nothing
    // drawable for the second to find.
    file[0] = 0;
    TM_Console console;
    console.size(2, 2);
    console.printXP(file);
    console.printXP(file);
    EXPECT_EQ(console.cell(0, 0).glyph, U' ');
}

TEST(PrintXP, TheHashIsFNV1aOverTheFileThenThePalette) {
    TM_Console console;
    console.setPalette(PALETTE_DATA[0]);
    // FNV-1a of no bytes is its offset basis; here the 64 palette bytes follow it.
    std::uint32_t expected = 2166136261u;
    const std::uint8_t file[] = {'x', 'p'};
    for (std::uint8_t b : file)
        expected = (expected ^ b) * 16777619u;
    // Order matters to the hash: the palette follows the file, colour by colour as r, g, b, a,
    // which is 16 * 4 = 64 bytes. The unsigned product wraps modulo 2^32, as FNV needs.
    for (const rgba_t& c : console.palette())
        for (std::uint8_t b : {c.r, c.g, c.b, c.a})
            expected = (expected ^ b) * 16777619u;
    EXPECT_EQ(console.hashPalettePlusXP(file), expected);
}

} // namespace
} // namespace halvex
