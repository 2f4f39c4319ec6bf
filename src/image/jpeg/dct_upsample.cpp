#include "image/jpeg/dct_upsample.h"

#include <emmintrin.h>

#include <algorithm>
#include <cstring>

// The two maps below act on the eight frequencies of a row or column. `mapA` gives the four low
// frequencies that both halves of the doubled row share: its outputs 0 and 2 are the inputs 0 and
// 4, its outputs 1 and 3 are mixed from the odd inputs. `mapB` gives the four that change sign
// from one half to the other: its outputs 1 and 3 are the inputs 2 and 6, its outputs 0 and 2 are
// mixed from the odd inputs. Applied to the rows and then to the resulting columns they give the
// four matrices of `ChromaTransform`.
//
// `expandChromaBlock` computes the same integers with 16-bit multiply-adds, which is exact as long
// as the rows' results fit 16 bits, as they do for any sane block; a block whose results do not
// is redone by the scalar calculators. The quadrant sums are kept to their low 16 bits in either
// case, and sums of low 16 bits have the low 16 bits of the sums.

namespace ocrin::jpeg {
namespace {

constexpr int side = 8;
constexpr int weightBits = 10;

/// Rounds a sum of weighted inputs to the nearest integer, halves upwards.
constexpr std::int32_t reduce(std::int32_t weighted) {
    return (weighted + (1 << (weightBits - 1))) >> weightBits;
}

using Four = std::array<std::int32_t, 4>;

// Weights of the odd inputs 1, 3, 5, 7, in units of 1/1024.
constexpr Four sharedOutput1 = {426, 810, -360, 284};
constexpr Four sharedOutput3 = {23, -99, 502, 887};
constexpr Four changingOutput0 = {928, -325, 218, -184};
constexpr Four changingOutput2 = {-75, 526, 787, -383};

/// `x(k)` gives input k, which is only asked for below `size`: the inputs from there on are zero.
template <int size, class Input>
struct Inputs {
    Input x;

    std::int32_t operator()(int k) const { return k < size ? x(k) : 0; }

    std::int32_t odd(const Four& weights) const {
        return reduce(weights[0] * (*this)(1) + weights[1] * (*this)(3) + weights[2] * (*this)(5) +
                      weights[3] * (*this)(7));
    }
};

template <int size, class Input>
Four mapA(Input input) {
    const Inputs<size, Input> x{input};
    return {x(0), x.odd(sharedOutput1), x(4), x.odd(sharedOutput3)};
}

template <int size, class Input>
Four mapB(Input input) {
    const Inputs<size, Input> x{input};
    return {x.odd(changingOutput0), x(2), x.odd(changingOutput2), x(6)};
}

/// Applies `map` to the first `rows` rows of the block, each with its first `columns` entries.
template <int rows, int columns, class Map>
std::array<Four, side> mapRows(const std::int16_t* coefficients, Map map) {
    std::array<Four, side> mapped{};
    for (int r = 0; r < rows; ++r)
        mapped[r] = map([=](int u) { return std::int32_t{coefficients[r * side + u]}; });
    return mapped;
}

/// P and Q, for blocks whose non-zero coefficients lie in the first `rows` rows and `columns`
/// columns. The entries are bounded by about 2^27, so no sum overflows.
template <int rows, int columns>
struct P_Q {
    static void calc(Matrix44& p, Matrix44& q, const std::int16_t* coefficients) {
        const std::array<Four, side> horizontal =
            mapRows<rows, columns>(coefficients, [](auto row) { return mapA<columns>(row); });
        for (int i = 0; i < 4; ++i) {
            const auto column = [&](int r) { return horizontal[r][i]; };
            p[i] = mapA<rows>(column);
            q[i] = mapB<rows>(column);
        }
    }
};

/// R and S, likewise.
template <int rows, int columns>
struct R_S {
    static void calc(Matrix44& r, Matrix44& s, const std::int16_t* coefficients) {
        const std::array<Four, side> horizontal =
            mapRows<rows, columns>(coefficients, [](auto row) { return mapB<columns>(row); });
        for (int i = 0; i < 4; ++i) {
            const auto column = [&](int v) { return horizontal[v][i]; };
            r[i] = mapA<rows>(column);
            s[i] = mapB<rows>(column);
        }
    }
};

template <int rows, int columns>
ChromaTransform transformWith(const std::int16_t* coefficients) {
    ChromaTransform t;
    P_Q<rows, columns>::calc(t.p, t.q, coefficients);
    R_S<rows, columns>::calc(t.r, t.s, coefficients);
    return t;
}

// The switch in `transformChroma` covers exactly the values the table holds.
constexpr std::uint8_t members[] = {0x11, 0x12, 0x22, 0x32, 0x33, 0x34, 0x44, 0x54,
                                    0x55, 0x56, 0x66, 0x76, 0x77, 0x78, 0x88};
static_assert(std::all_of(s_max_rc.begin(), s_max_rc.end(), [](std::uint8_t code) {
    return std::find(std::begin(members), std::end(members), code) != std::end(members);
}));

constexpr int quadrantSize = side * side;

// --- Vector path --------------------------------------------------------------------------------

__m128i load8(const std::int16_t* source) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(source));
}

