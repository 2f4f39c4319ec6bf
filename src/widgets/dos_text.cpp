#include "widgets/dos_text.h"

#include "core/fatal.h"
#include "widgets/dos_font.h"

#include <algorithm>
#include <cstdint>

namespace varno {
namespace {

// Larger cells than this are cut to it, so that positions stay far from overflowing.
constexpr float largestCell = 1 << 30;

const DOSGlyphTable& glyphsOf(DOSFontType font) noexcept {
    switch (font) {
    case DOSFontType::small:
        return small_font_data;
    }
    fatal();
}

/// The glyph row or column that the pixel `offset` pixels into a cell shows, or `dosGlyphSize`
/// for none.
int glyphPixelAt(std::int64_t offset, float scale) noexcept {
    const double nearest = static_cast<double>(static_cast<float>(offset) / scale) + 0.5;
    return nearest < dosGlyphSize ? static_cast<int>(nearest) : dosGlyphSize;
}

void blendInk(RGBA& pixel, RGBA color) noexcept {
    const int a = color.a;
    const auto mix = [a](int dst, int src) {
        return static_cast<std::uint8_t>((dst * (255 - a) + src * a + 128) >> 8);
    };
    pixel = {mix(pixel.r, color.r), mix(pixel.g, color.g), mix(pixel.b, color.b), color.a};
}

} // namespace

void drawDOSText(ImageRef<RGBA> image, DOSFontType font, std::string_view text, RGBA color, int x,
                 int y, float scale) noexcept {
    const DOSGlyphTable& glyphs = glyphsOf(font);
    const float rounded = scale * dosGlyphSize + 0.5f;
    if (!(rounded >= 1)) // also refuses NaN
        return;
    const auto cell = static_cast<std::int64_t>(std::min(rounded, largestCell));

    const std::int64_t top = std::max<std::int64_t>(y, 0);
    const std::int64_t bottom = std::min<std::int64_t>(std::int64_t{y} + cell, image.height);
    if (top >= bottom || text.empty())
        return;
    // Characters that lie wholly left of the image are skipped without a look.
    const std::int64_t hidden = x < 0 ? -std::int64_t{x} / cell : 0;
    for (std::size_t i = static_cast<std::size_t>(std::min<std::int64_t>(hidden, text.size()));
         i < text.size(); ++i) {
        const std::int64_t left = x + static_cast<std::int64_t>(i) * cell;
        if (left >= image.width)
            break;
        const std::uint8_t* glyph =
            &glyphs[static_cast<std::size_t>(static_cast<unsigned char>(text[i])) * dosGlyphSize];
        const std::int64_t first = std::max<std::int64_t>(left, 0);
        const std::int64_t last = std::min<std::int64_t>(left + cell, image.width);
        for (std::int64_t py = top; py < bottom; ++py) {
            const int gy = glyphPixelAt(py - y, scale);
            if (gy >= dosGlyphSize || glyph[gy] == 0)
                continue;
            RGBA* row = image.scanline(static_cast<int>(py));
            for (std::int64_t px = first; px < last; ++px) {
                const int gx = glyphPixelAt(px - left, scale);
                if (gx < dosGlyphSize && (glyph[gy] & (0x80 >> gx)) != 0)
                    blendInk(row[px], color);
            }
        }
    }
}

} // namespace varno
