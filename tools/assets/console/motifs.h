#pragma once

#include "assets/console/cell_art.h"
#include "assets/console/screens.h"

#include <iterator>
#include <span>
#include <string_view>

// The pieces the screens are composed of, each drawn in a design's theme and clipped to the
// cells the apps leave to the picture.

namespace consoleart {

/// The maker's name, which the boot screens spell out.
inline constexpr std::string_view logoWord = "HALVEX";

/// One bar of drums as a waveform overview, a column each: kick, hat, snare, hat, kick, hat,
/// snare, hat. Heights in half-cell pixels; it spans the grid but for a margin of two cells.
inline constexpr std::uint8_t drumBar[] = {4, 3, 2, 2, 1, 2, 1, 3, 3, 2, 1, 2, 1, 1,
                                           4, 3, 2, 2, 1, 2, 1, 4, 3, 2, 1, 1, 2, 1};
inline constexpr int drumBarX = 2;
static_assert(drumBarX * 2 + int(std::size(drumBar)) == screenColumns);

/// The waveforms' colours, `context` being the `Theme`: loud columns get a hot core in a darker
/// edge, quieter ones the darker colour and the one-pixel trace the faint one.
Rgb themeWaveShade(int height, int fromCentre, const void* context);

/// Whether (x, y) of the canvas is ink of `word` drawn from (x0, y0).
bool wordInk(std::string_view word, int x0, int y0, int x, int y);

/// Paints every ink pixel of `word` from (x0, y0) whose colour `paint` (letter index, x and y
/// inside the letter) gives; a pixel for which it gives nothing is left unset.
template <class Paint>
void paintWord(HalfBlockCanvas& canvas, std::string_view word, int x0, int y0, Paint paint) {
    for (int i = 0; i < int(word.size()); ++i)
        for (int py = 0; py < letterHeight; ++py)
            for (int px = 0; px < letterWidth; ++px)
                if (letterPixel(word[std::size_t(i)], px, py))
                    if (const std::optional<Rgb> c = paint(i, px, py))
                        canvas.set(x0 + i * (letterWidth + 1) + px, y0 + py, *c);
}

/// A drop shadow of `word` moved by (dx, dy), wherever the word itself leaves the canvas bare.
void paintWordShadow(HalfBlockCanvas& canvas, std::string_view word, int x0, int y0, int dx, int dy,
                     Rgb colour);

/// Fine horizontal lines on every other pixel row between cell rows y1 and y2, outside
/// `keepOut`, in a colour a little off the paper: the look of a monitor's scan lines.
void paintScanLines(HalfBlockCanvas& canvas, std::span<const CellBox> keepOut, int y1, int y2,
                    Rgb colour);

/// The cross lines of a floor running to the horizon at pixel row y1: `rungs` of them down to row
/// y2 (exclusive), closer together toward the horizon and fading into `far` there.
void paintGridFloor(HalfBlockCanvas& canvas, int y1, int y2, int rungs, Rgb near, Rgb far);

/// Falling streaks of `trail` cells in the columns and rows that `keepOut` leaves, each streak's
/// head `frame` times `speed` rows further down.
void paintRain(Layer& layer, std::span<const CellBox> keepOut, const Theme& theme, int seed,
               int frame, int speed);

/// Bands of shade characters, dense at the bottom, between cell rows y1 and y2: a horizon glow.
void paintHorizonBands(Layer& layer, int x1, int x2, int y1, int y2, Rgb glow, Rgb paper);

/// The level of hits over time: per column from x1 on, a lit outline at `levels[i]` (0..1) of
/// `room` pixels above pixel row `floor` (exclusive), the area under it dark.
void paintEnvelope(HalfBlockCanvas& canvas, int x1, int floor, int room,
                   std::span<const float> levels, const Theme& theme);

/// The level of alternating kicks and snares, seven columns each, into `levels`.
void drumBarLevels(std::span<float> levels);

/// The small emblem of the menus: the envelope of a hit in a frame of `chars` at cell (x, y),
/// `w` x `h` cells.
void paintEmblem(Layer& layer, int x, int y, int w, int h, const FrameChars& chars,
                 const Theme& theme);

} // namespace consoleart
