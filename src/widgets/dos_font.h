#pragma once

#include <array>
#include <cstdint>

namespace varno {

constexpr int dosGlyphSize = 8; // pixels across and down

/// 256 glyphs of `dosGlyphSize` rows, glyph c at bytes 8c to 8c + 7, top row first. In a row's
/// byte the most significant bit is the leftmost pixel, and a set bit is ink.
using DOSGlyphTable = std::array<std::uint8_t, 256 * dosGlyphSize>;

/// The blocky text-mode font, in the order of code page 437: symbols at the control codes, ASCII,
/// accented letters, line drawing, shades and blocks, Greek letters and mathematical signs.
/// Capitals and digits fill rows 0 to 6 and leave column 7 empty, so that cells put side by side
/// are already spaced; descenders reach row 7.
extern const DOSGlyphTable& small_font_data;

} // namespace varno
