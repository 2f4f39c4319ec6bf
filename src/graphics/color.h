#pragma once

#include "graphics/image_ref.h"

#include <array>
#include <cstdint>

// Colours as a caller may state them, and the conversions between them.

namespace varno {

enum class Colorspace : std::int32_t {
    rgba8,   // four bytes
    rgba16,  // four 16-bit values
    rgbaf32, // four floats, nominally 0..1
    hsla,    // hue in degrees, saturation, lightness and alpha in 0..1
};

/// A colour in one of the representations; only the one that `colorspace` names is stored.
struct Color {
    union {
        RGBA rgba8;
        RGBA16 rgba16;
        std::array<float, 4> floats; // r, g, b, a, or h, s, l, a
    };
    Colorspace colorspace;

    static Color fromRGBA8(RGBA c) noexcept {
        return {.rgba8 = c, .colorspace = Colorspace::rgba8};
    }
    static Color fromRGBA16(RGBA16 c) noexcept {
        return {.rgba16 = c, .colorspace = Colorspace::rgba16};
    }
    static Color fromFloats(float r, float g, float b, float a) noexcept {
        return {.floats = {r, g, b, a}, .colorspace = Colorspace::rgbaf32};
    }
    static Color fromHSLA(float hueDegrees, float saturation, float lightness, float a) noexcept {
        return {.floats = {hueDegrees, saturation, lightness, a}, .colorspace = Colorspace::hsla};
    }
};

/// `color` in the representation `target`, which is not `hsla`: nothing converts into HSL.
/// Floats become 8 or 16 bits rounded to nearest, held in range.
Color toColorSpace(Color color, Colorspace target) noexcept;

/// Into `rgba8` (only from itself) or `rgbaf32` (from anything); HSL by the rule of CSS Color
/// Level 4, the hue first rounded to whole degrees.
Color convertToIntermediate(Color color, Colorspace target) noexcept;

} // namespace varno
