#include "image/jpeg/idct.h"

#include <emmintrin.h>

#include <algorithm>
#include <array>
#include <cstring>

// Both passes run the same 8-point butterfly. Its even and odd halves are linear, so they are kept
// here as the weight matrices of their factorised form; a pass then costs a few 16 x 16 -> 32-bit
// multiply-adds. Integer sums and products are exact modulo 2^32 whatever their grouping, so the
// vector code gives the bits of the scalar arithmetic, wrap-around included. The vector column
// pass needs its inputs in 16 bits, which every sane block satisfies; a block whose intermediate
// values do not fit is redone by the scalar code.

namespace ocrin::jpeg {
namespace {

constexpr int side = 8;
constexpr int fractionBits = 13; // of every weight
constexpr int rowShift = 11;     // leaves the intermediate block two extra fraction bits
constexpr int columnShift = 18;  // those two, the weights' 13 and the 3 of the 2-D scale 1/8
constexpr std::int32_t rowRounding = 1 << (rowShift - 1);
constexpr std::int32_t levelShift = 128;
// Adds the level shift and half of the final step at once.
constexpr std::int32_t columnBias = (levelShift << columnShift) + (1 << (columnShift - 1));

// The factors of the butterfly times 2^13, cK = cos(K pi / 16).
constexpr std::int32_t unit = 1 << fractionBits;
constexpr std::int32_t r2c6 = 4433;             // sqrt2 c6
constexpr std::int32_t r2c2MinusC6 = 6270;      // sqrt2 (c2 - c6)
constexpr std::int32_t r2c2PlusC6 = 15137;      // sqrt2 (c2 + c6)
constexpr std::int32_t r2c3 = 9633;             // sqrt2 c3
constexpr std::int32_t r2c3MinusC5 = 3196;      // sqrt2 (c3 - c5)
constexpr std::int32_t r2c3MinusC7 = 7373;      // sqrt2 (c3 - c7)
constexpr std::int32_t r2c3PlusC5 = 16069;      // sqrt2 (c3 + c5)
constexpr std::int32_t r2c1PlusC3 = 20995;      // sqrt2 (c1 + c3)
constexpr std::int32_t r2c3c5MinusC1c7 = 2446;  // sqrt2 (c3 + c5 - c1 - c7)
constexpr std::int32_t r2c1c3c7MinusC5 = 16819; // sqrt2 (c1 + c3 - c5 + c7)
constexpr std::int32_t r2c1c3c5MinusC7 = 25172; // sqrt2 (c1 + c3 + c5 - c7)
constexpr std::int32_t r2c1c3MinusC5c7 = 12299; // sqrt2 (c1 + c3 - c5 - c7)

using Quad = std::array<std::int32_t, 4>;
using Weights = std::array<Quad, 4>; // [output][input]

/// (e0, e1, e2, e3) from the inputs of frequencies 0, 2, 4, 6.
constexpr Quad evenHalf(const Quad& x) {
    const std::int32_t z1 = (x[1] + x[3]) * r2c6;
    const std::int32_t t2 = z1 - x[3] * r2c2PlusC6;
    const std::int32_t t3 = z1 + x[1] * r2c2MinusC6;
    const std::int32_t t0 = (x[0] + x[2]) * unit;
    const std::int32_t t1 = (x[0] - x[2]) * unit;
    return {t0 + t3, t1 + t2, t1 - t2, t0 - t3};
}

/// (o0, o1, o2, o3) from the inputs of frequencies 1, 3, 5, 7.
constexpr Quad oddHalf(const Quad& x) {
    const std::int32_t b5 = (x[3] + x[1] + x[2] + x[0]) * r2c3;
    const std::int32_t q1 = -r2c3MinusC7 * (x[3] + x[0]);
    const std::int32_t q2 = -r2c1PlusC3 * (x[2] + x[1]);
    const std::int32_t q3 = -r2c3PlusC5 * (x[3] + x[1]) + b5;
    const std::int32_t q4 = -r2c3MinusC5 * (x[2] + x[0]) + b5;
    return {r2c3c5MinusC1c7 * x[3] + q1 + q3, r2c1c3c7MinusC5 * x[2] + q2 + q4,
            r2c1c3c5MinusC7 * x[1] + q2 + q3, r2c1c3MinusC5c7 * x[0] + q1 + q4};
}

constexpr Weights matrixOf(Quad (*half)(const Quad&)) {
    Weights weights{};
    for (int input = 0; input < 4; ++input) {
        Quad unitInput{};
        unitInput[input] = 1;
        const Quad column = half(unitInput);
        for (int output = 0; output < 4; ++output)
            weights[output][input] = column[output];
    }
    return weights;
}

constexpr Weights evenWeights = matrixOf(evenHalf);
constexpr Weights oddWeights = matrixOf(oddHalf);

constexpr bool fitsSixteenBits(const Weights& weights) {
    for (const Quad& row : weights)
        for (const std::int32_t w : row)
            if (w < -32767 || w > 32767)
                return false;
    return true;
}
static_assert(fitsSixteenBits(evenWeights) && fitsSixteenBits(oddWeights));

// The even half mirrors: e3 and e2 take e0's and e1's inputs 0 and 4 alike and inputs 2 and 6 with
// the opposite sign, so four products give all four outputs.
constexpr bool evenHalfMirrors() {
    for (int k = 0; k < 2; ++k) {
        const Quad& e = evenWeights[k];
        const Quad& mirror = evenWeights[3 - k];
        if (mirror != Quad{e[0], -e[1], e[2], -e[3]})
            return false;
    }
    return true;
}
static_assert(evenHalfMirrors());

// Row 0 reaches furthest, so it alone tells whether a block's rows need the inputs 4..7.
constexpr bool firstRowReachesFurthest() {
    for (int count = 1; count <= 64; ++count)
        for (int row = 1; row < side; ++row)
            if (s_idct_row_table[(count - 1) * side + row] > s_idct_row_table[(count - 1) * side])
                return false;
    return true;
}
static_assert(firstRowReachesFurthest());

std::uint8_t clampToByte(std::int32_t value) {
    return static_cast<std::uint8_t>(std::clamp(value, 0, 255));
}

// --- Scalar transform, wrapping modulo 2^32 -----------------------------------------------------

using Wrapping = std::uint32_t; // the two's complement bits of a 32-bit value

Wrapping dot(const Quad& weights, Wrapping a, Wrapping b, Wrapping c, Wrapping d) {
    return static_cast<Wrapping>(weights[0]) * a + static_cast<Wrapping>(weights[1]) * b +
           static_cast<Wrapping>(weights[2]) * c + static_cast<Wrapping>(weights[3]) * d;
}

std::int32_t shiftedDown(Wrapping value, int bits) {
    return static_cast<std::int32_t>(value) >> bits;
}

/// Inputs by frequency at x[0], x[stride], ...; outputs by position, still scaled by 2^13.
std::array<Wrapping, side> butterfly(const Wrapping* x, int stride) {
    std::array<Wrapping, side> y;
    for (int k = 0; k < 4; ++k) {
        const Wrapping even =
            dot(evenWeights[k], x[0], x[2 * stride], x[4 * stride], x[6 * stride]);
        const Wrapping odd =
            dot(oddWeights[3 - k], x[stride], x[3 * stride], x[5 * stride], x[7 * stride]);
        y[k] = even + odd;
        y[side - 1 - k] = even - odd;
    }
    return y;
}

/// The whole transform for rows 0..`rows` - 1, row r with its first `reach`[r] coefficients.
/// Only corrupt blocks come here.
[[gnu::cold, gnu::noinline]] void idctWrapping(const std::int16_t* coefficients,
                                               std::uint8_t* destination, const std::uint8_t* reach,
                                               int rows) {
    std::array<Wrapping, side * side> block{};
    for (int r = 0; r < rows; ++r) {
        std::array<Wrapping, side> x{};
        for (int u = 0; u < reach[r]; ++u)
            x[u] = static_cast<Wrapping>(coefficients[r * side + u]);
        const std::array<Wrapping, side> y = butterfly(x.data(), 1);
        for (int u = 0; u < side; ++u)
            block[r * side + u] = static_cast<Wrapping>(shiftedDown(y[u] + rowRounding, rowShift));
    }
    for (int c = 0; c < side; ++c) {
        const std::array<Wrapping, side> y = butterfly(&block[c], side);
        for (int v = 0; v < side; ++v)
            destination[v * side + c] = clampToByte(shiftedDown(y[v] + columnBias, columnShift));
    }
}

// --- Vector transform ---------------------------------------------------------------------------

__m128i load8(const std::int16_t* source) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(source));
}