void store8(std::int16_t* destination, __m128i values) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(destination), values);
}

/// Keeps the first `count` of eight 16-bit lanes and clears the others.
__m128i leadingLanes(int count) {
    return _mm_cmpgt_epi16(_mm_set1_epi16(static_cast<short>(count)),
                           _mm_setr_epi16(0, 1, 2, 3, 4, 5, 6, 7));
}

/// (a, b) in every 32-bit lane, the form `_mm_madd_epi16` multiplies interleaved inputs by.
__m128i pairOf(std::int32_t a, std::int32_t b) {
    return _mm_set1_epi32(static_cast<int>((static_cast<std::uint32_t>(b) << 16) |
                                           (static_cast<std::uint32_t>(a) & 0xFFFF)));
}

/// Lane k of a multiply-add by this weighs its two inputs by `first`[k] and `second`[k].
__m128i lanePairs(const Four& first, const Four& second) {
    return _mm_setr_epi16(static_cast<short>(first[0]), static_cast<short>(second[0]),
                          static_cast<short>(first[1]), static_cast<short>(second[1]),
                          static_cast<short>(first[2]), static_cast<short>(second[2]),
                          static_cast<short>(first[3]), static_cast<short>(second[3]));
}

__m128i reduce(__m128i weighted) {
    const __m128i half = _mm_set1_epi32(1 << (weightBits - 1));
    return _mm_srai_epi32(_mm_add_epi32(weighted, half), weightBits);
}

/// The low 16 bits of the 32-bit lanes of a and then of b.
__m128i lowHalves(__m128i a, __m128i b) {
    a = _mm_srai_epi32(_mm_slli_epi32(a, 16), 16);
    b = _mm_srai_epi32(_mm_slli_epi32(b, 16), 16);
    return _mm_packs_epi32(a, b);
}

