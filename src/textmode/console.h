#pragma once

#include "core/vec.h"
#include "textmode/cell.h"
#include "textmode/image.h"
#include "textmode/options.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

struct tinfl_decompressor_tag;

namespace halvex {

/// A text-mode console: a grid of character cells with a 16-colour palette, a stack of drawing
/// states, and a renderer that turns the grid into RGBA pixels with 8 x 8 glyphs, an integer
/// scale, a glow around "shiny" cells and optional CRT, vignetting and tone-mapping effects.
///
/// Callers draw with the print, box and image operations, then `render` into a pixel buffer they
/// own. Rendering is incremental: only cells that differ from the last rendered grid (or whose
/// colours or blink phase changed) are redrawn, and only their neighbourhood passes through the
/// effects, so redrawing identical text every frame costs one comparison per cell.
///
/// Nothing is ever reported: writes outside the grid are dropped, unreadable screens print
/// nothing. All memory comes from the C heap and is owned here, except the output buffer; only
/// `size`, a new output size and the first `printXP` of each screen under each palette allocate.
/// There is no lock inside: the owner serialises every call.
class TM_Console {
public:
    /// One drawing state; every drawing operation reads and writes the current one.
    struct State {
        std::uint8_t background = 0; // palette index
        std::uint8_t foreground = 8; // palette index
        std::int32_t cursorX = 0;    // column
        std::int32_t cursorY = 0;    // row
        std::uint8_t style = 0;      // style bits of cell.h
    };

    static constexpr int maxStates = 32;
    static constexpr int paletteSize = 16;
    static constexpr int glyphPixels = 8; // a cell is this many glyph pixels across and down

    TM_Console() noexcept;
    TM_Console(const TM_Console&) = delete;
    TM_Console& operator=(const TM_Console&) = delete;
    ~TM_Console();

    // The grid.

    /// (Re)allocates a grid of `columns` x `rows` cells and clears it to spaces in background 0,
    /// foreground 8; the current state becomes the default one. Must come before any drawing.
    void size(int columns, int rows);
    int columns() const noexcept { return numColumns; }
    int rows() const noexcept { return numRows; }

    /// Cell (x, y), both in range.
    const TM_CharData& cell(int x, int y) const noexcept;

    /// Stores a new options record and marks what it changes for the next render.
    void options(const TM_Options& newOptions) noexcept;
    const TM_Options& currentOptions() const noexcept { return opts; }

    // Drawing, always through the current state.

    /// Every cell becomes a space in background 0, foreground 8, no style, and the current state
    /// the default one. The stack depth is kept.
    void clearScreen() noexcept;
    void setForeground(int paletteIndex) noexcept; // 0..15
    void setBackground(int paletteIndex) noexcept; // 0..15
    void setStyle(int styleBits) noexcept;
    /// Each coordinate is taken only when it lies inside the grid.
    void setCursor(int x, int y) noexcept;
    /// Pushes a copy of the current state; at `maxStates` nothing happens.
    void saveState() noexcept;
    /// Pops back to the state below, cursor included; at depth 1 nothing happens.
    void restoreState() noexcept;
    State& state() noexcept { return stateStack[stackDepth - 1]; }
    const State& state() const noexcept { return stateStack[stackDepth - 1]; }
    int stateDepth() const noexcept { return stackDepth; }

    /// Prints UTF-8 text at the cursor, moving it on and wrapping at the right edge; the grid
    /// scrolls up when the text runs past the last row. Every code point is a glyph: a line feed
    /// is printed, not obeyed.
    void print(std::string_view utf8) noexcept;
    void printChar(char32_t codePoint) noexcept;
    /// Cursor to the start of the next row, scrolling the grid up when it was on the last one.
    void newline() noexcept;
    /// The outline of a w x h rectangle with its top-left cell at (x, y); nothing when w < 2 or
    /// h < 2. `chars`: top-left, top, top-right, left, right, bottom-left, bottom, bottom-right.
    void box(int x, int y, int w, int h, const std::array<char32_t, 8>& chars) noexcept;

    /// Loads 16 colours given as 0xRRGGBBAA.
    void setPalette(std::span<const std::uint32_t, paletteSize> entries) noexcept;
    const std::array<rgba_t, paletteSize>& palette() const noexcept { return colors; }

    /// Moves the blink clock on by `dt` seconds (at most one period per call). Blinking cells
    /// show during the first half of each period.
    void advanceBlink(double dt) noexcept;
    bool blinkOn() const noexcept { return blinkVisible; }

