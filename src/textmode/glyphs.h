#pragma once

#include <cstdint>
#include <span>

namespace halvex {

/// One range of the console's 8 x 8 font: code points first <= c < end. A glyph is 8 bytes, one
/// per pixel row from the top, bit 7 the leftmost pixel and a set bit ink.
struct TM_UniRange {
    char32_t first;
    char32_t end;
    const std::uint8_t* data; // (end - first) glyphs, or one glyph when `single`
    bool single;              // one glyph serves the whole range
};

/// The font's ranges, searched in order.
std::span<const TM_UniRange> glyphRanges() noexcept;

/// The glyph of `c`: a question mark for code points the font lacks.
std::span<const std::uint8_t, 8> getGlyphData(char32_t c) noexcept;

} // namespace halvex
