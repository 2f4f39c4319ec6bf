#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

// Drawing text-mode pictures cell by cell: one layer of the console's 32 x 20 grid, a canvas of
// half-cell pixels that turns into block characters, and the block letters of the logos.

namespace consoleart {

inline constexpr int screenColumns = 32;
inline constexpr int screenRows = 20;
inline constexpr int screenCells = screenColumns * screenRows;

struct Rgb {
    std::uint8_t r = 0, g = 0, b = 0;
    friend constexpr bool operator==(Rgb, Rgb) = default;
};

/// Blends `from` toward `to`; t in 0..1.
Rgb mix(Rgb from, Rgb to, float t);

/// Code page 437 codes of the characters the pictures are built from.
namespace cp437 {
inline constexpr std::uint8_t space = 0x20;
inline constexpr std::uint8_t lightShade = 0xB0; // a quarter of the pixels
inline constexpr std::uint8_t mediumShade = 0xB1;
inline constexpr std::uint8_t darkShade = 0xB2;
inline constexpr std::uint8_t fullBlock = 0xDB;
inline constexpr std::uint8_t lowerHalf = 0xDC;
inline constexpr std::uint8_t leftHalf = 0xDD;
inline constexpr std::uint8_t rightHalf = 0xDE;
inline constexpr std::uint8_t upperHalf = 0xDF;
inline constexpr std::uint8_t middleDot = 0xFA;
inline constexpr std::uint8_t bulletDot = 0xF9;
inline constexpr std::uint8_t smallSquare = 0xFE;
inline constexpr std::uint8_t horizontal = 0xC4; // single line
inline constexpr std::uint8_t vertical = 0xB3;
inline constexpr std::uint8_t doubleHorizontal = 0xCD;
inline constexpr std::uint8_t doubleVertical = 0xBA;
} // namespace cp437

struct Cell {
    std::uint8_t code = cp437::space;
    Rgb fg, bg;
    friend constexpr bool operator==(const Cell&, const Cell&) = default;
};

/// The corners and sides of a frame, in the order top-left, top, top-right, left, right,
/// bottom-left, bottom, bottom-right.
using FrameChars = std::array<std::uint8_t, 8>;
inline constexpr FrameChars singleFrame = {0xDA, 0xC4, 0xBF, 0xB3, 0xB3, 0xC0, 0xC4, 0xD9};
inline constexpr FrameChars doubleFrame = {0xC9, 0xCD, 0xBB, 0xBA, 0xBA, 0xC8, 0xCD, 0xBC};

/// One full-size layer. Every cell is opaque: the console shows exactly what a frame holds.
class Layer {
public:
    explicit Layer(Rgb paper = {}) { cells.fill({cp437::space, paper, paper}); }

    static constexpr bool contains(int x, int y) {
        return x >= 0 && x < screenColumns && y >= 0 && y < screenRows;
    }
    Cell& at(int x, int y) { return cells[std::size_t(y) * screenColumns + std::size_t(x)]; }
    const Cell& at(int x, int y) const {
        return cells[std::size_t(y) * screenColumns + std::size_t(x)];
    }

    /// Writes one cell; outside the grid nothing happens.
    void put(int x, int y, std::uint8_t code, Rgb fg, Rgb bg);
    /// Changes only the character and its ink, keeping the paper.
    void ink(int x, int y, std::uint8_t code, Rgb fg);
    void frame(int x, int y, int w, int h, const FrameChars& chars, Rgb fg);

private:
    std::array<Cell, screenCells> cells;
};

/// A picture of 32 x 40 square pixels, each cell holding a pixel above another. Unset pixels show
/// the layer beneath, so cells with no set pixel are left alone.
class HalfBlockCanvas {
public:
    static constexpr int width = screenColumns;
    static constexpr int height = screenRows * 2;

    void set(int x, int y, Rgb colour);
    bool isSet(int x, int y) const;
    /// A cell whose pixels differ becomes an upper or lower half block; a cell with one pixel set
    /// takes the other half's colour from the layer's paper there.
    void drawInto(Layer& layer) const;

private:
    std::array<std::optional<Rgb>, width * height> pixels;
};

/// Block letters four pixels wide and ten half-cell pixels tall. Letters the font lacks are blank.
inline constexpr int letterWidth = 4;
inline constexpr int letterHeight = 10;
bool letterPixel(char letter, int x, int y);
/// Pixels across `word` with one blank column between letters.
constexpr int wordWidth(std::string_view word) {
    return word.empty() ? 0 : int(word.size()) * (letterWidth + 1) - 1;
}

/// A number in 0..255 that looks random but depends only on its arguments.
std::uint8_t hashNoise(int x, int y, int seed);

/// A rectangle of cells, half-open.
struct CellBox {
    int x, y, w, h;
    const char* what;
    constexpr bool contains(int cx, int cy) const {
        return cx >= x && cx < x + w && cy >= y && cy < y + h;
    }
};
bool anyContains(std::span<const CellBox> boxes, int x, int y);

/// Scatters dim dots over the cells that still hold bare `paper` and lie outside `keepOut`;
/// about `perMille` of them get one, a few of those a brighter twinkle that moves with `frame`.
void scatterStars(Layer& layer, std::span<const CellBox> keepOut, Rgb paper, int seed, int perMille,
                  Rgb faint, Rgb twinkle, int frame);

/// Colour of a waveform's pixel from its column's height and its distance from the centre line,
/// 0 at the line up to height - 1 at the outline.
using WaveShade = Rgb (*)(int height, int fromCentre, const void* context);
/// A waveform overview: from column x1 on, each column filled `heights[i]` pixels, at most
/// `maxHeight`, up and down from the line between pixel rows centre - 1 and centre, up to column
/// `revealTo` (exclusive).
void drawWaveform(HalfBlockCanvas& canvas, int x1, int centre,
                  std::span<const std::uint8_t> heights, int maxHeight, int revealTo,
                  WaveShade shade, const void* context);

} // namespace consoleart
