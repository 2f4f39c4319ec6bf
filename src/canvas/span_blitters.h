#pragma once

#include "canvas/gradient.h"
#include "canvas/rasterizer.h"

#include <cstdint>

namespace varno {

// Blitters turn a row of coverage from the `Rasterizer` into RGBA pixels, four at a time. Where
// no edge touched a run of 4-pixel chunks the coverage is constant and the run is drawn as a
// whole. Each blit function takes a pointer to its data as the `Blitter`'s user data.
//
// Blending, per channel with c the paint's channel, a its alpha, d the pixel's channel and cov
// the coverage in 0..65535: t = (cov x 256 a) >> 16; pixels of chunks that an edge touched become
// d + ((c t) >> 16) - ((t d) >> 16), those of solid-colour runs min(255, ((d (65535 - t)) >> 16)
// + ((c t) >> 16)).

/// A solid colour.
struct ColorBlit {
    explicit ColorBlit(RGBA color = {0, 0, 0, 255}) noexcept;

    std::uint32_t color;                   // packed as by `packRGBA`
    alignas(16) std::uint16_t channels[8]; // r, g, b, a, r, g, b, a
    alignas(16) std::uint16_t alpha256[8]; // the colour's alpha x 256
};

/// Table index gx (x - x0) + gy (y - y0) at pixel (x, y).
struct LinearBlit {
    Gradient* gradient;
    float x0, y0;
    float gx, gy;
};

/// Table index |(a . p, b . p)| with p = (x - cx, y - cy).
struct EllipticalBlit {
    Gradient* gradient;
    float cx, cy;
    float ax, ay;
    float bx, by;
};

/// Table index from the angle of (u, v) = M (x - cx, y - cy), in turns times the table length.
struct AngularBlit {
    Gradient* gradient;
    float cx, cy;
    float m00, m01, m10, m11;
};

void doBlit_ColorBlit_NonZero(void* userData, const BlitRow& row) noexcept;
void doBlit_ColorBlit_EvenOdd(void* userData, const BlitRow& row) noexcept;
void doBlit_LinearBlit_NonZero(void* userData, const BlitRow& row) noexcept;
void doBlit_LinearBlit_EvenOdd(void* userData, const BlitRow& row) noexcept;
void doBlit_EllipticalBlit_NonZero(void* userData, const BlitRow& row) noexcept;
void doBlit_EllipticalBlit_EvenOdd(void* userData, const BlitRow& row) noexcept;
void doBlit_AngularBlit_NonZero(void* userData, const BlitRow& row) noexcept;
void doBlit_AngularBlit_EvenOdd(void* userData, const BlitRow& row) noexcept;

} // namespace varno
