#pragma once

#include "textmode/cell.h"

#include <cstdint>
#include <span>

/// The console renderer's arithmetic, exposed for its tests and benchmarks.
namespace halvex {

/// Y, Cb, Cr and alpha, 8 bits each (BT.601, studio range).
struct YCbCrA_t {
    std::uint8_t y = 0, cb = 0, cr = 0, a = 0;

    constexpr bool operator==(const YCbCrA_t&) const = default;
};

/// Fills `out[0 .. length)` with a normalised Gaussian: tap i integrates the normal density of
/// (`mu`, `sigma`) over [i - h, i - h + 1], h = length / 2, so the taps sum to 1 and an odd kernel
/// is centred half a pixel toward higher indices.
void makeGaussianKernel(int length, float sigma, float mu, std::span<float> out) noexcept;

/// Studio-range BT.601 in 8-bit integer arithmetic; alpha is kept.
void convertRGBA8ToBT601(std::span<const rgba_t> in, std::span<YCbCrA_t> out) noexcept;
/// The inverse of `convertRGBA8ToBT601`, clamped to 0..255, in place.
void convertBT601ToRGBInPlace(std::span<std::uint8_t> pixels4) noexcept;

} // namespace halvex
