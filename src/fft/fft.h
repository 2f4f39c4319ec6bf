#pragma once

#include "core/vec.h"
#include "fft/split_complex.h"

#include <utility>

namespace varno {

/// The twiddles w, w^2 and w^3 of one radix-4 butterfly.
template <class T>
struct Radix4Twiddles {
    Complex<T> w1;
    Complex<T> w2;
    Complex<T> w3;
};

/// All that a transform of one size needs worked out beforehand. Threads can share it.
struct FFTTable {
    int size = 0;
    AlignedBuffer<Radix4Twiddles<Float4>> blockTwiddles; ///< by block, the same in every stage
    AlignedBuffer<Radix4Twiddles<Float4>> lastTwiddles;  ///< by group of four points
    Vec<std::pair<int, int>> swaps; ///< what the bit reversal exchanges: tiles, or single points
};

/// `size` is a power of two.
FFTTable fft_table(int size);

/// Replaces the `table.size` points of `x` by their discrete Fourier transform: in natural order,
/// with the negative exponent, unscaled. It allocates nothing.
void fft(SplitComplex x, const FFTTable& table) noexcept;

} // namespace varno