__m128i load4(const std::int16_t* source) {
    return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(source));
}

__m128i lanes16(const std::array<std::int32_t, 8>& values) {
    return _mm_setr_epi16(static_cast<short>(values[0]), static_cast<short>(values[1]),
                          static_cast<short>(values[2]), static_cast<short>(values[3]),
                          static_cast<short>(values[4]), static_cast<short>(values[5]),
                          static_cast<short>(values[6]), static_cast<short>(values[7]));
}

/// (a, b) in every 32-bit lane, the form `_mm_madd_epi16` multiplies pairs of rows by.
__m128i pairOf(std::int32_t a, std::int32_t b) {
    return lanes16({a, b, a, b, a, b, a, b});
}

/// Keeps the first `count` of eight 16-bit lanes and clears the others.
__m128i leadingLanes(int count) {
    alignas(16) static constexpr std::int16_t masks[side + 1][side] = {
        {0, 0, 0, 0, 0, 0, 0, 0},         {-1, 0, 0, 0, 0, 0, 0, 0},
        {-1, -1, 0, 0, 0, 0, 0, 0},       {-1, -1, -1, 0, 0, 0, 0, 0},
        {-1, -1, -1, -1, 0, 0, 0, 0},     {-1, -1, -1, -1, -1, 0, 0, 0},
        {-1, -1, -1, -1, -1, -1, 0, 0},   {-1, -1, -1, -1, -1, -1, -1, 0},
        {-1, -1, -1, -1, -1, -1, -1, -1},
    };
    return _mm_load_si128(reinterpret_cast<const __m128i*>(masks[count]));
}

