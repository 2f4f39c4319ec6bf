/*
 * Keeps the cell grid and what drawing depends on: the stack of states, the palette and the blink
 * clock. Text and boxes take colours, style and cursor from the top state and end in one clipped
 * cell write. Nothing is drawn to pixels here; a change only raises `cellsChanged`, which the next
 * change detection in console_render.cpp acts on. `size` has to come first, since until then there
 * is no grid and the dimensions are -1.
 */
#include "textmode/console.h"

#include "core/allocation.h"
#include "core/fatal.h"
#include "textmode/post_buffers.h"
#include "textmode/tables.h"
#include "textmode/utf8.h"

#include <miniz.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace halvex {

namespace {

constexpr TM_CharData blankCell = {U' ', 0x08, 0};

// The casts keep the low eight bits of each shift: 0x11223344 gives r 0x11, g 0x22, b 0x33, a
// 0x44.
rgba_t unpackColor(std::uint32_t rrggbbaa) noexcept {
    return {static_cast<std::uint8_t>(rrggbbaa >> 24), static_cast<std::uint8_t>(rrggbbaa >> 16),
            static_cast<std::uint8_t>(rrggbbaa >> 8), static_cast<std::uint8_t>(rrggbbaa)};
}

// Resizes a C heap block to `count` elements, or frees it for 0.
template <class T>
T* reallocOrFree(T* block, std::size_t count) {
    // What realloc does for zero bytes depends on the C library, so zero is handled here and a
    // null from realloc below can only mean failure.
    if (count == 0) {
        std::free(block);
        return nullptr;
    }
    void* grown = std::realloc(block, varno::byteSizeOf<T>(count));
    if (!grown)
        varno::outOfMemory();
    return static_cast<T*>(grown);
}

} // namespace

TM_Console::TM_Console() noexcept {
    // These values stand only until the first layout: `kernelSize` starts at 0, which no computed
    // size equals, so `recomputeLayout` fills the kernel before any blur reads it.
    kernel.fill(std::numeric_limits<float>::quiet_NaN());
    setPalette(PALETTE_DATA[0]);
    cellsChanged = true;
}

TM_Console::~TM_Console() {
    // `previousCells` points into this block and must not be freed on its own.
    std::free(cells);
    std::free(cellDirty);
    std::free(backBuffer);
    for (XPCacheItem& item : imageCache)
        varno::destroyAndFree(item.image);
    if (decompressor)
        tinfl_decompressor_free(decompressor);
}

void TM_Console::size(int columns, int rows) {
    varno::require(columns >= 0 && rows >= 0);
    const std::size_t count = std::size_t(columns) * std::size_t(rows);
    if (columns != numColumns || rows != numRows) {
        // The previous grid shares the block: the second half.
        cells = reallocOrFree(cells, 2 * count);
        previousCells = cells ? cells + count : nullptr;
        cellDirty = reallocOrFree(cellDirty, count);
        numColumns = columns;
        numRows = rows;
        allCellsDirty = true;
    }
    // An 80 x 25 grid is 640 x 200 glyph pixels, and at five bytes each the block takes 640,000
    // bytes.
    if (columns * glyphPixels != backWidth || rows * glyphPixels != backHeight) {
        allCellsDirty = true;
        backWidth = columns * glyphPixels;
        backHeight = rows * glyphPixels;
        // Colours, then one ink byte per pixel.
        backBuffer = reallocOrFree(backBuffer, std::size_t(backWidth) * std::size_t(backHeight) *
                                                   (sizeof(rgba_t) + 1));
    }
    clearCells();
    // Only the top state is reset; states saved below it keep cursors that may lie outside the new
    // grid.
    state() = State{};
    cellsChanged = true;
    std::copy_n(cells, count, previousCells);
    std::fill_n(cellDirty, count, std::uint8_t{0});
    previousPalette = colors;
    previousBorderColor = colors[0];
}

const TM_CharData& TM_Console::cell(int x, int y) const noexcept {
    return cells[std::size_t(y) * std::size_t(numColumns) + std::size_t(x)];
}

void TM_Console::clearCells() noexcept {
    // Before the first `size` both dimensions are -1 and their unsigned product is 1, so without
    // this test one cell would be written through a null pointer.
    if (numColumns > 0 && numRows > 0)
        std::fill_n(cells, std::size_t(numColumns) * std::size_t(numRows), blankCell);
}

void TM_Console::clearScreen() noexcept {
    clearCells();
    state() = State{};
    cellsChanged = true;
}