    /// Draws a screen of the .xp format (gzip-compressed cell layers) with its top-left cell at the
    /// cursor; layer i is drawn when bit (i mod 32) of `layerMask` is set, so -1 draws them all.
    /// Each (file, palette) pair is decoded once and kept. The cursor does not move; the colours of
    /// the last opaque cell stay current. A file that cannot be read prints nothing.
    void printXP(std::span<const std::uint8_t> file, int layerMask = -1);
    /// Draws the layers of `image` selected by `layerMask`, as `printXP` does.
    void printImage(const TM_Image& image, int layerMask) noexcept;
    /// The cache key of a screen under the current palette.
    std::uint32_t hashPalettePlusXP(std::span<const std::uint8_t> file) const noexcept;
    /// The cached image under `key`, true; or false with a new empty image cached under it.
    bool getOrCreateImage(std::uint32_t key, TM_Image*& image);

    // Rendering.

    /// The buffer that `render` writes: RGBA8 pixels (bytes r, g, b, a), `pitch` bytes from one
    /// row to the next. Not owned. A new size reallocates the post-processing buffers.
    void setOutputBuffer(void* pixels, int width, int height, std::ptrdiff_t pitch);
    /// The output rectangle that the next `render` will change; empty when nothing will. Runs the
    /// change detection, whose result the next render uses.
    rect_t getUpdateRect() noexcept;
    /// Draws what changed since the last render into the output buffer.
    void render() noexcept;
    /// Output pixels per glyph pixel, as the last layout chose them; -1 before the first one.
    int layoutScale() const noexcept { return scaleX; }
    /// The grid's top-left corner in the output, as the last layout placed it.
    int layoutOffsetX() const noexcept { return offsetX; }
    int layoutOffsetY() const noexcept { return offsetY; }

private:
    struct PostBuffers;
    struct XPCacheItem {
        std::uint32_t key;
        TM_Image* image;
    };

    // Grid and drawing.
    void writeCell(int x, int y, char32_t glyph) noexcept;
    void clearCells() noexcept;

    // Rendering stages.
    void updatePostBuffersSize(int width, int height);
    void resetBlur() noexcept;
    void recomputeLayout() noexcept;
    void computeChangedColors() noexcept;
    void invalidateChars() noexcept;
    void drawCharToBack(int column, int row) noexcept;
    rect_t cellsToOutput(rect_t cells) const noexcept;
    rect_t grow(rect_t r, int margin) const noexcept;
    int effectsMargin() const noexcept;
    void backToPost(rect_t& effectsRect, rect_t& blurRect) noexcept;
    void applyBlur(rect_t r) noexcept;
    void applyEffects(rect_t r) noexcept;
    void postToOut(rect_t changed) noexcept;

    std::int32_t numColumns = -1, numRows = -1;
    TM_Options opts;

    TM_CharData* cells = nullptr;         // columns x rows, row-major
    TM_CharData* previousCells = nullptr; // the grid at the last render; same allocation as cells
    std::uint8_t* cellDirty = nullptr;    // one per cell: redraw at the next render

    std::array<rgba_t, paletteSize> colors{};
    std::array<State, maxStates> stateStack{};
    std::int32_t stackDepth = 1;

    double blinkTime = 0; // seconds into the current period
    bool blinkVisible = false;
    bool previousBlinkOn = false; // the phase of the last render

    bool allCellsDirty = true;
    bool cellsChanged = true;

    // Output, not owned.
    std::uint8_t* outPixels = nullptr;
    std::int32_t outWidth = 0, outHeight = 0;
    std::ptrdiff_t outPitch = 0;

    // Layout: the grid is scaled by a whole factor and placed in the output.
    std::int32_t scaleX = -1, scaleY = -1, offsetX = -1, offsetY = -1;

    // Glyph buffer, columns x 8 by rows x 8: colours, then one ink byte per pixel.
    std::int32_t backWidth = -1, backHeight = -1;
    std::uint8_t* backBuffer = nullptr;

    varno::Owned<PostBuffers> post; // output-sized buffers of the effects, in one block

    std::int32_t kernelSize = 0; // odd, 1..63
    std::array<float, 63> kernel;

    bool postFullRedraw = true;
    bool outputFullCopy = true;
    bool blurAllDirty = false;
    bool effectsAllDirty = false;

    std::array<rgba_t, paletteSize> previousPalette{};
    std::array<bool, paletteSize> paletteChanged{};
    rgba_t previousBorderColor;
    rect_t changedRect, glowRect; // in cells, from the last change detection

    // Screens.
    varno::Vec<XPCacheItem> imageCache;
    tinfl_decompressor_tag* decompressor = nullptr;
    varno::Vec<std::uint8_t> inflated;
};

} // namespace halvex