/// Remembers whether every 32-bit value it was shown fits 16 bits.
class RangeCheck {
public:
    void add(__m128i values) {
        spread = _mm_or_si128(spread, _mm_add_epi32(values, _mm_set1_epi32(0x8000)));
    }
    bool allFit() const {
        const __m128i high = _mm_srli_epi32(spread, 16);
        return _mm_movemask_epi8(_mm_cmpeq_epi32(high, _mm_setzero_si128())) == 0xFFFF;
    }

private:
    __m128i spread = _mm_setzero_si128(); // the OR of value + 2^15 over all values
};

/// The row pass of one row (lanes = frequencies) to its 8 intermediate values, 16 bits each.
/// `wide` when inputs 4..7 may be non-zero; otherwise they are not looked at.
template <bool wide>
__m128i rowPass(__m128i x, RangeCheck& range) {
    const Weights& e = evenWeights;
    const Weights& o = oddWeights;
    // even holds (e0, e1, e2, e3), odd (o3, o2, o1, o0): their sum gives the first four outputs,
    // their difference the last four in reverse.
    __m128i even;
    __m128i odd;
    if constexpr (wide) {
        const __m128i x04x15x26x37 = _mm_unpacklo_epi16(x, _mm_unpackhi_epi64(x, x));
        const __m128i x04 = _mm_shuffle_epi32(x04x15x26x37, 0x00);
        const __m128i x15 = _mm_shuffle_epi32(x04x15x26x37, 0x55);
        const __m128i x26 = _mm_shuffle_epi32(x04x15x26x37, 0xAA);
        const __m128i x37 = _mm_shuffle_epi32(x04x15x26x37, 0xFF);
        even = _mm_add_epi32(_mm_madd_epi16(x04, lanes16({e[0][0], e[0][2], e[1][0], e[1][2],
                                                          e[2][0], e[2][2], e[3][0], e[3][2]})),
                             _mm_madd_epi16(x26, lanes16({e[0][1], e[0][3], e[1][1], e[1][3],
                                                          e[2][1], e[2][3], e[3][1], e[3][3]})));
        odd = _mm_add_epi32(_mm_madd_epi16(x15, lanes16({o[3][0], o[3][2], o[2][0], o[2][2],
                                                         o[1][0], o[1][2], o[0][0], o[0][2]})),
                            _mm_madd_epi16(x37, lanes16({o[3][1], o[3][3], o[2][1], o[2][3],
                                                         o[1][1], o[1][3], o[0][1], o[0][3]})));
    } else {
        const __m128i x02x13 = _mm_shufflelo_epi16(x, _MM_SHUFFLE(3, 1, 2, 0));
        even = _mm_madd_epi16(
            _mm_shuffle_epi32(x02x13, 0x00),
            lanes16({e[0][0], e[0][1], e[1][0], e[1][1], e[2][0], e[2][1], e[3][0], e[3][1]}));
        odd = _mm_madd_epi16(
            _mm_shuffle_epi32(x02x13, 0x55),
            lanes16({o[3][0], o[3][1], o[2][0], o[2][1], o[1][0], o[1][1], o[0][0], o[0][1]}));
    }
    even = _mm_add_epi32(even, _mm_set1_epi32(rowRounding));
    const __m128i first = _mm_srai_epi32(_mm_add_epi32(even, odd), rowShift);
    const __m128i last = _mm_srai_epi32(
        _mm_shuffle_epi32(_mm_sub_epi32(even, odd), _MM_SHUFFLE(0, 1, 2, 3)), rowShift);
    range.add(first);
    range.add(last);
    return _mm_packs_epi32(first, last);
}

