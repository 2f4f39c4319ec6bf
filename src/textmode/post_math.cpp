/*
 * Computes blur kernels and converts pixels between RGB and BT.601. Kernel taps are differences of
 * an approximated error function, while the colour conversions use integers scaled by a power of
 * two and shifted back down. The functions share no state, so calls need no order.
 */
#include "textmode/post_math.h"

#include <algorithm>
#include <cmath>

namespace halvex {

namespace {

/// erf by Abramowitz and Stegun 7.1.26, good to 1.5e-7.
double approximateErf(double x) noexcept {
    constexpr double p = 0.3275911;
    constexpr double a1 = 0.254829592;
    constexpr double a2 = -0.284496736;
    constexpr double a3 = 1.421413741;
    constexpr double a4 = -1.453152027;
    constexpr double a5 = 1.061405429;
    const double ax = std::fabs(x);
    const double t = 1.0 / (1.0 + p * ax);
    const double y = 1.0 - ((((a5 * t + a4) * t + a3) * t + a2) * t + a1) * t * std::exp(-ax * ax);
    return x < 0 ? -y : y;
}

// The signed arithmetic below relies on >> shifting in copies of the sign bit.
static_assert((-3 >> 1) == -2);

std::uint8_t clampByte(int v) noexcept {
    return static_cast<std::uint8_t>(std::clamp(v, 0, 255));
}

/// Division by 256 rounding toward minus infinity, as a shift does.
int floorDiv256(int v) noexcept {
    return v >> 8;
}

} // namespace

void makeGaussianKernel(int length, float sigma, float mu, std::span<float> out) noexcept {
    const int n = std::min<int>(length, static_cast<int>(out.size()));
    if (n <= 0)
        return;
    const int h = length / 2;
    const double scale = 1.0 / (double(sigma) * std::sqrt(2.0));
    // With sigma 0 the one tap of a kernel of length 1 still integrates to 1: 0 x infinity is 0.
    const auto cumulative = [&](double t) {
        // Half the error function is the signed area under the density from mu to t, so
        // subtracting two calls gives the area of one tap.
        const double d = t - mu;
        return d == 0 ? 0.0 : approximateErf(d * scale) / 2;
    };
    double taps[64];
    double sum = 0;
    for (int i = 0; i < n && i < 64; ++i) {
        taps[i] = cumulative(i - h + 1) - cumulative(i - h);
        sum += taps[i];
    }
    // Dividing by the sum makes up for the tails cut off at both ends of the kernel.
    for (int i = 0; i < n && i < 64; ++i)
        out[std::size_t(i)] = static_cast<float>(taps[i] / sum);
}

void convertRGBA8ToBT601(std::span<const rgba_t> in, std::span<YCbCrA_t> out) noexcept {
    const std::size_t count = std::min(in.size(), out.size());
    for (std::size_t i = 0; i < count; ++i) {
        const int r = in[i].r;
        const int g = in[i].g;
        const int b = in[i].b;
        // The 4096 is the luma offset 16 times 256: white gives (220 * 255 + 4096) >> 8 = 235,
        // black 16. Each chroma row's weights sum to 0, so greys land on 128, and the extremes
        // stay within a byte without clamping.
        out[i] = {static_cast<std::uint8_t>((66 * r + 129 * g + 25 * b + 4096) >> 8),
                  static_cast<std::uint8_t>(floorDiv256(-38 * r - 74 * g + 112 * b) + 128),
                  static_cast<std::uint8_t>(floorDiv256(127 * r - 106 * g - 21 * b) + 128),
                  in[i].a};
    }
}

void convertBT601ToRGBInPlace(std::span<std::uint8_t> pixels4) noexcept {
    for (std::size_t i = 0; i + 4 <= pixels4.size(); i += 4) {
        const int y = pixels4[i];
        const int cb = pixels4[i + 1];
        const int cr = pixels4[i + 2] - 128;
        // The constants fold in the offsets, scaled by 8192: 152624 is 9539 * 16, and the other
        // two also absorb the 128 of cb, which is not subtracted above. White, y = 235 with
        // neutral chroma, gives 2089041 >> 13 = 255.
        pixels4[i] = clampByte((9539 * y + 13075 * cr - 152624) >> 13);
        pixels4[i + 1] = clampByte((9539 * y - 6660 * cr - 3209 * cb + 258128) >> 13);
        pixels4[i + 2] = clampByte((9539 * y + 16525 * cb - 2267824) >> 13);
    }
}

} // namespace halvex
