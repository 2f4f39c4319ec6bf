/*
 * Turns layers of character cells into a picture file. `withAppTexts` prints the apps' frame and
 * texts over a copy of a layer; `savePreview` then looks up each cell's glyph, colours its pixels,
 * enlarges them and lays the layers out in a grid. The texts are ordinary cells, so they have to
 * be in a layer before it is saved.
 */
#include "assets/console/screen_preview.h"

#include "embedded_assets/dos_glyphs.h"
#include "image/png_writer.h"

#include <cstdio>
#include <vector>

namespace consoleart {

namespace {

// Glyphs are square, so this one number serves as a cell's width and height and as the bytes per
// glyph in the font table.
constexpr int cellPixels = velmora::assets::glyph_art::glyphSize;
constexpr int gapPixels = 4; // between the layers of one picture, in font pixels

// The console frames the grid with quadrant blocks; the nearest code page 437 blocks show it.
constexpr FrameChars consoleFrame = {cp437::fullBlock, cp437::upperHalf, cp437::fullBlock,
                                     cp437::leftHalf,  cp437::rightHalf, cp437::fullBlock,
                                     cp437::lowerHalf, cp437::fullBlock};

// These codes are control characters in ASCII; the code page 437 font has pictures at their
// places.
constexpr std::uint8_t arrowUp = 0x18, arrowDown = 0x19, arrowRight = 0x1A;
constexpr std::uint8_t returnKey = 0x11; // stands in for the console's own return symbol

// Replaces character and both colours, one byte to a cell. It neither wraps nor clips, so the text
// must fit its row, and it must be in code page 437, not UTF-8.
void printOver(Layer& layer, int x, int y, std::string_view text, Rgb fg, Rgb bg) {
    for (const char c : text)
        layer.put(x++, y, std::uint8_t(c), fg, bg);
}

void drawConsoleFrame(Layer& layer, const Theme& t) {
    // Entries run row by row: 0 to 2 the top from left to right, 3 and 4 the sides, 5 to 7 the
    // bottom.
    const FrameChars& f = consoleFrame;
    const int r = screenColumns - 1;
    const int b = screenRows - 1;
    layer.put(0, 0, f[0], t.bright, t.paper);
    layer.put(r, 0, f[2], t.bright, t.paper);
    layer.put(0, b, f[5], t.bright, t.paper);
    layer.put(r, b, f[7], t.bright, t.paper);
    for (int x = 1; x < r; ++x) {
        layer.put(x, 0, f[1], t.bright, t.paper);
        layer.put(x, b, f[6], t.bright, t.paper);
    }
    for (int y = 1; y < b; ++y) {
        layer.put(0, y, f[3], t.bright, t.paper);
        layer.put(r, y, f[4], t.bright, t.paper);
    }
}

} // namespace

Layer withAppTexts(Layer layer, AppTexts texts, const Theme& t) {
    switch (texts) {
    case AppTexts::none:
        break;
    case AppTexts::bootTitleFramed:
        // The frame has to come first: it sets the last cell to the theme's paper, and the title
        // below takes its background from that cell. Without a frame the title gets whatever the
        // art left there.
        drawConsoleFrame(layer, t);
        [[fallthrough]];
    case AppTexts::bootTitle:
        // On the paper of the screen's last cell, which the printing leaves current.
        printOver(layer, 9, 14, "HALVEX OS v0.2", t.accent,
                  layer.at(screenColumns - 1, screenRows - 1).bg);
        break;
    case AppTexts::mainMenu: {
        drawConsoleFrame(layer, t);
        for (int x = 1; x < screenColumns - 1; ++x)
            layer.put(x, 17, cp437::horizontal, t.bright, t.paper);
        printOver(layer, 2, 2, "VELMORA", t.bright, t.paper);
        printOver(layer, 2, 3, "v1.10.0", t.mid, t.paper);
        // The closing 0 is needed, as the conversion to `string_view` counts characters up to it.
        const char arrow[] = {char(arrowRight), ' ', 0};
        printOver(layer, 7, 8, arrow, t.accent, t.paper);
        printOver(layer, 9, 8, "Presets", t.accent, t.paper);
        // The two leading spaces fill the arrow's columns 7 and 8, so this label starts in column
        // 9 like the one above.
        printOver(layer, 7, 10, "  Reset UI Size", t.accentDim, t.paper);
        printOver(layer, 7, 12, "  Exit", t.accentDim, t.paper);
        const char hint[] = {char(arrowUp), 'U', 'p', ' ', char(arrowDown), 'D',
                             'o',           'w', 'n', ' ', char(returnKey), 0};
        printOver(layer, 2, 18, hint, t.mid, t.paper);
        // Lights up the key symbols, which are characters 0, 4 and 10 of `hint` and so stand in
        // columns 2, 6 and 12. A change to the hint's wording or start moves them.
        for (const int x : {2, 6, 12})
            layer.at(x, 18).fg = t.bright;
        printOver(layer, 13, 18, "Browse presets", t.mid, t.paper);
        break;
    }
    }
    return layer;
}

// Needs at least one layer, and `across` and `scale` of at least 1. False when encoding, opening,
// writing or closing fails.
bool savePreview(std::span<const Layer> layers, int across, int scale, const std::string& path) {
    const int count = int(layers.size());
    // Rounds up, so that 7 layers at 3 across get 3 rows; the unused places keep the grey of the
    // gaps.
    const int down = (count + across - 1) / across;
    const int layerWidth = screenColumns * cellPixels;
    const int layerHeight = screenRows * cellPixels;
    const int width = (across * layerWidth + (across - 1) * gapPixels) * scale;
    const int height = (down * layerHeight + (down - 1) * gapPixels) * scale;
    std::vector<std::uint8_t> rgba(std::size_t(width) * std::size_t(height) * 4);
    for (std::size_t i = 0; i < rgba.size(); ++i)
        rgba[i] = i % 4 == 3 ? 255 : 0x60; // the gaps between layers: mid grey

    for (int i = 0; i < count; ++i) {
        const int originX = (i % across) * (layerWidth + gapPixels);
        const int originY = (i / across) * (layerHeight + gapPixels);
        const Layer& layer = layers[std::size_t(i)];
        for (int py = 0; py < layerHeight; ++py)
            for (int px = 0; px < layerWidth; ++px) {
                const Cell& c = layer.at(px / cellPixels, py / cellPixels);
                // A glyph is one byte per pixel row, so with 8-pixel cells row 3 of code 65 is
                // byte 523. The top bit is the leftmost pixel.
                const std::uint8_t bits =
                    velmora::assets::dosGlyphs[std::size_t(c.code * cellPixels + py % cellPixels)];
                const Rgb colour = (bits >> (7 - px % cellPixels)) & 1 ? c.fg : c.bg;
                for (int sy = 0; sy < scale; ++sy)
                    for (int sx = 0; sx < scale; ++sx) {
                        // The row is widened to `std::size_t` before it is multiplied by the
                        // width, which keeps the offsets of large pictures from overflowing `int`.
                        const std::size_t at =
                            (std::size_t((originY + py) * scale + sy) * std::size_t(width) +
                             std::size_t((originX + px) * scale + sx)) *
                            4;
                        rgba[at] = colour.r;
                        rgba[at + 1] = colour.g;
                        rgba[at + 2] = colour.b;
                        rgba[at + 3] = 255;
                    }
            }
    }
    const ocrin::EncodedPng png =
        ocrin::encodePng8({rgba.data(), width * 4, width, height, 4}, {6, false});
    if (!png)
        return false;
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    const bool written = std::fwrite(png.bytes(), 1, png.size(), file) == png.size();
    // `fclose` stands first so that the file is closed even after a short write. Its result counts
    // too, since buffered bytes may only reach the disk then.
    return std::fclose(file) == 0 && written;
}

} // namespace consoleart