/// Eight vectors, one per row of a block.
struct Rows {
    __m128i row[side];
};

template <bool upper>
__m128i interleave(__m128i a, __m128i b) {
    return upper ? _mm_unpackhi_epi16(a, b) : _mm_unpacklo_epi16(a, b);
}

/// The column pass of four columns (the left or the `upper` four) to the 32-bit values of their
/// eight output rows, level-shifted but not yet clamped. Rows 4..7 are read only when `wide`.
template <bool wide, bool upper>
Rows columnPass(const __m128i* rows) {
    const Weights& e = evenWeights;
    const Weights& o = oddWeights;
    const __m128i bias = _mm_set1_epi32(columnBias);
    __m128i even[4];
    __m128i odd[4];
    if constexpr (wide) {
        const __m128i x04 = interleave<upper>(rows[0], rows[4]);
        const __m128i x26 = interleave<upper>(rows[2], rows[6]);
        const __m128i x15 = interleave<upper>(rows[1], rows[5]);
        const __m128i x37 = interleave<upper>(rows[3], rows[7]);
        const __m128i from04For0 =
            _mm_add_epi32(_mm_madd_epi16(x04, pairOf(e[0][0], e[0][2])), bias);
        const __m128i from04For1 =
            _mm_add_epi32(_mm_madd_epi16(x04, pairOf(e[1][0], e[1][2])), bias);
        const __m128i from26For0 = _mm_madd_epi16(x26, pairOf(e[0][1], e[0][3]));
        const __m128i from26For1 = _mm_madd_epi16(x26, pairOf(e[1][1], e[1][3]));
        even[0] = _mm_add_epi32(from04For0, from26For0);
        even[1] = _mm_add_epi32(from04For1, from26For1);
        even[2] = _mm_sub_epi32(from04For1, from26For1);
        even[3] = _mm_sub_epi32(from04For0, from26For0);
        for (int k = 0; k < 4; ++k)
            odd[k] = _mm_add_epi32(_mm_madd_epi16(x15, pairOf(o[k][0], o[k][2])),
                                   _mm_madd_epi16(x37, pairOf(o[k][1], o[k][3])));
    } else {
        const __m128i x02 = interleave<upper>(rows[0], rows[2]);
        const __m128i x13 = interleave<upper>(rows[1], rows[3]);
        for (int k = 0; k < 4; ++k) {
            even[k] = _mm_add_epi32(_mm_madd_epi16(x02, pairOf(e[k][0], e[k][1])), bias);
            odd[k] = _mm_madd_epi16(x13, pairOf(o[k][0], o[k][1]));
        }
    }
    Rows y;
    for (int k = 0; k < 4; ++k) {
        y.row[k] = _mm_srai_epi32(_mm_add_epi32(even[k], odd[3 - k]), columnShift);
        y.row[side - 1 - k] = _mm_srai_epi32(_mm_sub_epi32(even[k], odd[3 - k]), columnShift);
    }
    return y;
}

