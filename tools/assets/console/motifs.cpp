/*
 * Paints the ornaments of the screens in the colours of a `Theme`. Canvas painters set half-block
 * pixels, two rows of them to a cell row, and the canvas is then merged with `drawInto`; layer
 * painters write characters straight into cells. `paintEmblem` does both, with a frame on the
 * layer and an envelope on a canvas of its own. Scan lines and rain give way to what they find
 * drawn, so they belong after the motifs they must not cover.
 */
#include "assets/console/motifs.h"

#include <algorithm>
#include <cmath>

namespace consoleart {

namespace {

// Designs 1 to 7. Number 3 is the editor's; the others are drawn in colours of their own, which a
// console shows through the nearest colours of whatever palette it has.
constexpr Theme themes[screenDesigns] = {
    // 1: deep blue and cyan
    {{0x00, 0x00, 0x2A},
     {0x00, 0x37, 0x8A},
     {0x3A, 0x96, 0xDD},
     {0xF2, 0xF2, 0xF2},
     {0x61, 0xD6, 0xD6},
     {0x00, 0x80, 0x80}},
    // 2: green phosphor
    {{0x03, 0x12, 0x0A},
     {0x13, 0x4A, 0x1E},
     {0x16, 0xA6, 0x3C},
     {0xB6, 0xFF, 0xB0},
     {0x4E, 0xE2, 0x64},
     {0x0D, 0x6B, 0x2A}},
    editorTheme,
    // 4: amber
    {{0x14, 0x0C, 0x02},
     {0x4F, 0x2B, 0x06},
     {0xC1, 0x83, 0x01},
     {0xFF, 0xE6, 0xA7},
     {0xFA, 0xBD, 0x2F},
     {0x8F, 0x4E, 0x00}},
    // 5: violet night with hot pink
    {{0x0A, 0x07, 0x18},
     {0x3A, 0x1A, 0x5A},
     {0x9D, 0x2B, 0xE9},
     {0xEF, 0xEE, 0xF1},
     {0xFD, 0x11, 0x6C},
     {0x91, 0x11, 0x4C}},
    // 6: warm earth with red
    {{0x28, 0x28, 0x28},
     {0x50, 0x49, 0x45},
     {0xA8, 0x99, 0x84},
     {0xEB, 0xDB, 0xB2},
     {0xFB, 0x49, 0x34},
     {0xCC, 0x24, 0x1D}},
    // 7: greys only
    {{0x0C, 0x0C, 0x0C},
     {0x3A, 0x3A, 0x3A},
     {0x8A, 0x8A, 0x8A},
     {0xF2, 0xF2, 0xF2},
     {0xCC, 0xCC, 0xCC},
     {0x55, 0x55, 0x55}},
};

} // namespace

// The table counts from 0, designs from 1. A number out of range gets the nearest design: 0 gives
// design 1 and 9 gives design 7.
const Theme& themeOf(int design) {
    return themes[std::size_t(std::clamp(design, 1, 7) - 1)];
}

bool wordInk(std::string_view word, int x0, int y0, int x, int y) {
    const int dx = x - x0;
    // A letter takes `letterWidth` columns and one of gap. Division truncates toward zero, so a
    // `dx` of -1 also lands in letter 0 and only the test for `dx >= 0` turns it away.
    const int letter = dx / (letterWidth + 1);
    return dx >= 0 && letter < int(word.size()) &&
           letterPixel(word[std::size_t(letter)], dx % (letterWidth + 1), y - y0);
}

void paintWordShadow(HalfBlockCanvas& canvas, std::string_view word, int x0, int y0, int dx, int dy,
                     Rgb colour) {
    // The shadow skips the word's own ink pixels, so it may be painted before or after the face.
    for (int y = y0; y < y0 + letterHeight; ++y)
        for (int x = x0; x < x0 + wordWidth(word); ++x)
            if (wordInk(word, x0, y0, x, y) && !wordInk(word, x0, y0, x + dx, y + dy))
                canvas.set(x + dx, y + dy, colour);
}

void paintScanLines(HalfBlockCanvas& canvas, std::span<const CellBox> keepOut, int y1, int y2,
                    Rgb colour) {
    // A line needs both halves of its cell unset and takes the lower: cell row 3 gives pixel row
    // 7. Only the canvas is looked at, so `keepOut` has to cover art already in the layer.
    for (int row = y1; row < y2; ++row)
        for (int x = 0; x < HalfBlockCanvas::width; ++x)
            if (!anyContains(keepOut, x, row) && !canvas.isSet(x, 2 * row) &&
                !canvas.isSet(x, 2 * row + 1))
                canvas.set(x, 2 * row + 1, colour);
}

void paintGridFloor(HalfBlockCanvas& canvas, int y1, int y2, int rungs, Rgb near, Rgb far) {
    const auto depth = float(y2 - 1 - y1);
    for (int k = 0; k < rungs; ++k) {
        const float t = rungs > 1 ? float(k) / float(rungs - 1) : 0.0f;
        // Squaring `t` crowds the rungs at the horizon: a depth of 16 with five rungs gives
        // offsets 0, 1, 4, 9 and 16.
        const int y = y1 + int(std::lround(depth * t * t));
        for (int x = 1; x < HalfBlockCanvas::width - 1; ++x)
            canvas.set(x, y, mix(far, near, t));
    }
}

void paintRain(Layer& layer, std::span<const CellBox> keepOut, const Theme& theme, int seed,
               int frame, int speed) {
    constexpr int trail = 4;
    for (int x = 1; x < screenColumns - 1; ++x) {
        if (hashNoise(x, 0, seed) >= 100)
            continue; // two columns in five carry a streak
        const int period = screenRows + trail;
        // Heads run from row -2 to `screenRows` + 1 and then wrap, so streaks enter and leave past
        // the edges. `frame` only shifts the head and takes no part in the noise.
        const int head = (hashNoise(x, 1, seed) % period + frame * speed) % period - trail / 2;
        for (int i = 0; i < trail; ++i) {
            const int y = head - i;
            if (!Layer::contains(x, y) || anyContains(keepOut, x, y))
                continue;
            const Cell& c = layer.at(x, y);
            if (c.code != cp437::space || c.bg != theme.paper)
                continue;
            const Rgb colour = i == 0 ? theme.bright : i == 1 ? theme.mid : theme.dim;
            layer.ink(x, y, i < trail - 1 ? cp437::vertical : cp437::middleDot, colour);
        }
    }
}

void paintHorizonBands(Layer& layer, int x1, int x2, int y1, int y2, Rgb glow, Rgb paper) {
    constexpr std::uint8_t shades[] = {cp437::lightShade, cp437::mediumShade, cp437::darkShade};
    for (int y = y1; y < y2; ++y) {
        // Rows 14 to 16 get light, medium and dark shade in turn; with six rows each shade fills
        // two.
        const int band = std::min(2, (y - y1) * 3 / std::max(1, y2 - y1));
        for (int x = x1; x < x2; ++x)
            layer.put(x, y, shades[band], glow, paper);
    }
}

Rgb themeWaveShade(int height, int fromCentre, const void* context) {
    const Theme& t = *static_cast<const Theme*>(context);
    if (height <= 1)
        return t.dim;
    // At height 4 the pixels 0 to 2 from the centre are hot and pixel 3 is the edge; height 2 is
    // dark throughout.
    return height >= 3 && fromCentre < height - 1 ? t.accent : t.accentDim;
}

void paintEnvelope(HalfBlockCanvas& canvas, int x1, int floor, int room,
                   std::span<const float> levels, const Theme& theme) {
    for (int i = 0; i < int(levels.size()); ++i) {
        // With `floor` 34 and `room` 6, level 1 lands on row 28 and level 0 on row 33, so silence
        // still shows a pixel. Levels are not clamped here.
        const int top = floor - 1 - int(std::lround(levels[std::size_t(i)] * float(room - 1)));
        canvas.set(x1 + i, top, theme.accent);
        for (int y = top + 1; y < floor; ++y)
            canvas.set(x1 + i, y, y == top + 1 ? theme.accentDim : theme.dim);
    }
}

void drumBarLevels(std::span<float> levels) {
    constexpr float kick[] = {1.0f, 0.7f, 0.5f, 0.36f, 0.26f, 0.19f, 0.14f};
    constexpr float snare[] = {0.7f, 0.55f, 0.42f, 0.32f, 0.24f, 0.18f, 0.14f};
    constexpr int hitLength = int(std::size(kick));
    for (int i = 0; i < int(levels.size()); ++i)
        levels[std::size_t(i)] =
            (i / hitLength) % 2 == 0 ? kick[i % hitLength] : snare[i % hitLength];
}

void paintEmblem(Layer& layer, int x, int y, int w, int h, const FrameChars& chars,
                 const Theme& theme) {
    layer.frame(x, y, w, h, chars, theme.dim);
    // One hit: a sharp attack, then the decay.
    constexpr float hit[] = {0.1f, 0.1f, 1.0f, 0.8f, 0.6f, 0.45f, 0.35f, 0.25f, 0.2f, 0.15f};
    const int inside = w - 2;
    float levels[screenColumns] = {};
    // Stretches the hit over the inside width: 10 columns take one entry each, 5 columns take
    // entries 0, 2, 4, 6 and 8. `levels` limits the inside to `screenColumns`.
    for (int i = 0; i < inside; ++i)
        levels[i] = hit[std::size_t(i * int(std::size(hit)) / inside)];
    HalfBlockCanvas canvas;
    paintEnvelope(canvas, x + 1, 2 * (y + h - 1), 2 * (h - 2),
                  std::span(levels, std::size_t(inside)), theme);
    canvas.drawInto(layer);
}

} // namespace consoleart
