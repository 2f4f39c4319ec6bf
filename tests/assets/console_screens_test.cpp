#include "assets/console/keep_out.h"
#include "graphics/image_ref.h"
#include "support/picture.h"
#include "textmode/console.h"
#include "textmode/tables.h"

#include <gtest/gtest.h>
#include <miniz.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using namespace consoleart;

constexpr int columns = 32, rows = 20, cellBytes = 10;
constexpr std::size_t layerBytes = 8 + columns * rows * cellBytes;
constexpr int editorPalette = 10;

std::vector<std::uint8_t> readScreen(const std::string& name) {
    std::vector<std::uint8_t> bytes;
    std::FILE* file =
        std::fopen((std::string(VELMORA_CONSOLE_ASSET_DIR) + "/" + name).c_str(), "rb");
    if (!file)
        return bytes;
    std::uint8_t buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;)
        bytes.insert(bytes.end(), buffer, buffer + n);
    std::fclose(file);
    return bytes;
}

std::uint32_t le32(const std::vector<std::uint8_t>& bytes, std::size_t at) {
    return std::uint32_t(bytes[at]) | std::uint32_t(bytes[at + 1]) << 8 |
           std::uint32_t(bytes[at + 2]) << 16 | std::uint32_t(bytes[at + 3]) << 24;
}

/// The content of a screen file, inflated as the console does it: the stream from byte 10 into
/// one buffer of the size the trailer gives. Empty when that fails.
std::vector<std::uint8_t> inflateScreen(const std::vector<std::uint8_t>& file) {
    if (file.size() < 18)
        return {};
    std::vector<std::uint8_t> out(le32(file, file.size() - 4));
    tinfl_decompressor inflater;
    tinfl_init(&inflater);
    std::size_t in = file.size() - 18;
    std::size_t produced = out.size();
    const tinfl_status status =
        tinfl_decompress(&inflater, file.data() + 10, &in, out.data(), out.data(), &produced,
                         TINFL_FLAG_USING_NON_WRAPPING_OUTPUT_BUF);
    // The stream must end exactly where the trailer begins, having filled the buffer.
    if (status != TINFL_STATUS_DONE || in != file.size() - 18 || produced != out.size())
        return {};
    return out;
}

/// Bytes of cell (x, y) of `layer` in inflated content: code (4 bytes), foreground, background.
const std::uint8_t* cellOf(const std::vector<std::uint8_t>& content, int layer, int x, int y) {
    return content.data() + 8 + std::size_t(layer) * layerBytes + 8 +
           std::size_t(x * rows + y) * cellBytes;
}

struct ScreenFile {
    std::string name;
    int layers;
};

std::vector<ScreenFile> allScreens() {
    std::vector<ScreenFile> screens;
    for (int n = 1; n <= 7; ++n) {
        screens.push_back({"boot" + std::to_string(n) + ".xp", 6});
        screens.push_back({"menu" + std::to_string(n) + ".xp", 1});
    }
    return screens;
}

TEST(ConsoleScreenFiles, AreBareGzipMembersOfOpaqueFullSizeLayers) {
    for (const ScreenFile& s : allScreens()) {
        SCOPED_TRACE(s.name);
        const std::vector<std::uint8_t> file = readScreen(s.name);
        ASSERT_GE(file.size(), 18u);
        EXPECT_EQ(file[0], 0x1F);
        EXPECT_EQ(file[1], 0x8B);
        EXPECT_EQ(file[2], 0x08); // deflate
        EXPECT_EQ(file[3], 0x00); // no name, comment or extra field for the reader to trip on
        // 38456 bytes for six layers, 6416 for one.
        EXPECT_EQ(le32(file, file.size() - 4), 8 + s.layers * layerBytes);

        const std::vector<std::uint8_t> content = inflateScreen(file);
        ASSERT_EQ(content.size(), 8 + s.layers * layerBytes);
        EXPECT_EQ(mz_crc32(MZ_CRC32_INIT, content.data(), content.size()),
                  le32(file, file.size() - 8));
        EXPECT_EQ(std::int32_t(le32(content, 0)), -1);
        EXPECT_EQ(le32(content, 4), std::uint32_t(s.layers));
        for (int l = 0; l < s.layers; ++l) {
            const std::size_t at = 8 + std::size_t(l) * layerBytes;
            EXPECT_EQ(le32(content, at), std::uint32_t(columns)) << "layer " << l;
            EXPECT_EQ(le32(content, at + 4), std::uint32_t(rows)) << "layer " << l;
            int transparent = 0;
            int wideCodes = 0;
            for (int x = 0; x < columns; ++x)
                for (int y = 0; y < rows; ++y) {
                    const std::uint8_t* c = cellOf(content, l, x, y);
                    wideCodes += c[1] != 0 || c[2] != 0 || c[3] != 0;
                    transparent += c[7] == 255 && c[8] == 0 && c[9] == 255;
                }
            EXPECT_EQ(wideCodes, 0) << "layer " << l << ": codes beyond code page 437";
            // A transparent cell would let the title take its paper from an earlier one.
            EXPECT_EQ(transparent, 0) << "layer " << l;
            if (l > 0) {
                const auto begin = content.begin() + std::ptrdiff_t(at);
                EXPECT_FALSE(std::equal(begin, begin + layerBytes, begin - layerBytes))
                    << "frame " << l << " repeats the one before: the animation would stall";
            }
        }
    }
}

