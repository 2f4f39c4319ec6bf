#include "fft/fft.h"

#include <utility>

// Each stage of the transform halves every block of the signal, using a single twiddle per block,
// and the last one leaves the spectrum in bit-reversed order. That vectorises perfectly until the
// blocks are down to four points. So the reversal is done at that moment instead of at the end: it
// spreads each block of four over the four quarters of the array, where the remaining two stages
// are once more a pass over whole vectors. Stages run in pairs, as radix-4 butterflies.

namespace varno {
namespace {

/// A tile is one vector from each quarter of the array. Transforms with fewer points are scalar.
constexpr int tilePoints = 16;

/// A block up to this size stays in the first-level cache through all of its stages.
constexpr int cachedPoints = 2048;

int reverseBits(int index, int count) noexcept {
    int reversed = 0;
    for (; count > 1; count /= 2, index /= 2)
        reversed = 2 * reversed + index % 2;
    return reversed;
}

Radix4Twiddles<Float4> radix4Twiddles(int n, int first, int step) noexcept {
    return {twiddles(n, first, step), twiddles(n, 2 * first, 2 * step),
            twiddles(n, 3 * first, 3 * step)};
}

/// The table repeats them in every lane, which saves the vector code from spreading them.
template <class T>
Radix4Twiddles<T> blockTwiddles(const FFTTable& table, int block) noexcept {
    const Radix4Twiddles<Float4>& w = table.blockTwiddles[block];
    if constexpr (lanesOf<T> == 1)
        return {laneOf(w.w1, 0), laneOf(w.w2, 0), laneOf(w.w3, 0)};
    else
        return w;
}

/// The points of one radix-4 butterfly: one `T` from each quarter of a block.
template <class T>
struct Quarters {
    Complex<T> a, b, c, d;

    static Quarters load(SplitComplex x, std::ptrdiff_t quarter) noexcept {
        return {x.load<T>(0), x.load<T>(quarter), x.load<T>(2 * quarter), x.load<T>(3 * quarter)};
    }

    void store(SplitComplex x, std::ptrdiff_t quarter) const noexcept {
        x.store(0, a);
        x.store(quarter, b);
        x.store(2 * quarter, c);
        x.store(3 * quarter, d);
    }

    Quarters operator*(const Radix4Twiddles<T>& w) const noexcept {
        return {a, b * w.w1, c * w.w2, d * w.w3};
    }

    /// The four-point transform, in bit-reversed order.
    Quarters butterfly() const noexcept {
        const Complex<T> evenSum = a + c;
        const Complex<T> even = a - c;
        const Complex<T> oddSum = b + d;
        const Complex<T> odd = b - d;
        return {evenSum + oddSum,
                evenSum - oddSum,
                {even.re + odd.im, even.im - odd.re},
                {even.re - odd.im, even.im + odd.re}};
    }

    Quarters bitReversed() const noexcept { return {a, c, b, d}; }
};

/// Two stages of one block.
template <class T>
void radix4Pass(SplitComplex x, int size, int block, const FFTTable& table) noexcept {
    const int quarter = size / 4;
    if (block == 0) { // its twiddles are all 1
        for (int i = 0; i < quarter; i += lanesOf<T>)
            Quarters<T>::load(x + i, quarter).butterfly().store(x + i, quarter);
        return;
    }
    const Radix4Twiddles<T> w = blockTwiddles<T>(table, block);
    for (int i = 0; i < quarter; i += lanesOf<T>)
        (Quarters<T>::load(x + i, quarter) * w).butterfly().store(x + i, quarter);
}

/// The odd stage out, on a block of two `T`s.
template <class T>
void radix2Pass(SplitComplex x, int block, const FFTTable& table) noexcept {
    const Complex<T> a = x.load<T>(0);
    const Complex<T> b = x.load<T>(lanesOf<T>) * blockTwiddles<T>(table, block).w2;
    x.store(0, a + b);
    x.store(lanesOf<T>, a - b);
}

/// Takes one block through its stages, until its parts are a single `T` each.
template <class T>
void fft_passes(SplitComplex x, int size, int block, const FFTTable& table) noexcept {
    int parts = 1;
    for (; size >= 4 * lanesOf<T>; size /= 4, parts *= 4)
        for (int part = 0; part < parts; ++part)
            radix4Pass<T>(x + part * size, size, block * parts + part, table);
    if (size == 2 * lanesOf<T>)
        for (int part = 0; part < parts; ++part)
            radix2Pass<T>(x + part * size, block * parts + part, table);
}

/// The same, depth first, for blocks that do not fit the cache.
void fft_passes_recursive(SplitComplex x, int size, int block, const FFTTable& table) noexcept {
    if (size <= cachedPoints) {
        fft_passes<Float4>(x, size, block, table);
        return;
    }
    radix4Pass<Float4>(x, size, block, table);
    for (int q = 0; q < 4; ++q)
        fft_passes_recursive(x + q * (size / 4), size / 4, 4 * block + q, table);
}

/// Reverses the bits of every index and runs the last two stages. Transposing a tile trades the
/// top two bits for the bottom two; the bits between them number the tiles, which trade places.
void reverseAndFinish(SplitComplex x, const FFTTable& table) noexcept {
    using Tile = Quarters<Float4>;
    const int quarter = table.size / 4;

    const auto finished = [&](int from, int to) {
        Tile t = Tile::load(x + 4 * from, quarter).bitReversed();
        transpose(t.a.re, t.b.re, t.c.re, t.d.re);
        transpose(t.a.im, t.b.im, t.c.im, t.d.im);
        return (t * table.lastTwiddles[to]).butterfly().bitReversed();
    };

    for (const auto& [first, second] : table.swaps) {
        const Tile held = finished(first, second);
        if (first != second)
            finished(second, first).store(x + 4 * first, quarter);
        held.store(x + 4 * second, quarter);
    }
}

void scalarFft(SplitComplex x, const FFTTable& table) noexcept {
    fft_passes<float>(x, table.size, 0, table);
    for (const auto& [first, second] : table.swaps) {
        std::swap(x.re[first], x.re[second]);
        std::swap(x.im[first], x.im[second]);
    }
}

} // namespace

FFTTable fft_table(int size) {
    const bool isTiled = size >= tilePoints;
    const int blocks = isTiled ? size / 8 : size / 2;
    const int swapped = isTiled ? size / tilePoints : size;

    FFTTable table;
    table.size = size;
    table.blockTwiddles.resize(blocks);
    for (int block = 0; block < blocks; ++block)
        table.blockTwiddles[block] = radix4Twiddles(4 * blocks, reverseBits(block, blocks), 0);

    table.lastTwiddles.resize(size / tilePoints);
    for (int group = 0; group < size / tilePoints; ++group)
        table.lastTwiddles[group] = radix4Twiddles(size, 4 * group, 1);

    for (int i = 0; i < swapped; ++i)
        if (const int partner = reverseBits(i, swapped); partner >= i)
            table.swaps.pushBack({i, partner});
    return table;
}

[[gnu::flatten]] void fft(SplitComplex x, const FFTTable& table) noexcept {
    if (table.size < tilePoints) {
        scalarFft(x, table);
        return;
    }
    fft_passes_recursive(x, table.size, 0, table);
    reverseAndFinish(x, table);
}

} // namespace varno
