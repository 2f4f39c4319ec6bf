#pragma once

#include "core/simd.h"
#include "core/vec.h"
#include "graphics/image_ref.h"
#include "graphics/mipmap.h"
#include "gui/compositor/pixel_lanes.h"

#include <algorithm>
#include <array>
#include <cstdint>

// The pieces of the mipmap's `linearSample` and `cubicSample`, for passes that share the work of
// neighbouring lookups. Each computes exactly what the mipmap's samplers compute, lane by lane.
// Coordinates are in level-0 pixels, with pixel centres at +0.5.

namespace varno::compositor {

/// The levels of a mipmap, as views.
template <class Color>
struct LevelViews {
    static constexpr int capacity = 14; // a mipmap's levels 0 to 13

    std::array<ImageRef<Color>, capacity> levels{};
    int count = 0;

    /// A level beyond either end reads as that end, as the samplers do. `count` must not be 0.
    int clampLevel(int level) const noexcept { return std::clamp(level, 0, count - 1); }
};

template <class Color>
LevelViews<Color> viewsOf(const Mipmap<Color>& map) noexcept {
    LevelViews<Color> views;
    views.count = std::min(map.numLevels(), views.capacity);
    for (int k = 0; k < views.count; ++k)
        views.levels[static_cast<std::size_t>(k)] = map.level(k).imageRef();
    return views;
}

/// 2^-level: from level-0 coordinates to the level's.
inline float levelFactor(int level) noexcept {
    return 1.0f / static_cast<float>(1 << level);
}

/// A sampling position held in [low, high], beyond which every tap is clamped to the edge anyway.
/// NaN becomes 0, as in the mipmap's samplers.
inline float clampPosition(float v, float low, float high) noexcept {
    if (!(v >= low))
        return v != v ? 0.0f : low;
    return std::min(v, high);
}

/// One coordinate of a bilinear lookup: the two taps and the weight of the second.
struct LinearTaps {
    int first = 0;
    int second = 0;
    float weight = 0;
};

inline LinearTaps linearTaps(float coordinate, float factor, int size) noexcept {
    const float scaled = clampPosition(coordinate * factor - 0.5f, 0.0f, static_cast<float>(size));
    const int whole = static_cast<int>(scaled);
    const int first = std::min(whole, size - 1);
    return {first, std::min(first + 1, size - 1), scaled - static_cast<float>(whole)};
}

/// (1 - t) a + t b, as the bilinear lookup weighs.
template <class T>
T blend(T a, T b, T t) noexcept {
    return (T(1.0f) - t) * a + t * b;
}

/// The bilinear colour (r, g, b, a) of one point.
inline Float4 linearSampleColour(const ImageRef<RGBA>& level, float factor, float x,
                                 float y) noexcept {
    const LinearTaps columns = linearTaps(x, factor, level.width);
    const LinearTaps rows = linearTaps(y, factor, level.height);
    const RGBA* top = level.scanline(rows.first);
    const RGBA* bottom = level.scanline(rows.second);
    const Float4 fx = columns.weight;
    const Float4 upper =
        blend(pixelChannels(top[columns.first]), pixelChannels(top[columns.second]), fx);
    const Float4 lower =
        blend(pixelChannels(bottom[columns.first]), pixelChannels(bottom[columns.second]), fx);
    return blend(upper, lower, Float4(rows.weight));
}

/// The Catmull-Rom polynomial through p0 .. p3, as p1 + t a + t^2 b + t^3 c.
struct CubicCoefficients {
    Float4 p1, a, b, c;

    static CubicCoefficients through(Float4 p0, Float4 p1, Float4 p2, Float4 p3) noexcept {
        return {
            p1,
            0.5f * p2 - 0.5f * p0,
            ((p0 - 2.5f * p1) + 2.0f * p2) - 0.5f * p3,
            ((-0.5f * p0 + 1.5f * p1) - 1.5f * p2) + 0.5f * p3,
        };
    }

    Float4 at(Float4 t) const noexcept {
        const Float4 t2 = t * t;
        return ((p1 + t * a) + t2 * b) + t2 * t * c;
    }
};

/// One coordinate of a bicubic lookup: four taps, and the position between the middle two.
struct CubicTaps {
    std::array<int, 4> taps{};
    float t = 0;

    bool operator==(const CubicTaps&) const = default;
};

inline CubicTaps cubicTaps(float coordinate, float factor, int size) noexcept {
    const float scaled = clampPosition(coordinate * factor - 0.5f, -2.0f, static_cast<float>(size));
    CubicTaps result;
    for (int i = 0; i < 4; ++i) {
        const int whole = static_cast<int>(scaled + static_cast<float>(i - 1));
        result.taps[i] = std::clamp(whole, 0, size - 1);
    }
    const float next = scaled + 1.0f;
    result.t = next - static_cast<float>(static_cast<int>(next));
    return result;
}

/// The level-0 coordinate of the centre of pixel `coordinate`.
inline float pixelCentre(int coordinate) noexcept {
    return static_cast<float>(coordinate) + 0.5f;
}

/// One level of a mipmap as a pass reads it: its pixels, and the factor from level-0
/// coordinates to its own.
template <class Color>
struct SampledLevel {
    ImageRef<Color> image;
    float factor = 1;

    /// The vertical taps of the centre of picture row `y`, for either kind of lookup.
    LinearTaps linearRowTaps(int y) const noexcept {
        return linearTaps(pixelCentre(y), factor, image.height);
    }
    CubicTaps cubicRowTaps(int y) const noexcept {
        return cubicTaps(pixelCentre(y), factor, image.height);
    }

    /// The horizontal taps of picture columns `x1` .. `x1 + width - 1`, for either kind.
    void fillLinearColumns(Vec<LinearTaps>& columns, int x1, int width) const noexcept {
        for (int i = 0; i < width; ++i)
            columns[i] = linearTaps(pixelCentre(x1 + i), factor, image.width);
    }
    void fillCubicColumns(Vec<CubicTaps>& columns, int x1, int width) const noexcept {
        for (int i = 0; i < width; ++i)
            columns[i] = cubicTaps(pixelCentre(x1 + i), factor, image.width);
    }
};

/// Level `wanted` of `views`, or the nearer end where there is no such level.
template <class Color>
SampledLevel<Color> sampledLevel(const LevelViews<Color>& views, int wanted) noexcept {
    const int level = views.clampLevel(wanted);
    return {views.levels[static_cast<std::size_t>(level)], levelFactor(level)};
}

} // namespace varno::compositor
