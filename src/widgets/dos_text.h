#pragma once

#include "graphics/image_ref.h"

#include <string_view>

namespace varno {

/// The bitmap fonts that `drawDOSText` knows.
enum class DOSFontType {
    small, // `small_font_data`, 8 x 8
};

/// Writes `text` into `image` in a bitmap font, without smoothing: each byte is one glyph, so the
/// text is not UTF-8 but code page 437. The first character cell has its top-left corner at
/// (x, y); every cell is S x S pixels with S = (int)(8 * scale + 0.5), and the pen moves on by S.
/// Each pixel of a cell shows the nearest glyph pixel, the halves going to the next one.
///
/// An inked pixel mixes `color` into red, green and blue by its alpha a, as
/// (dst * (255 - a) + color * a + 128) >> 8, and takes a as its alpha. Whatever falls outside the
/// image is clipped; a scale that gives no pixel draws nothing. Any thread, on an image of its
/// own.
void drawDOSText(ImageRef<RGBA> image, DOSFontType font, std::string_view text, RGBA color, int x,
                 int y, float scale) noexcept;

} // namespace varno
