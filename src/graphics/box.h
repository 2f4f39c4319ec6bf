#pragma once

#include <algorithm>
#include <cstdint>

namespace varno {

struct vec2i {
    std::int32_t x = 0;
    std::int32_t y = 0;

    constexpr bool operator==(const vec2i&) const = default;
};

struct vec2f {
    float x = 0;
    float y = 0;

    constexpr bool operator==(const vec2f&) const = default;
};

/// A direction or a point in space.
struct vec3f {
    float x = 0;
    float y = 0;
    float z = 0;

    constexpr bool operator==(const vec3f&) const = default;
};

/// A rectangle of pixels, half-open: x2 and y2 lie outside it.
struct box2i {
    std::int32_t x1 = 0;
    std::int32_t y1 = 0;
    std::int32_t x2 = 0;
    std::int32_t y2 = 0;

    static constexpr box2i rectangle(std::int32_t x, std::int32_t y, std::int32_t width,
                                     std::int32_t height) noexcept {
        return {x, y, x + width, y + height};
    }

    constexpr std::int32_t width() const noexcept { return x2 - x1; }
    constexpr std::int32_t height() const noexcept { return y2 - y1; }
    /// A box with x2 < x1 is not empty by this test; no rule of ours makes one.
    constexpr bool empty() const noexcept { return x1 == x2 || y1 == y2; }

    constexpr bool contains(const box2i& b) const noexcept {
        return x1 <= b.x1 && x2 >= b.x2 && y1 <= b.y1 && y2 >= b.y2;
    }
    constexpr bool contains(std::int32_t x, std::int32_t y) const noexcept {
        return x >= x1 && x < x2 && y >= y1 && y < y2;
    }

    /// An empty operand is the answer itself; otherwise never a box with x2 < x1.
    constexpr box2i intersection(const box2i& b) const noexcept {
        if (empty())
            return *this;
        if (b.empty())
            return b;
        const std::int32_t ix1 = std::max(x1, b.x1);
        const std::int32_t iy1 = std::max(y1, b.y1);
        return {ix1, iy1, std::max(ix1, std::min(x2, b.x2)), std::max(iy1, std::min(y2, b.y2))};
    }
    constexpr bool overlaps(const box2i& b) const noexcept { return !intersection(b).empty(); }

    constexpr box2i translate(std::int32_t dx, std::int32_t dy) const noexcept {
        return {x1 + dx, y1 + dy, x2 + dx, y2 + dy};
    }

    constexpr bool operator==(const box2i&) const = default;
};

/// A rectangle in continuous coordinates, half-open like `box2i`.
struct box2f {
    float x1 = 0;
    float y1 = 0;
    float x2 = 0;
    float y2 = 0;

    constexpr float width() const noexcept { return x2 - x1; }
    constexpr float height() const noexcept { return y2 - y1; }
    constexpr bool operator==(const box2f&) const = default;
};

} // namespace varno