void TM_Console::setForeground(int paletteIndex) noexcept {
    state().foreground = static_cast<std::uint8_t>(paletteIndex);
}

void TM_Console::setBackground(int paletteIndex) noexcept {
    state().background = static_cast<std::uint8_t>(paletteIndex);
}

void TM_Console::setStyle(int styleBits) noexcept {
    state().style = static_cast<std::uint8_t>(styleBits);
}

void TM_Console::setCursor(int x, int y) noexcept {
    if (x >= 0 && x < numColumns)
        state().cursorX = x;
    if (y >= 0 && y < numRows)
        state().cursorY = y;
}

void TM_Console::saveState() noexcept {
    if (stackDepth >= maxStates)
        return;
    stateStack[stackDepth] = stateStack[stackDepth - 1];
    ++stackDepth;
}

void TM_Console::restoreState() noexcept {
    if (stackDepth > 1)
        --stackDepth;
}

// Clips each cell separately, so a box partly outside the grid still shows its visible part. The
// colour byte keeps four bits of each index: background 1 with foreground 12 is stored as 0x1C.
void TM_Console::writeCell(int x, int y, char32_t glyph) noexcept {
    if (x < 0 || y < 0 || x >= numColumns || y >= numRows)
        return;
    const State& s = state();
    cells[std::size_t(y) * std::size_t(numColumns) + std::size_t(x)] = {
        glyph, static_cast<std::uint8_t>(s.background * 16 + (s.foreground & 15)), s.style};
    cellsChanged = true;
}

void TM_Console::printChar(char32_t codePoint) noexcept {
    State& s = state();
    writeCell(s.cursorX, s.cursorY, codePoint);
    s.cursorX += 1;
    // Wrapping happens as soon as the last column is filled, not at the next character, so filling
    // the bottom row scrolls the grid at once.
    if (s.cursorX >= numColumns)
        newline();
}

void TM_Console::print(std::string_view utf8) noexcept {
    UTF8Decoder decoder{utf8};
    while (!decoder.atEnd()) {
        bool invalid = false;
        printChar(decoder.decodeChar(invalid));
    }
}

void TM_Console::newline() noexcept {
    State& s = state();
    s.cursorX = 0;
    s.cursorY += 1;
    // Usually one pass is enough. A state restored after the grid shrank may need more: row 24 in
    // a 10-row grid becomes 25 and scrolls 16 times, ending on row 9.
    while (s.cursorY >= numRows) {
        cellsChanged = true;
        if (numRows > 0 && numColumns > 0) {
            const auto width = std::size_t(numColumns);
            std::copy(cells + width, cells + width * std::size_t(numRows), cells);
            std::fill_n(cells + width * std::size_t(numRows - 1), width, blankCell);
        }
        s.cursorY -= 1;
        if (numRows <= 0)
            break; // no row to scroll into
    }
}

void TM_Console::box(int x, int y, int w, int h, const std::array<char32_t, 8>& chars) noexcept {
    if (w < 2 || h < 2)
        return;
    const int right = x + w - 1;
    const int bottom = y + h - 1;
    writeCell(x, y, chars[0]);
    for (int i = x + 1; i < right; ++i)
        writeCell(i, y, chars[1]);
    writeCell(right, y, chars[2]);
    for (int j = y + 1; j < bottom; ++j) {
        writeCell(x, j, chars[3]);
        writeCell(right, j, chars[4]);
    }
    writeCell(x, bottom, chars[5]);
    for (int i = x + 1; i < right; ++i)
        writeCell(i, bottom, chars[6]);
    writeCell(right, bottom, chars[7]);
}

void TM_Console::setPalette(std::span<const std::uint32_t, paletteSize> entries) noexcept {
    for (int i = 0; i < paletteSize; ++i) {
        const rgba_t color = unpackColor(entries[i]);
        // Loading the same colours again leaves `cellsChanged` alone and so causes no redraw.
        if (colors[i] != color) {
            colors[i] = color;
            cellsChanged = true;
        }
    }
}

void TM_Console::advanceBlink(double dt) noexcept {
    const double period = opts.blinkTimeMs * 0.001;
    const double t = std::min(period, dt) + blinkTime;
    blinkVisible = 0.5 * period > t;
    // The comparison is with the phase last drawn, not the phase of the previous call.
    if (blinkVisible != previousBlinkOn)
        cellsChanged = true;
    // A period of 0 makes fmod return NaN; with 0.0 as the first argument, max then yields 0.0 and
    // the clock stays usable.
    blinkTime = std::max(0.0, std::fmod(t, period));
}

} // namespace halvex