/// Both maps of the first `rows` rows, row r as (A of the row, B of the row) in 16 bits. False
/// when a result does not fit. Inputs 5 and 7 are read only when `wide`.
template <bool wide>
bool mapRowsTogether(const std::int16_t* coefficients, int rows, int columns, __m128i* mapped) {
    // Lanes of the mixed results: A's outputs 1 and 3, B's outputs 0 and 2.
    const __m128i from13 =
        lanePairs({sharedOutput1[0], sharedOutput3[0], changingOutput0[0], changingOutput2[0]},
                  {sharedOutput1[1], sharedOutput3[1], changingOutput0[1], changingOutput2[1]});
    const __m128i from57 =
        lanePairs({sharedOutput1[2], sharedOutput3[2], changingOutput0[2], changingOutput2[2]},
                  {sharedOutput1[3], sharedOutput3[3], changingOutput0[3], changingOutput2[3]});
    const __m128i mask = leadingLanes(columns);
    __m128i spread = _mm_setzero_si128(); // the OR of result + 2^15 over all results
    for (int r = 0; r < rows; ++r) {
        const __m128i x = _mm_and_si128(load8(coefficients + r * side), mask);
        // x0 x2 x1 x3 x4 x6 x5 x7
        const __m128i pairs = _mm_shufflehi_epi16(_mm_shufflelo_epi16(x, 0xD8), 0xD8);
        __m128i weighted = _mm_madd_epi16(_mm_shuffle_epi32(pairs, 0x55), from13);
        if constexpr (wide)
            weighted =
                _mm_add_epi32(weighted, _mm_madd_epi16(_mm_shuffle_epi32(pairs, 0xFF), from57));
        const __m128i mixed = reduce(weighted);
        spread = _mm_or_si128(spread, _mm_add_epi32(mixed, _mm_set1_epi32(0x8000)));
        // x0 x4 x2 x6, then interleaved with the mixed results and the upper pairs swapped.
        const __m128i kept = _mm_shufflelo_epi16(_mm_shuffle_epi32(pairs, 0x08), 0xD8);
        const __m128i both = _mm_unpacklo_epi16(kept, _mm_packs_epi32(mixed, mixed));
        mapped[r] = _mm_shufflehi_epi16(both, 0xB1);
    }
    const __m128i high = _mm_srli_epi32(spread, 16);
    return _mm_movemask_epi8(_mm_cmpeq_epi32(high, _mm_setzero_si128())) == 0xFFFF;
}

/// One mixed output of a map down the columns of the mapped rows: (from A's rows, from B's rows)
/// in their low 16 bits. The rows 5 and 7 count only when `tall`.
template <bool tall>
__m128i mixColumns(const __m128i* mapped, const Four& weights) {
    const __m128i w13 = pairOf(weights[0], weights[1]);
    __m128i low = _mm_madd_epi16(_mm_unpacklo_epi16(mapped[1], mapped[3]), w13);
    __m128i high = _mm_madd_epi16(_mm_unpackhi_epi16(mapped[1], mapped[3]), w13);
    if constexpr (tall) {
        const __m128i w57 = pairOf(weights[2], weights[3]);
        low = _mm_add_epi32(low, _mm_madd_epi16(_mm_unpacklo_epi16(mapped[5], mapped[7]), w57));
        high = _mm_add_epi32(high, _mm_madd_epi16(_mm_unpackhi_epi16(mapped[5], mapped[7]), w57));
    }
    return lowHalves(reduce(low), reduce(high));
}

/// Writes row j of the four quadrants' coefficients: top-left and top-right side by side in
/// `top`, bottom-left and bottom-right in `bottom`.
void combine(__m128i pr, __m128i qs, std::int16_t* top, std::int16_t* bottom) {
    const __m128i ac = _mm_add_epi16(pr, qs); // p + q beside r + s
    const __m128i bd = _mm_sub_epi16(pr, qs); // p - q beside r - s
    const __m128i ca = _mm_shuffle_epi32(ac, 0x4E);
    const __m128i db = _mm_shuffle_epi32(bd, 0x4E);
    store8(top, _mm_unpacklo_epi64(_mm_add_epi16(ac, ca), _mm_sub_epi16(ac, ca)));
    store8(bottom, _mm_unpacklo_epi64(_mm_add_epi16(bd, db), _mm_sub_epi16(bd, db)));
}

/// Rows of the quadrants' coefficients, stride 8: each left quadrant's block starts at 0, each
/// right one's at 4.
struct QuadrantCoefficients {
    std::int16_t top[4 * side];
    std::int16_t bottom[4 * side];
};

template <bool wide, bool tall>
bool vectorQuadrantCoefficients(const std::int16_t* coefficients, int rows, int columns,
                                QuadrantCoefficients& out) {
    __m128i mapped[side];
    for (__m128i& m : mapped)
        m = _mm_setzero_si128();
    if (!mapRowsTogether<wide>(coefficients, rows, columns, mapped))
        return false;
    // The entries of p and r, or q and s, for j = 0..3.
    const __m128i pr[4] = {mapped[0], mixColumns<tall>(mapped, sharedOutput1), mapped[4],
                           mixColumns<tall>(mapped, sharedOutput3)};
    const __m128i qs[4] = {mixColumns<tall>(mapped, changingOutput0), mapped[2],
                           mixColumns<tall>(mapped, changingOutput2), mapped[6]};
    for (int j = 0; j < 4; ++j)
        combine(pr[j], qs[j], out.top + j * side, out.bottom + j * side);
    return true;
}