struct TextRun {
    int x, y, length;
};

// Where the apps print over screen 3, from their layouts: the boot title "HALVEX OS v0.2" at
// (9, 14) and the frame round the grid; the main menu's frame, name (15 characters at most) at
// (2, 2), version at (2, 3), items at (7, 8), (7, 10) and (7, 12) answering the pointer up to
// column 29, the rule on row 17 and the hint from (2, 18).
constexpr TextRun frameRuns[] = {{0, 0, 32}, {0, 19, 32}};
constexpr TextRun bootRuns[] = {{9, 14, 14}};
constexpr TextRun menuRuns[] = {{2, 2, 15},  {2, 3, 12},  {7, 8, 23}, {7, 10, 23},
                                {7, 12, 23}, {1, 17, 30}, {2, 18, 29}};

void expectBarePaper(const std::vector<std::uint8_t>& content, int layer,
                     std::span<const TextRun> runs) {
    const std::uint32_t paper = halvex::PALETTE_DATA[editorPalette][0] >> 8; // 0xRRGGBB
    const auto check = [&](int x, int y) {
        const std::uint8_t* c = cellOf(content, layer, x, y);
        const std::uint32_t bg = std::uint32_t(c[7]) << 16 | std::uint32_t(c[8]) << 8 | c[9];
        EXPECT_TRUE(c[0] == ' ' && bg == paper) << "layer " << layer << " cell " << x << ", " << y;
    };
    for (const TextRun& run : runs)
        for (int x = run.x; x < run.x + run.length; ++x)
            check(x, run.y);
    for (const int x : {0, columns - 1})
        for (int y = 1; y < rows - 1; ++y)
            check(x, y);
}

TEST(ConsoleScreenFiles, EditorScreensLeaveTheAppsTextsOnBarePaper) {
    const std::vector<std::uint8_t> boot = inflateScreen(readScreen("boot3.xp"));
    const std::vector<std::uint8_t> menu = inflateScreen(readScreen("menu3.xp"));
    ASSERT_FALSE(boot.empty());
    ASSERT_FALSE(menu.empty());
    for (int frame = 0; frame < 6; ++frame) {
        expectBarePaper(boot, frame, frameRuns);
        expectBarePaper(boot, frame, bootRuns);
    }
    expectBarePaper(menu, 0, frameRuns);
    expectBarePaper(menu, 0, menuRuns);
}

// Screen 3 is drawn in the editor's palette itself, so the console shows every cell exactly as
// the file holds it: the glyph of its code and the first palette entry of each colour.
void expectShownAsStored(halvex::TM_Console& console, const std::vector<std::uint8_t>& content,
                         int layer) {
    const auto indexOf = [](const std::uint8_t* rgb) {
        const auto& palette = halvex::PALETTE_DATA[editorPalette];
        const std::uint32_t colour =
            std::uint32_t(rgb[0]) << 16 | std::uint32_t(rgb[1]) << 8 | rgb[2];
        for (int i = 0; i < 16; ++i)
            if (palette[std::size_t(i)] >> 8 == colour)
                return i;
        return -1;
    };
    int faults = 0;
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < columns; ++x) {
            const std::uint8_t* c = cellOf(content, layer, x, y);
            const int fg = indexOf(c + 4);
            const int bg = indexOf(c + 7);
            const halvex::TM_CharData& shown = console.cell(x, y);
            if (fg < 0 || bg < 0 || shown.glyph != halvex::CP437_TO_UNICODE[c[0]] ||
                shown.color != bg * 16 + fg)
                ++faults;
        }
    EXPECT_EQ(faults, 0) << "layer " << layer;
}

