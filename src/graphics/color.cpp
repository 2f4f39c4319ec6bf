/*
 * Converts a color by way of float channels: the source is first expanded to rgbaf32, then
 * quantized to the target, and a step that would change nothing is skipped. HSLA is accepted only
 * as a source; as a target it fails the check at the start of toColorSpace.
 */
#include "graphics/color.h"

#include "core/fatal.h"
#include "graphics/float_to_int.h"

#include <algorithm>
#include <cmath>

namespace varno {
namespace {

/// trunc(v x maxValue + 0.5) held in [0, maxValue]; NaN gives 0.
template <class Channel>
Channel quantize(float v, float maxValue) noexcept {
    // With maxValue 255, 0.5 gives 128 (127.5 + 0.5), and 1.2 is held at 255.
    return static_cast<Channel>(clampOrLow(v * maxValue + 0.5f, 0, maxValue));
}

Color floatsTo(Color color, Colorspace target) noexcept {
    const auto& f = color.floats;
    switch (target) {
    case Colorspace::rgba8: {
        const auto q = [](float v) { return quantize<std::uint8_t>(v, 255); };
        return Color::fromRGBA8({q(f[0]), q(f[1]), q(f[2]), q(f[3])});
    }
    case Colorspace::rgba16: {
        const auto q = [](float v) { return quantize<std::uint16_t>(v, 65535); };
        return Color::fromRGBA16({q(f[0]), q(f[1]), q(f[2]), q(f[3])});
    }
    case Colorspace::rgbaf32:
        return color;
    case Colorspace::hsla:
        break;
    }
    fatal();
}

/// Whole degrees in 0..359; NaN reads as 0.
float wrappedHue(float hueDegrees) noexcept {
    // Adding 360 makes moderately negative hues positive: -90 becomes 270. Rounding comes before
    // the wrap, so 359.6 becomes 0 and not 360.
    float h = std::fmod(std::trunc(hueDegrees + 360 + 0.5f), 360.0f);
    // fmod keeps the sign of its first argument, so hues well below -360 still arrive negative.
    if (h < 0)
        h += 360;
    // Only NaN differs from itself. An infinite hue ends as 0 too, since fmod of infinity is NaN.
    return h == h ? h : 0;
}

Color hslToFloats(Color color) noexcept {
    const auto [hue, s, lightness, alpha] = color.floats;
    const float h = wrappedHue(hue);
    const float l = lightness; // older compilers cannot capture a structured binding
    const float a = s * std::min(l, 1 - l);
    const auto channel = [&](float n) {
        // h / 30 counts twelfths of the circle. For hue 0, s 1 and l 0.5, a is 0.5: offset 0 gives
        // 0.5 + 0.5 = 1, while offsets 8 and 4 give 0.5 - 0.5 = 0, which is pure red.
        const float k = std::fmod(n + h / 30, 12.0f);
        return l - a * std::max(-1.0f, std::min({k - 3, 9 - k, 1.0f}));
    };
    return Color::fromFloats(channel(0), channel(8), channel(4), alpha);
}

} // namespace

Color convertToIntermediate(Color color, Colorspace target) noexcept {
    if (target == Colorspace::rgba8) {
        require(color.colorspace == Colorspace::rgba8);
        return color;
    }
    require(target == Colorspace::rgbaf32);
    switch (color.colorspace) {
    case Colorspace::rgba8: {
        const RGBA c = color.rgba8;
        return Color::fromFloats(c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f);
    }
    case Colorspace::rgba16: {
        const RGBA16 c = color.rgba16;
        return Color::fromFloats(c.r / 65535.0f, c.g / 65535.0f, c.b / 65535.0f, c.a / 65535.0f);
    }
    case Colorspace::rgbaf32:
        return color;
    case Colorspace::hsla:
        return hslToFloats(color);
    }
    fatal();
}

Color toColorSpace(Color color, Colorspace target) noexcept {
    require(target != Colorspace::hsla);
    if (color.colorspace == target)
        return color;
    const Colorspace intermediate =
        color.colorspace == Colorspace::rgba8 && target == Colorspace::rgba8 ? Colorspace::rgba8
                                                                             : Colorspace::rgbaf32;
    if (target == intermediate)
        return convertToIntermediate(color, target);
    if (color.colorspace != intermediate)
        color = convertToIntermediate(color, intermediate);
    return floatsTo(color, target);
}

} // namespace varno
