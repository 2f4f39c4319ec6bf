#pragma once

#include "core/vec.h"
#include "graphics/color.h"
#include "graphics/image_ref.h"

#include <cstdint>
#include <limits>
#include <span>

namespace varno {

/// Packs a colour into a 32-bit word, r in the lowest byte and a in the highest.
constexpr std::uint32_t packRGBA(RGBA c) noexcept {
    return std::uint32_t(c.r) | std::uint32_t(c.g) << 8 | std::uint32_t(c.b) << 16 |
           std::uint32_t(c.a) << 24;
}

constexpr RGBA unpackRGBA(std::uint32_t word) noexcept {
    return {static_cast<std::uint8_t>(word), static_cast<std::uint8_t>(word >> 8),
            static_cast<std::uint8_t>(word >> 16), static_cast<std::uint8_t>(word >> 24)};
}

/// Colour stops and the lookup table built from them. The table has 32 to 1024 entries, more
/// where colours change steeply, and is rebuilt lazily after the stops change. Reusing a gradient
/// for stops of the same kind allocates nothing.
class Gradient {
public:
    struct Stop {
        std::uint32_t color; // packed as by `packRGBA`
        float pos;
    };

    /// `pos` is clamped to [0, 1]; a NaN position stays NaN and is treated as 0 by the table.
    void addStop(float pos, std::uint32_t color) noexcept;
    void reset() noexcept;
    int length() const noexcept { return static_cast<int>(stops.size()); }

    /// Both rebuild the table first when the stops changed.
    int lutLength() noexcept;
    std::span<const std::uint32_t> getLookup() noexcept;

    bool hasChanged() const noexcept { return changed; }
    /// Whether every stop is opaque (true without stops).
    bool isOpaque() const noexcept { return opaque; }

private:
    void initLookup() noexcept;

    Vec<Stop> stops; // in the order added until the table is built, then sorted
    Vec<std::uint32_t> lookup;
    bool changed = true;
    bool opaque = true;
};

enum class GradientKind : std::int32_t { linear = 0, elliptical = 2, angular = 3 };

/// A gradient fill style. Its geometry is in device pixels:
/// - linear: from (x0, y0) to (x1, y1);
/// - elliptical: centre (x0, y0), end of the first axis (x1, y1), second radius r2;
/// - angular: centre (x0, y0), ends of the axes (x1, y1) and (x2, y2), turning from the first
///   towards the second.
/// A `Canvas` hands these out from its pool and sets their geometry; they live as long as it.
class CanvasGradient {
public:
    void addColorStop(float offset, RGBA color) noexcept {
        gradient.addStop(offset, packRGBA(color));
    }
    /// Converted to 8-bit RGBA first.
    void addColorStop(float offset, Color color) noexcept {
        addColorStop(offset, toColorSpace(color, Colorspace::rgba8).rgba8);
    }

    GradientKind kind = GradientKind::linear;
    float x0 = std::numeric_limits<float>::quiet_NaN();
    float y0 = std::numeric_limits<float>::quiet_NaN();
    float x1 = std::numeric_limits<float>::quiet_NaN();
    float y1 = std::numeric_limits<float>::quiet_NaN();
    float x2 = std::numeric_limits<float>::quiet_NaN();
    float y2 = std::numeric_limits<float>::quiet_NaN();
    float r2 = std::numeric_limits<float>::quiet_NaN();
    Gradient gradient;
};

} // namespace varno