void saveRendered(halvex::TM_Console& console, const std::string& name) {
    // The console element's look: copied over, partial updates, CRT and vignetting.
    halvex::TM_Options options;
    options.blendMode = 1;
    options.partialUpdates = true;
    options.blinkTimeMs = 1000;
    options.crtEmulation = true;
    options.vignetting = true;
    options.vignettingRadius = 1.05f;
    options.vignettingOpacity = 0.35f;
    options.vignettingColor = {0, 0, 20, 255};
    console.options(options);
    std::vector<varno::RGBA> pixels(512 * 320);
    console.setOutputBuffer(pixels.data(), 512, 320, 512 * 4);
    console.render();
    test::savePicture(varno::ImageRef<varno::RGBA>{512, 320, 512 * 4, pixels.data()}, name);
}

TEST(ConsoleScreenFiles, EditorScreensShowThroughTheConsoleExactlyAsDrawn) {
    const std::vector<std::uint8_t> bootFile = readScreen("boot3.xp");
    const std::vector<std::uint8_t> menuFile = readScreen("menu3.xp");
    const std::vector<std::uint8_t> boot = inflateScreen(bootFile);
    const std::vector<std::uint8_t> menu = inflateScreen(menuFile);
    ASSERT_FALSE(boot.empty());
    ASSERT_FALSE(menu.empty());

    std::array<std::uint32_t, 16> palette = halvex::PALETTE_DATA[editorPalette];
    palette[0] |= 245; // the console OS makes the paper nearly opaque
    for (int frame = 0; frame < 6; ++frame) {
        halvex::TM_Console console;
        console.size(columns, rows);
        console.setPalette(palette);
        console.printXP(bootFile, 1 << frame);
        expectShownAsStored(console, boot, frame);
        if (frame == 5)
            saveRendered(console, "console_boot3_last_frame");
    }
    halvex::TM_Console console;
    console.size(columns, rows);
    console.setPalette(palette);
    console.printXP(menuFile);
    expectShownAsStored(console, menu, 0);
    saveRendered(console, "console_menu3");
}

TEST(ConsoleScreenFiles, EveryScreenDecodesWithTheConsole) {
    for (const ScreenFile& s : allScreens()) {
        SCOPED_TRACE(s.name);
        const std::vector<std::uint8_t> file = readScreen(s.name);
        halvex::TM_Console console;
        console.size(columns, rows);
        console.setPalette(halvex::PALETTE_DATA[editorPalette]);
        console.printXP(file);
        halvex::TM_Image* image = nullptr;
        ASSERT_TRUE(console.getOrCreateImage(console.hashPalettePlusXP(file), image));
        EXPECT_EQ(image->layers(), s.layers);
        EXPECT_EQ(image->width(), columns);
        EXPECT_EQ(image->height(), rows);
        // Opaque layers print over every cell.
        int untouched = 0;
        for (int y = 0; y < rows; ++y)
            for (int x = 0; x < columns; ++x)
                untouched +=
                    image->at(s.layers - 1, x, y).glyph == halvex::TM_Image::transparentGlyph;
        EXPECT_EQ(untouched, 0);
    }
}

TEST(ConsoleArtKeepOut, CountsEveryCellDrawnWhereAnAppPrints) {
    const Rgb paper{1, 2, 3};
    Layer layer(paper);
    EXPECT_EQ(reportKeepOutFaults(layer, bootKeepOut(), paper, "bare"), 0);
    layer.ink(9, 14, '*', {200, 200, 200});   // under the title's first letter
    layer.put(31, 19, ' ', paper, {9, 9, 9}); // the frame's corner, on other paper
    layer.put(15, 10, '*', paper, paper);     // open sky: allowed
    EXPECT_EQ(reportKeepOutFaults(layer, bootKeepOut(), paper, "drawn"), 2);
}

} // namespace
