/*
 * Turns drawing calls into character cells. Shapes are first set as pixels on a HalfBlockCanvas;
 * drawInto then folds each stacked pair of pixels into one block character on a Layer. A
 * half-filled cell borrows the background the layer holds at that moment, so backgrounds have to
 * be laid before drawInto runs. scatterStars works on the layer itself and fills only cells that
 * are still bare, which leaves finished art whole. Set, put and ink drop anything outside their
 * grid, so shapes may hang over an edge, but Layer::at makes no such check.
 */
#include "assets/console/cell_art.h"

#include <algorithm>
#include <cmath>

namespace consoleart {

Rgb mix(Rgb from, Rgb to, float t) {
    // The clamp keeps each channel between its two ends, so narrowing to a byte cannot wrap.
    // Halves round away from zero: 10 toward 20 at 0.25 is 12.5 and gives 13.
    t = std::clamp(t, 0.0f, 1.0f);
    const auto channel = [t](std::uint8_t a, std::uint8_t b) {
        return std::uint8_t(std::lround(float(a) + (float(b) - float(a)) * t));
    };
    return {channel(from.r, to.r), channel(from.g, to.g), channel(from.b, to.b)};
}

void Layer::put(int x, int y, std::uint8_t code, Rgb fg, Rgb bg) {
    if (contains(x, y))
        at(x, y) = {code, fg, bg};
}

void Layer::ink(int x, int y, std::uint8_t code, Rgb fg) {
    if (contains(x, y))
        at(x, y) = {code, fg, at(x, y).bg};
}

void Layer::frame(int x, int y, int w, int h, const FrameChars& chars, Rgb fg) {
    // Below two cells either way, opposite corners would land on the same cell. At exactly 2 x 2
    // both loops are empty and only the corners are drawn.
    if (w < 2 || h < 2)
        return;
    const int right = x + w - 1;
    const int bottom = y + h - 1;
    ink(x, y, chars[0], fg);
    ink(right, y, chars[2], fg);
    ink(x, bottom, chars[5], fg);
    ink(right, bottom, chars[7], fg);
    for (int i = x + 1; i < right; ++i) {
        ink(i, y, chars[1], fg);
        ink(i, bottom, chars[6], fg);
    }
    for (int j = y + 1; j < bottom; ++j) {
        ink(x, j, chars[3], fg);
        ink(right, j, chars[4], fg);
    }
}

void HalfBlockCanvas::set(int x, int y, Rgb colour) {
    if (x >= 0 && x < width && y >= 0 && y < height)
        pixels[std::size_t(y * width + x)] = colour;
}

bool HalfBlockCanvas::isSet(int x, int y) const {
    return x >= 0 && x < width && y >= 0 && y < height &&
           pixels[std::size_t(y * width + x)].has_value();
}

void HalfBlockCanvas::drawInto(Layer& layer) const {
    for (int row = 0; row < screenRows; ++row)
        for (int x = 0; x < width; ++x) {
            // Cell row 2, for instance, is made of pixel rows 4 and 5.
            const std::optional<Rgb>& top = pixels[std::size_t(2 * row * width + x)];
            const std::optional<Rgb>& bottom = pixels[std::size_t((2 * row + 1) * width + x)];
            // Only the background survives from the cell beneath; a character already there is
            // replaced as soon as one pixel is set.
            const Rgb paper = layer.at(x, row).bg;
            if (top && bottom && *top == *bottom)
                layer.put(x, row, cp437::fullBlock, *top, *top);
            else if (top)
                layer.put(x, row, cp437::upperHalf, *top, bottom.value_or(paper));
            else if (bottom)
                layer.put(x, row, cp437::lowerHalf, *bottom, paper);
        }
}

namespace {

struct LetterBitmap {
    char letter;
    // Each row needs letterWidth characters, because letterPixel indexes it without checking its
    // length.
    std::array<std::string_view, letterHeight> rows; // 'X' is ink
};

// Stems are one cell wide and bars two half-cells tall, so every stroke is equally heavy.
constexpr LetterBitmap letters[] = {
    {'A', {".XX.", "XXXX", "X..X", "X..X", "XXXX", "XXXX", "X..X", "X..X", "X..X", "X..X"}},
    {'E', {"XXXX", "XXXX", "X...", "X...", "XXX.", "XXX.", "X...", "X...", "XXXX", "XXXX"}},
    {'H', {"X..X", "X..X", "X..X", "X..X", "XXXX", "XXXX", "X..X", "X..X", "X..X", "X..X"}},
    {'L', {"X...", "X...", "X...", "X...", "X...", "X...", "X...", "X...", "XXXX", "XXXX"}},
    {'V', {"X..X", "X..X", "X..X", "X..X", "X..X", "X..X", "X..X", ".XX.", ".XX.", ".XX."}},
    {'X', {"X..X", "X..X", "X..X", ".XX.", ".XX.", ".XX.", ".XX.", "X..X", "X..X", "X..X"}},
};

} // namespace

bool letterPixel(char letter, int x, int y) {
    if (x < 0 || x >= letterWidth || y < 0 || y >= letterHeight)
        return false;
    for (const LetterBitmap& l : letters)
        if (l.letter == letter)
            return l.rows[std::size_t(y)][std::size_t(x)] == 'X';
    return false;
}

std::uint8_t hashNoise(int x, int y, int seed) {
    // Unsigned arithmetic wraps by definition, so negative arguments and overflowing products
    // still give the same number on each run.
    std::uint32_t h = std::uint32_t(x) * 0x9E3779B1u ^ std::uint32_t(y) * 0x85EBCA77u ^
                      std::uint32_t(seed) * 0xC2B2AE3Du;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    h *= 0x297A2D39u;
    h ^= h >> 15;
    return std::uint8_t(h >> 24);
}

bool anyContains(std::span<const CellBox> boxes, int x, int y) {
    return std::any_of(boxes.begin(), boxes.end(),
                       [x, y](const CellBox& b) { return b.contains(x, y); });
}

void scatterStars(Layer& layer, std::span<const CellBox> keepOut, Rgb paper, int seed, int perMille,
                  Rgb faint, Rgb twinkle, int frame) {
    for (int y = 0; y < screenRows; ++y)
        for (int x = 0; x < screenColumns; ++x) {
            const Cell& c = layer.at(x, y);
            if (anyContains(keepOut, x, y) || c.code != cp437::space || c.bg != paper)
                continue;
            // The noise has 256 steps, so densities are coarse: with perMille 40, noise 10 gives
            // 39 and passes while 11 gives 42 and fails, which lets through 11 values in 256. The
            // frame stays out of this hash, so stars keep their places throughout an animation.
            const int chance = hashNoise(x, y, seed) * 1000 / 256;
            if (chance >= perMille)
                continue;
            // A star in eight twinkles now and then; which ones moves with the frame.
            const bool twinkles = hashNoise(x, y, seed + 1 + frame) < 40;
            if (twinkles)
                layer.ink(x, y, hashNoise(x, y, seed + 2) < 128 ? '+' : cp437::bulletDot, twinkle);
            else
                layer.ink(x, y, chance % 3 == 0 ? cp437::bulletDot : cp437::middleDot, faint);
        }
}

void drawWaveform(HalfBlockCanvas& canvas, int x1, int centre,
                  std::span<const std::uint8_t> heights, int maxHeight, int revealTo,
                  WaveShade shade, const void* context) {
    for (int i = 0; i < int(heights.size()) && x1 + i < revealTo; ++i) {
        // A height of 0 leaves its column empty. With centre 22 and height 2, rows 21 and 20 fill
        // above the line, 22 and 23 below.
        const int h = std::min(maxHeight, int(heights[std::size_t(i)]));
        for (int d = 0; d < h; ++d) {
            const Rgb colour = shade(h, d, context);
            canvas.set(x1 + i, centre - 1 - d, colour);
            canvas.set(x1 + i, centre + d, colour);
        }
    }
}

} // namespace consoleart
