/*
 * Checks the integer transform that turns one 8 x 8 block of chroma coefficients directly into 16
 * x 16 samples, delivered as four 8 x 8 quadrants. transformChroma splits the block into the
 * matrices p, q, r and s, whose signed sums give the coefficients of each quadrant, and
 * expandChromaBlock produces the samples. The tests go from the table of zig-zag reach over single
 * weights to whole blocks. Those are compared with fixed values, with a plain recalculation in
 * quadrantsOf and with a floating-point transform.
 */
#include "image/jpeg/dct_upsample.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <random>

namespace ocrin::jpeg {
namespace {

using Block = std::array<std::int16_t, 64>;
using Quadrants = std::array<std::uint8_t, 256>;

Quadrants expanded(const Block& coefficients, int count) {
    Quadrants quadrants;
    quadrants.fill(0xA5); // whatever is not written shows
    expandChromaBlock(coefficients.data(), count, quadrants.data());
    return quadrants;
}

/// The expanded block as 16 x 16 pixels, row y, column x.
int pixel(const Quadrants& quadrants, int y, int x) {
    const int quadrant = y / 8 * 2 + x / 8;
    return quadrants[quadrant * 64 + y % 8 * 8 + x % 8];
}

// Argument-dependent lookup does not search an unnamed namespace, so the tests write the
// comparison out inside ASSERT_TRUE instead of leaving it to ASSERT_EQ.
bool operator==(const ChromaTransform& a, const ChromaTransform& b) {
    return a.p == b.p && a.q == b.q && a.r == b.r && a.s == b.s;
}

// Coefficients are in natural order, not zig-zag: row is the vertical frequency, column the
// horizontal one.
Block withCoefficient(int row, int column, std::int16_t value) {
    Block block{};
    block[row * 8 + column] = value;
    return block;
}

// A code is 16 times the number of rows plus the number of columns that the first count zig-zag
// positions touch. Four coefficients reach row 2 and column 1, so the code is 3 * 16 + 2 = 50. The
// ranges cover 1 to 64 without a gap.
TEST(DctUpsampleTables, RowAndColumnReachFollowTheZigZagOrder) {
    const struct {
        int firstCount;
        int lastCount;
        int code;
    } members[] = {
        {1, 1, 17},    {2, 2, 18},    {3, 3, 34},    {4, 5, 50},    {6, 6, 51},
        {7, 9, 52},    {10, 10, 68},  {11, 14, 84},  {15, 15, 85},  {16, 20, 86},
        {21, 21, 102}, {22, 27, 118}, {28, 28, 119}, {29, 35, 120}, {36, 64, 136},
    };
    for (const auto& m : members)
        for (int count = m.firstCount; count <= m.lastCount; ++count)
            EXPECT_EQ(s_max_rc[count - 1], m.code) << "count " << count;
}

TEST(ChromaTransform, WeightsAreTheExactIntegers) {
    // A coefficient of 1024 shows its weight in units of 1/1024 unrounded; small ones show how
    // the weighted sum rounds.
    const auto p = [](const ChromaTransform& t, int i, int j) { return t.p[i][j]; };
    const auto q = [](const ChromaTransform& t, int i, int j) { return t.q[i][j]; };
    const auto r = [](const ChromaTransform& t, int i, int j) { return t.r[i][j]; };
    const auto s = [](const ChromaTransform& t, int i, int j) { return t.s[i][j]; };
    using Entry = std::int32_t (*)(const ChromaTransform&, int, int);
    // The first index of a matrix follows the column of the coefficient and the second its row, so
    // the matrices are transposed against the block: C[0][4] arrives in p[2][0] and C[4][0] in
    // p[0][2].
    const struct {
        int row, column;
        std::int16_t value;
        Entry matrix;
        int i, j;
        std::int32_t expected;
    } cases[] = {
        // The shared part of a row: outputs 0 and 2 are inputs 0 and 4, 1 and 3 mix the odd ones.
        {0, 0, 77, p, 0, 0, 77},
        {0, 4, 77, p, 2, 0, 77},
        {0, 1, 1024, p, 1, 0, 426},
        {0, 3, 1024, p, 1, 0, 810},
        {0, 5, 1024, p, 1, 0, -360},
        {0, 7, 1024, p, 1, 0, 284},
        {0, 1, 1024, p, 3, 0, 23},
        {0, 3, 1024, p, 3, 0, -99},
        {0, 5, 1024, p, 3, 0, 502},
        {0, 7, 1024, p, 3, 0, 887},
        // The part that changes sign: outputs 1 and 3 are inputs 2 and 6, 0 and 2 mix the odd ones.
        {0, 2, 77, r, 1, 0, 77},
        {0, 6, 77, r, 3, 0, 77},
        {0, 1, 1024, r, 0, 0, 928},
        {0, 3, 1024, r, 0, 0, -325},
        {0, 5, 1024, r, 0, 0, 218},
        {0, 7, 1024, r, 0, 0, -184},
        {0, 1, 1024, r, 2, 0, -75},
        {0, 3, 1024, r, 2, 0, 526},
        {0, 5, 1024, r, 2, 0, 787},
        {0, 7, 1024, r, 2, 0, -383},
        // The same maps down the columns.
        {4, 0, 77, p, 0, 2, 77},
        {2, 0, 77, q, 0, 1, 77},
        {2, 2, 77, s, 1, 1, 77},
        {3, 0, 1024, p, 0, 1, 810},
        {7, 0, 1024, q, 0, 2, -383},
        {5, 4, 1024, q, 2, 0, 218},
        {7, 6, 1024, s, 3, 2, -383},
        // (x + 512) >> 10: halves round up, and negative sums round down, not towards zero.
        {0, 1, 1, p, 1, 0, 0},
        {0, 1, 2, p, 1, 0, 1},
        {0, 1, -2, p, 1, 0, -1},
        {0, 1, -1, r, 0, 0, -1},
        {1, 0, -2, q, 0, 0, -2},
    };
    // The rounding cases follow from the weights above them. For C[0][1] = 2 the sum is 2 * 426 +
    // 512 = 1364, which shifts to 1; for -2 it is -340, which shifts to -1.
    for (const auto& c : cases) {
        const Block block = withCoefficient(c.row, c.column, c.value);
        const ChromaTransform t = transformChroma(block.data(), 64);
        EXPECT_EQ(c.matrix(t, c.i, c.j), c.expected)
            << "C[" << c.row << "][" << c.column << "] = " << c.value << " at " << c.i << ", "
            << c.j;
    }
}

// A flat sample is (dc + 4) >> 3 plus 128, clamped to a byte: 100 gives 13 + 128 = 141. For -5 the
// shift of -1 stays -1 and gives 127, where a division towards zero would give 128.
TEST(ChromaExpansion, DcOnlyBlockGivesFourFlatQuadrants) {
    const struct {
        std::int16_t dc;
        std::uint8_t sample;
    } cases[] = {{100, 141}, {0, 128}, {-1024, 0}, {1016, 255}, {-5, 127}};
    for (const auto& c : cases) {
        Quadrants flat;
        flat.fill(c.sample);
        // Count 1 is the tightest true count and 64 claims the whole block; both must give the
        // same samples.
        for (const int count : {1, 64})
            EXPECT_EQ(expanded(withCoefficient(0, 0, c.dc), count), flat) << c.dc;
    }
}

TEST(ChromaExpansion, LowestFrequenciesGiveSixteenSampleRamps) {
    const std::array<int, 16> ramp = {139, 139, 138, 137, 135, 133, 131, 130,
                                      126, 125, 123, 121, 119, 118, 117, 117};
    // The coefficient sits at zig-zag position 1, so 2 is the smallest count that includes it. The
    // ramp has to run on across the quadrant border, from 130 at x = 7 to 126 at x = 8.
    for (const int count : {2, 64}) {
        const Quadrants quadrants = expanded(withCoefficient(0, 1, 64), count);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                ASSERT_EQ(pixel(quadrants, y, x), ramp[x]) << count << ": " << y << ", " << x;
    }
    // C[1][0] is at zig-zag position 2 and needs a count of 3. The same values now run down the
    // rows, so rows and columns are treated alike.
    for (const int count : {3, 64}) {
        const Quadrants quadrants = expanded(withCoefficient(1, 0, 64), count);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                ASSERT_EQ(pixel(quadrants, y, x), ramp[y]) << count << ": " << y << ", " << x;
    }
}

/// The quadrants as the header describes them: the 4 x 4 inverse transforms of the low 16 bits
/// of p + q + r + s, p + q - r - s, p - q + r - s and p - q - r + s.
Quadrants quadrantsOf(const ChromaTransform& t) {
    const int signs[4][2] = {{1, 1}, {1, -1}, {-1, 1}, {-1, -1}}; // of q, of r
    Quadrants quadrants;
    // The sign of s is the product of the other two, which yields the four sums named above. r
    // changes sign between left and right, q between top and bottom.
    for (int quadrant = 0; quadrant < 4; ++quadrant) {
        const int q = signs[quadrant][0];
        const int r = signs[quadrant][1];
        Block block{};
        // Writing to [j * 8 + i] undoes the transposition of the matrices. The cast keeps the low
        // 16 bits, which matters once large coefficients push the sum out of range.
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j)
                block[j * 8 + i] = static_cast<std::int16_t>(t.p[i][j] + q * t.q[i][j] +
                                                             r * t.r[i][j] + q * r * t.s[i][j]);
        idct_4x4(block.data(), &quadrants[quadrant * 64]);
    }
    return quadrants;
}

// A count is a promise that all later zig-zag positions are zero, and it may save work but must
// not change a result. The magnitude of 32767 draws from the full 16-bit range, so wrapping sums
// are compared too.
TEST(ChromaExpansion, EveryCountGivesTheFullCalculation) {
    std::mt19937 random(11);
    for (const int magnitude : {31, 1023, 32767}) {
        for (int count = 1; count <= 64; ++count) {
            for (int trial = 0; trial < 30; ++trial) {
                Block block{};
                // Fills exactly the first count zig-zag positions and leaves the rest zero, which
                // keeps the promise made by count.
                for (int p = 0; p < count; ++p)
                    block[zigZagOrder[p]] = static_cast<std::int16_t>(
                        std::uniform_int_distribution(-magnitude - 1, magnitude)(random));
                const ChromaTransform full = transformChroma(block.data(), 64);
                ASSERT_TRUE(transformChroma(block.data(), count) == full) << "count " << count;
                const Quadrants expected = quadrantsOf(full);
                ASSERT_EQ(expanded(block, count), expected) << "count " << count;
                ASSERT_EQ(expanded(block, 64), expected) << "count " << count;
            }
        }
    }
}

// The other tests pin down the integers; this one ties them to the mathematical transform. Only
// the lowest 3 x 3 frequencies are used, and the integer result may be off by 3.
TEST(ChromaExpansion, ApproximatesTheDoubledInverseTransformOfSmoothBlocks) {
    // The 16 x 16 pixels of a block's spectrum lie halfway between and beside its 8 x 8 samples.
    const auto basis = [](int frequency, int position) {
        const double scale = frequency == 0 ? std::numbers::sqrt2 / 2 : 1.0;
        return scale * std::cos((2 * position + 1) * frequency * std::numbers::pi / 32);
    };
    std::mt19937 random(5);
    for (int trial = 0; trial < 300; ++trial) {
        Block block{};
        // The range shrinks with the frequency, from 200 for the DC value to 200 / 5 = 40 at u = v
        // = 2.
        for (int v = 0; v < 3; ++v)
            for (int u = 0; u < 3; ++u)
                block[v * 8 + u] = static_cast<std::int16_t>(
                    std::uniform_int_distribution(-200, 200)(random) / (1 + u + v));
        const Quadrants quadrants = expanded(block, 64);
        for (int y = 0; y < 16; ++y) {
            for (int x = 0; x < 16; ++x) {
                double sum = 0;
                for (int v = 0; v < 3; ++v)
                    for (int u = 0; u < 3; ++u)
                        sum += basis(u, x) * basis(v, y) * block[v * 8 + u];
                // Rounded and clamped like real samples, so blocks that run out of the byte range
                // can be compared as well.
                const double exact = std::clamp(std::round(sum / 4 + 128), 0.0, 255.0);
                ASSERT_NEAR(pixel(quadrants, y, x), exact, 3) << trial << ": " << y << ", " << x;
            }
        }
    }
}

} // namespace
} // namespace ocrin::jpeg
