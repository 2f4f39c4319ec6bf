#pragma once

#include "core/vec.h"
#include "fft/fft.h"

#include <span>

namespace varno {

/// The bins of a real signal, from zero frequency up to half the sample rate.
class Spectrum {
public:
    /// Zeros after the last bin, so that a vector of four can start at any bin.
    static constexpr int padding = 3;

    /// Makes room for the transform of `fftSize` samples.
    void initialize(int fftSize);

    int numBins() const noexcept { return static_cast<int>(re.size()) - padding; }
    Complex<float> operator[](int bin) const noexcept { return {re[bin], im[bin]}; }

    /// The squared magnitude of one bin, or with `Float4` of four.
    template <class T>
    T power(int bin) const noexcept {
        const T real = loadAs<T>(&re[bin]);
        const T imaginary = loadAs<T>(&im[bin]);
        return real * real + imaginary * imaginary;
    }

private:
    friend class RFFT;

    AlignedBuffer<float> re;
    AlignedBuffer<float> im;
};

/// The forward transform of N real samples, at the cost of a complex one of N/2 points. Only
/// `initialize` allocates, and after it any number of threads can share the object.
class RFFT {
public:
    /// `size` is a power of two, at least 2.
    void initialize(int size);

    /// Unscaled, with the negative exponent. `output` has been initialised for the same size.
    void forwardTransform(std::span<const float> input, Spectrum& output) const noexcept;

private:
    FFTTable table;
    AlignedBuffer<Complex<Float4>> rfft_table; // e^(-2 pi i k / N) / 2 for k = 1 .. N/4, by fours
};

} // namespace varno