// --- Scalar path --------------------------------------------------------------------------------

[[gnu::cold, gnu::noinline]] void scalarQuadrantCoefficients(const std::int16_t* coefficients,
                                                             int count, QuadrantCoefficients& out) {
    const ChromaTransform t = transformChroma(coefficients, count);
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            const std::int32_t a = t.p[i][j] + t.q[i][j];
            const std::int32_t b = t.p[i][j] - t.q[i][j];
            const std::int32_t c = t.r[i][j] + t.s[i][j];
            const std::int32_t d = t.r[i][j] - t.s[i][j];
            out.top[j * side + i] = static_cast<std::int16_t>(a + c);
            out.top[j * side + 4 + i] = static_cast<std::int16_t>(a - c);
            out.bottom[j * side + i] = static_cast<std::int16_t>(b + d);
            out.bottom[j * side + 4 + i] = static_cast<std::int16_t>(b - d);
        }
    }
}

} // namespace

ChromaTransform transformChroma(const std::int16_t* coefficients, int count) noexcept {
    switch (s_max_rc[std::clamp(count, 1, side * side) - 1]) {
    case 0x11:
        return transformWith<1, 1>(coefficients);
    case 0x12:
        return transformWith<1, 2>(coefficients);
    case 0x22:
        return transformWith<2, 2>(coefficients);
    case 0x32:
        return transformWith<3, 2>(coefficients);
    case 0x33:
        return transformWith<3, 3>(coefficients);
    case 0x34:
        return transformWith<3, 4>(coefficients);
    case 0x44:
        return transformWith<4, 4>(coefficients);
    case 0x54:
        return transformWith<5, 4>(coefficients);
    case 0x55:
        return transformWith<5, 5>(coefficients);
    case 0x56:
        return transformWith<5, 6>(coefficients);
    case 0x66:
        return transformWith<6, 6>(coefficients);
    case 0x76:
        return transformWith<7, 6>(coefficients);
    case 0x77:
        return transformWith<7, 7>(coefficients);
    case 0x78:
        return transformWith<7, 8>(coefficients);
    default:
        return transformWith<8, 8>(coefficients);
    }
}

void expandChromaBlock(const std::int16_t* coefficients, int count,
                       std::uint8_t* quadrants) noexcept {
    if (count <= 1) {
        // The four quadrants' blocks hold the DC value alone.
        idct(coefficients, quadrants, 1);
        for (int q = 1; q < 4; ++q)
            std::memcpy(quadrants + q * quadrantSize, quadrants, quadrantSize);
        return;
    }
    const int code = s_max_rc[std::min(count, side * side) - 1];
    const int rows = code >> 4;
    const int columns = code & 15;
    QuadrantCoefficients c;
    const bool done =
        columns > 4
            ? (rows > 4 ? vectorQuadrantCoefficients<true, true>(coefficients, rows, columns, c)
                        : vectorQuadrantCoefficients<true, false>(coefficients, rows, columns, c))
            : (rows > 4 ? vectorQuadrantCoefficients<false, true>(coefficients, rows, columns, c)
                        : vectorQuadrantCoefficients<false, false>(coefficients, rows, columns, c));
    if (!done) [[unlikely]]
        scalarQuadrantCoefficients(coefficients, count, c);
    idct_4x4(c.top, quadrants);
    idct_4x4(c.top + 4, quadrants + quadrantSize);
    idct_4x4(c.bottom, quadrants + 2 * quadrantSize);
    idct_4x4(c.bottom + 4, quadrants + 3 * quadrantSize);
}

} // namespace ocrin::jpeg
