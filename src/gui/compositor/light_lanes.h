#pragma once

#include "core/simd.h"
#include "gui/compositor/pbr_passes.h"
#include "gui/compositor/pixel_lanes.h"

// What the light passes share, four pixels of a row at a time.

namespace varno::compositor {

inline const PBRPassBuffers& pbrBuffers(const CompositorPassBuffers& buffers) noexcept {
    // Only the PBR compositor builds these passes, and it always hands them its own record.
    return static_cast<const PBRPassBuffers&>(buffers);
}

/// From a byte to 0..1, as every pass scales its bytes.
inline constexpr float byteScale = 1.0f / 255;

inline Float4 lanes(RGBf colour) noexcept {
    return {colour.r, colour.g, colour.b, 0.0f};
}

/// The columns x, x + 1, x + 2, x + 3.
inline Float4 columnLanes(int x) noexcept {
    const auto first = static_cast<float>(x);
    return Float4(first) + Float4(0.0f, 1.0f, 2.0f, 3.0f);
}

/// acc[i] += (factors[i] x diffuse[i] / 255) x colours[i] for the first `count` pixels.
template <class Colours>
void addLight(RGBAf* accum, const RGBA* diffuse, Float4 factors, Colours colours,
              int count) noexcept {
    Float4 surface[groupSize];
    unpackPixels(loadPixelWords(diffuse, count), surface);
    const Float4 factor[groupSize] = {broadcast<0>(factors), broadcast<1>(factors),
                                      broadcast<2>(factors), broadcast<3>(factors)};
    for (int i = 0; i < count; ++i) {
        float* sum = &accum[i].r;
        (Float4::load(sum) + (factor[i] * (surface[i] * byteScale)) * colours(i)).store(sum);
    }
}

/// The same light colour for every pixel.
inline void addLight(RGBAf* accum, const RGBA* diffuse, Float4 factors, Float4 colour,
                     int count) noexcept {
    addLight(
        accum, diffuse, factors, [colour](int) { return colour; }, count);
}

inline Float4 dot(const Lanes3& a, const Lanes3& b) noexcept {
    return (a.x * b.x + a.y * b.y) + a.z * b.z;
}

inline Float4 dot(const Lanes3& a, const vec3f& b) noexcept {
    return (a.x * b.x + a.y * b.y) + a.z * b.z;
}

/// v scaled to length 1 by the reciprocal square root estimate.
inline Lanes3 normalised(const Lanes3& v) noexcept {
    const Float4 scale = rsqrtEstimate(dot(v, v));
    return {v.x * scale, v.y * scale, v.z * scale};
}

/// From the pixels (x .. x + 3, y) towards the viewer, who looks at the middle of the picture.
/// `inverseWidth` and `inverseHeight` are 1 / the picture's size.
inline Lanes3 eyeVectors(int x, int y, float inverseWidth, float inverseHeight) noexcept {
    return normalised({Float4(0.5f) - columnLanes(x) * inverseWidth,
                       Float4(static_cast<float>(y) * inverseHeight - 0.5f), Float4(1.0f)});
}

} // namespace varno::compositor
