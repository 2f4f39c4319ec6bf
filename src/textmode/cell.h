#pragma once

#include <cstdint>

/// The value types that the text-mode console is made of: a cell, a colour and a rectangle.
namespace halvex {

/// Style bits of a cell; any combination.
inline constexpr std::uint8_t styleShiny = 1;     // the ink glows
inline constexpr std::uint8_t styleBold = 2;      // the glyph is thickened by a pixel to the right
inline constexpr std::uint8_t styleUnderline = 4; // the glyph's bottom row is fully lit
inline constexpr std::uint8_t styleBlink = 8;     // hidden in the second half of each blink period

/// One character cell of the grid.
struct TM_CharData {
    char32_t glyph = U' ';
    std::uint8_t color = 0x08; // high nibble: background palette index; low nibble: foreground
    std::uint8_t style = 0;

    constexpr bool operator==(const TM_CharData&) const = default;
};

/// An 8-bit colour, bytes in memory order r, g, b, a.
struct rgba_t {
    std::uint8_t r = 0, g = 0, b = 0, a = 0;

    constexpr bool operator==(const rgba_t&) const = default;
};

/// A half-open rectangle: it holds x1 <= x < x2 and y1 <= y < y2. Empty when x1 == x2 or
/// y1 == y2.
struct rect_t {
    std::int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;

    constexpr bool empty() const noexcept { return x1 == x2 || y1 == y2; }
    constexpr std::int32_t width() const noexcept { return x2 - x1; }
    constexpr std::int32_t height() const noexcept { return y2 - y1; }
    constexpr bool operator==(const rect_t&) const = default;
};

} // namespace halvex