/// The column pass of all eight columns from the intermediate rows, clamped into `destination`.
template <bool wide>
void columnPasses(const __m128i* rows, std::uint8_t* destination) {
    const Rows left = columnPass<wide, false>(rows);
    const Rows right = columnPass<wide, true>(rows);
    // Saturating to 16 bits and then to 0..255 clamps the 32-bit value.
    for (int v = 0; v < side; v += 2) {
        const __m128i upperRow = _mm_packs_epi32(left.row[v], right.row[v]);
        const __m128i lowerRow = _mm_packs_epi32(left.row[v + 1], right.row[v + 1]);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(destination + v * side),
                         _mm_packus_epi16(upperRow, lowerRow));
    }
}

/// The column pass when only row 0 can be non-zero: every column is flat.
void flatColumnPasses(__m128i row, std::uint8_t* destination) {
    // With one input the butterfly only scales by 2^13, so the bias and shift lose those bits.
    // Where the 16-bit sum saturates, the result clamps to 255 all the same.
    const __m128i bias = _mm_set1_epi16(static_cast<short>(columnBias >> fractionBits));
    const __m128i values = _mm_srai_epi16(_mm_adds_epi16(row, bias), columnShift - fractionBits);
    const __m128i twoRows = _mm_packus_epi16(values, values);
    for (int v = 0; v < side; v += 2)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(destination + v * side), twoRows);
}

template <bool wide>
bool rowPasses(const std::int16_t* coefficients, const std::uint8_t* reach, int rows,
               __m128i* intermediate) {
    RangeCheck range;
    for (int r = 0; r < rows; ++r) {
        const __m128i x = _mm_and_si128(load8(coefficients + r * side), leadingLanes(reach[r]));
        intermediate[r] = rowPass<wide>(x, range);
    }
    return range.allFit();
}

void fillDcOnly(std::int16_t dc, std::uint8_t* destination) {
    // The two passes scale a lone DC value by 2^13 x 2^13 x 4 / 2^29 = 1/8.
    constexpr int dcShift = columnShift + rowShift - 2 * fractionBits;
    const std::int32_t value = ((dc + (1 << (dcShift - 1))) >> dcShift) + levelShift;
    std::memset(destination, clampToByte(value), side * side);
}

} // namespace

void idct(const std::int16_t* coefficients, std::uint8_t* destination, int count) noexcept {
    if (count <= 1) {
        fillDcOnly(coefficients[0], destination);
        return;
    }
    count = std::min(count, side * side); // a larger count says no more than 64 does
    const std::uint8_t* reach = &s_idct_row_table[(count - 1) * side];
    const int rows = s_idct_col_table[count - 1];
    const bool wideRows = reach[0] > 4;

    __m128i intermediate[side];
    const bool fit = wideRows ? rowPasses<true>(coefficients, reach, rows, intermediate)
                              : rowPasses<false>(coefficients, reach, rows, intermediate);
    if (!fit) [[unlikely]] {
        idctWrapping(coefficients, destination, reach, rows);
        return;
    }
    if (rows == 1) {
        flatColumnPasses(intermediate[0], destination);
        return;
    }
    const bool wideColumns = rows > 4;
    for (int r = rows; r < (wideColumns ? side : 4); ++r)
        intermediate[r] = _mm_setzero_si128();
    if (wideColumns)
        columnPasses<true>(intermediate, destination);
    else
        columnPasses<false>(intermediate, destination);
}

void idct_4x4(const std::int16_t* coefficients, std::uint8_t* destination) noexcept {
    constexpr int rows = 4;
    RangeCheck range;
    __m128i intermediate[rows];
    for (int r = 0; r < rows; ++r)
        intermediate[r] = rowPass<false>(load4(coefficients + r * side), range);
    if (!range.allFit()) [[unlikely]] {
        constexpr std::uint8_t reach[side] = {4, 4, 4, 4};
        idctWrapping(coefficients, destination, reach, rows);
        return;
    }
    columnPasses<false>(intermediate, destination);
}

} // namespace ocrin::jpeg
