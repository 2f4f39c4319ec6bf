#pragma once

#include "graphics/float_to_int.h"
#include "graphics/image_ref.h"

#include <cstdint>

// The blend of the drawing primitives: each channel becomes floor((c a + d (M - a)) / M), with c
// the drawn colour, d the pixel, a the alpha and M the channel's maximum, exactly. For `RGBA`
// alpha blends like the colours.

namespace varno {

template <class Color>
struct PixelBlend;

template <>
struct PixelBlend<RGBA> {
    static constexpr std::uint32_t maxValue = 255;

    /// floor(s / 255) for every s from 0 to 255 x 255.
    static constexpr std::uint32_t divideBy255(std::uint32_t s) noexcept {
        return (s * 32897) >> 23;
    }

    static constexpr std::uint8_t blendChannel(std::uint32_t c, std::uint32_t d,
                                               std::uint32_t a) noexcept {
        return static_cast<std::uint8_t>(divideBy255(c * a + d * (maxValue - a)));
    }

    static constexpr void blend(RGBA& pixel, RGBA color, std::uint32_t a) noexcept {
        pixel = {blendChannel(color.r, pixel.r, a), blendChannel(color.g, pixel.g, a),
                 blendChannel(color.b, pixel.b, a), blendChannel(color.a, pixel.a, a)};
    }
};

template <>
struct PixelBlend<L16> {
    static constexpr std::uint32_t maxValue = 65535;

    static constexpr void blend(L16& pixel, L16 color, std::uint32_t a) noexcept {
        // At most 65535 x 65535, which fits.
        const std::uint32_t s = color.l * a + pixel.l * (maxValue - a);
        pixel.l = static_cast<std::uint16_t>(s / maxValue);
    }
};

/// The alpha of a coverage or an opacity f: trunc(f M + 0.5). Beyond [0, 1] it is held there,
/// and NaN is 0.
template <class Color>
std::uint32_t coverageToAlpha(float f) noexcept {
    constexpr auto m = float(PixelBlend<Color>::maxValue);
    // NOLINTNEXTLINE(bugprone-incorrect-roundings): not negative
    return static_cast<std::uint32_t>(clampOrLow(f, 0, 1) * m + 0.5f);
}

/// Blends one pixel when it lies inside the image.
template <class Color>
void blendPixelIfInside(ImageRef<Color> image, int x, int y, Color color,
                        std::uint32_t a) noexcept {
    if (x >= 0 && x < image.width && y >= 0 && y < image.height)
        PixelBlend<Color>::blend(image.at(x, y), color, a);
}

/// Blends `count` pixels from `row` on. Writes the colour itself at full alpha and leaves the row
/// alone at 0, which is what blending gives.
void blendRow(RGBA* row, int count, RGBA color, std::uint32_t a) noexcept;
void blendRow(L16* row, int count, L16 color, std::uint32_t a) noexcept;

} // namespace varno
