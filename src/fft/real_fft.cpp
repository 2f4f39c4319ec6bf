#include "fft/real_fft.h"

#include <algorithm>
#include <cassert>

// The even samples become the real parts and the odd samples the imaginary parts of a signal z of
// half the length. Its spectrum Z holds those of both halves, which a last pass tells apart by
// their symmetry and joins into the spectrum of the whole.

namespace varno {
namespace {

void deinterleave(const float* input, SplitComplex z, int points) noexcept {
    int i = 0;
    for (; i + 4 <= points; i += 4) {
        const Float4 low = Float4::load(input + 2 * i);
        const Float4 high = Float4::load(input + 2 * i + 4);
        z.store(i, Complex<Float4>{shuffle<0, 2, 0, 2>(low, high), shuffle<1, 3, 1, 3>(low, high)});
    }
    for (; i < points; ++i)
        z.store(i, Complex<float>{input[2 * i], input[2 * i + 1]});
}

template <class T>
Complex<T> mirrored(Complex<T> x) noexcept {
    if constexpr (lanesOf<T> == 1)
        return x;
    else
        return {reversed(x.re), reversed(x.im)};
}

/// Turns Z[k] and Z[`points` - k] into those two bins. `w` is half of bin k's twiddle.
template <class T>
void untangle(SplitComplex z, int points, int k, Complex<T> w) noexcept {
    const int opposite = points - k - (lanesOf<T> - 1);
    const Complex<T> low = z.load<T>(k);
    const Complex<T> high = mirrored(z.load<T>(opposite));

    const Complex<T> even = {(low.re + high.re) * 0.5f, (low.im - high.im) * 0.5f};
    const Complex<T> odd = Complex<T>{low.im + high.im, high.re - low.re} * w;

    z.store(k, even + odd);
    z.store(opposite, mirrored(Complex<T>{even.re - odd.re, odd.im - even.im}));
}

/// Works inwards from both ends.
void rfft_last_pass(SplitComplex z, int points, const Complex<Float4>* w) noexcept {
    const auto [evenSum, oddSum] = z.load<float>(0);
    z.store(0, Complex<float>{evenSum + oddSum, 0});
    z.store(points, Complex<float>{evenSum - oddSum, 0});

    int k = 1;
    for (; k + 3 <= points / 2; k += 4)
        untangle(z, points, k, *w++);
    for (int lane = 0; k <= points / 2; ++k, ++lane)
        untangle(z, points, k, laneOf(*w, lane));
}

} // namespace

void Spectrum::initialize(int fftSize) {
    for (AlignedBuffer<float>* parts : {&re, &im}) {
        parts->resize(fftSize / 2 + 1 + padding);
        std::fill(parts->begin(), parts->end(), 0.0f);
    }
}

void RFFT::initialize(int size) {
    table = fft_table(size / 2);
    rfft_table.clear();
    for (int k = 1; k <= size / 4; k += 4) {
        const Complex<Float4> w = twiddles(size, k, 1);
        rfft_table.pushBack({w.re * 0.5f, w.im * 0.5f});
    }
}

void RFFT::forwardTransform(std::span<const float> input, Spectrum& output) const noexcept {
    const int points = table.size;
    assert(std::ssize(input) >= 2 * points && output.numBins() == points + 1);

    const SplitComplex z = {output.re.data(), output.im.data()};
    deinterleave(input.data(), z, points);
    fft(z, table);
    rfft_last_pass(z, points, rfft_table.data());
}

} // namespace varno
