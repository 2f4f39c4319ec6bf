#pragma once

#include "graphics/box.h"

#include <cstddef>
#include <cstdint>

namespace varno {

// The colour types of the editor's pictures. Channels lie in memory in the order of the fields.

struct L8 {
    std::uint8_t l;
};

/// Depth: larger is nearer to the viewer.
struct L16 {
    std::uint16_t l;
};

/// Packed into a 32-bit word, r is the lowest byte.
struct RGBA {
    std::uint8_t r, g, b, a;

    constexpr bool operator==(const RGBA&) const = default;
};

struct RGBA16 {
    std::uint16_t r, g, b, a;
};

struct RGBf {
    float r, g, b;
};

struct RGBAf {
    float r, g, b, a;
};

struct Lf {
    float l;
};

static_assert(sizeof(L8) == 1 && sizeof(L16) == 2 && sizeof(RGBA) == 4 && sizeof(RGBA16) == 8 &&
              sizeof(RGBf) == 12 && sizeof(RGBAf) == 16 && sizeof(Lf) == 4);

/// A view of pixels that someone else owns. Copied freely; every drawing call takes one.
template <class Color>
struct ImageRef {
    int width = 0;
    int height = 0;
    std::int64_t pitch = 0;  // bytes from the start of one row to the start of the next
    Color* pixels = nullptr; // pixel (0, 0)

    Color* scanline(int y) const noexcept {
        return reinterpret_cast<Color*>(reinterpret_cast<std::byte*>(pixels) + y * pitch);
    }
    Color& at(int x, int y) const noexcept { return scanline(y)[x]; }

    /// The part of the picture inside `box`, which the caller has clipped to it. No pixel moves.
    ImageRef crop(const box2i& box) const noexcept {
        return {box.width(), box.height(), pitch, &at(box.x1, box.y1)};
    }

    box2i bounds() const noexcept { return {0, 0, width, height}; }
};

} // namespace varno
