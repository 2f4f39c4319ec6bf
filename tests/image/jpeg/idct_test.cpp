/*
 * Checks the inverse DCT routines byte for byte against a slow reference that spells out the
 * fixed-point steps, and to within one level against a double-precision transform. The helpers
 * return all 64 samples of a block, so that whole results can be compared at once. Blocks hold
 * coefficients in row order, while a count refers to positions of the zig-zag scan: what lies from
 * the count on must not change the output. Random input comes from generators with fixed seeds, so
 * a failing trial can be run again.
 */
#include "image/jpeg/idct.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <random>
#include <vector>

namespace ocrin::jpeg {
namespace {

using Block = std::array<std::int16_t, 64>;
using Samples = std::array<std::uint8_t, 64>;

// `count` is how many leading scan positions the routine may use, not an index in row order. The
// fill value, 165, differs from flat results such as 0, 128 and 255.
Samples idctOf(const Block& coefficients, int count) {
    Samples samples;
    samples.fill(0xA5); // whatever is not written shows
    idct(coefficients.data(), samples.data(), count);
    return samples;
}

// No count is passed: the input is the top left 4 x 4 coefficients, but the output is still
// expected to be all 64 samples.
Samples idct4x4Of(const Block& coefficients) {
    Samples samples;
    samples.fill(0xA5);
    idct_4x4(coefficients.data(), samples.data());
    return samples;
}

Samples filled(std::uint8_t value) {
    Samples samples;
    samples.fill(value);
    return samples;
}

/// The 8-point butterfly step by step as its factorisation is written, wrapping modulo 2^32.
std::array<std::uint32_t, 8> butterflySteps(const std::array<std::uint32_t, 8>& x) {
    using U = std::uint32_t;
    // The factor is made unsigned before the product, so that overflow wraps instead of being
    // undefined. Negative factors still work: -7373 becomes 2^32 - 7373, which gives the same low
    // 32 bits.
    const auto times = [](U a, std::int32_t k) { return a * static_cast<U>(k); };
    // The factors have 13 fraction bits, so 8192 means 1. This half uses inputs 0, 2, 4 and 6
    // only, and e0 to e3 are what output i shares with output 7 - i.
    const U z1 = times(x[2] + x[6], 4433);
    const U t2 = z1 - times(x[6], 15137);
    const U t3 = z1 + times(x[2], 6270);
    const U t0 = times(x[0] + x[4], 8192);
    const U t1 = times(x[0] - x[4], 8192);
    const U e0 = t0 + t3;
    const U e3 = t0 - t3;
    const U e1 = t1 + t2;
    const U e2 = t1 - t2;
    // The odd inputs give o0 to o3, which enter mirrored outputs with opposite signs: output 0 is
    // e0 + o3 and output 7 is e0 - o3.
    const U b1 = x[7] + x[1];
    const U b2 = x[5] + x[3];
    const U b3 = x[7] + x[3];
    const U b4 = x[5] + x[1];
    const U b5 = times(b3 + b4, 9633);
    const U q1 = times(b1, -7373);
    const U q2 = times(b2, -20995);
    const U q3 = times(b3, -16069) + b5;
    const U q4 = times(b4, -3196) + b5;
    const U o0 = times(x[7], 2446) + q1 + q3;
    const U o1 = times(x[5], 16819) + q2 + q4;
    const U o2 = times(x[3], 25172) + q2 + q3;
    const U o3 = times(x[1], 12299) + q1 + q4;
    return {e0 + o3, e1 + o2, e2 + o1, e3 + o0, e3 - o0, e2 - o1, e1 - o2, e0 - o3};
}

// The value must become signed before the shift. A wrapped 2^32 - 8 is -8 and gives -2 when
// shifted by 2; an unsigned shift would give a large positive number.
std::int32_t shiftedDown(std::uint32_t value, int bits) {
    return static_cast<std::int32_t>(value) >> bits;
}

/// Rows, then columns, every input taken, no shortcut.
Samples idctBySteps(const Block& coefficients) {
    // Two fraction bits survive between the passes: the 13 of the factors less the 11 shifted out.
    std::array<std::uint32_t, 64> middle;
    for (int r = 0; r < 8; ++r) {
        std::array<std::uint32_t, 8> x;
        for (int u = 0; u < 8; ++u)
            x[u] = static_cast<std::uint32_t>(coefficients[r * 8 + u]);
        const std::array<std::uint32_t, 8> y = butterflySteps(x);
        // 1024 is half of 2^11, for rounding. A lone DC of 100 leaves the butterfly as 819200 and
        // is stored as 400, four times the input.
        for (int u = 0; u < 8; ++u)
            middle[r * 8 + u] = static_cast<std::uint32_t>(shiftedDown(y[u] + 1024, 11));
    }
    Samples samples;
    for (int c = 0; c < 8; ++c) {
        std::array<std::uint32_t, 8> x;
        for (int v = 0; v < 8; ++v)
            x[v] = middle[v * 8 + c];
        // 33685504 is 128 x 2^18 + 2^17: the offset that centres samples on 128, and the half for
        // rounding. The 400 from the row pass becomes 3276800 here, and (3276800 + 33685504) >> 18
        // is 141.
        const std::array<std::uint32_t, 8> y = butterflySteps(x);
        for (int v = 0; v < 8; ++v)
            samples[v * 8 + c] =
                static_cast<std::uint8_t>(std::clamp(shiftedDown(y[v] + 33685504, 18), 0, 255));
    }
    return samples;
}

/// The inverse DCT in double precision, rounded and clamped.
Samples exactIdct(const Block& coefficients) {
    // Frequency 0 is scaled by 1 / sqrt(2) in each direction. With the division by 4 below, a DC
    // of 8 raises each sample by exactly 1.
    const auto basis = [](int frequency, int position) {
        const double scale = frequency == 0 ? std::numbers::sqrt2 / 2 : 1.0;
        return scale * std::cos((2 * position + 1) * frequency * std::numbers::pi / 16);
    };
    Samples samples;
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            double sum = 0;
            for (int v = 0; v < 8; ++v)
                for (int u = 0; u < 8; ++u)
                    sum += basis(u, x) * basis(v, y) * coefficients[v * 8 + u];
            samples[y * 8 + x] =
                static_cast<std::uint8_t>(std::clamp(std::lround(sum / 4 + 128), 0L, 255L));
        }
    }
    return samples;
}

// Samples are promoted to int before the subtraction, so 3 - 5 is -2 and not 254.
int largestDifference(const Samples& a, const Samples& b) {
    int largest = 0;
    for (int i = 0; i < 64; ++i)
        largest = std::max(largest, std::abs(a[i] - b[i]));
    return largest;
}

/// Random values at the first `count` positions of the scan, zero from there on. Some blocks are
/// sparse, and some hold only the extremes of 16 bits.
class RandomBlocks {
public:
    // One `kind` holds for the whole block. Kind 0 zeroes about two thirds of the values, and kind
    // 1 picks extremes only when the magnitude is 32767. The range reaches down to -magnitude - 1,
    // so that 32767 covers all 16-bit values.
    Block next(int count, int magnitude) {
        Block block{};
        const int kind = std::uniform_int_distribution(0, 3)(random);
        for (int p = 0; p < count; ++p) {
            std::int16_t& c = block[zigZagOrder[p]];
            if (kind == 0 && std::uniform_int_distribution(0, 2)(random) != 0)
                c = 0;
            else if (kind == 1 && magnitude == 32767)
                c = std::array<std::int16_t, 3>{-32768, 0, 32767}[random() % 3];
            else
                c = static_cast<std::int16_t>(
                    std::uniform_int_distribution(-magnitude - 1, magnitude)(random));
        }
        return block;
    }

private:
    // Two instances give the same blocks for the same sequence of calls.
    std::mt19937 random{20240611};
};

// For each count the tables give how many leading columns of each row, and how many leading rows,
// can hold a non-zero coefficient. The first 10 scan positions cover four columns of row 0, three
// of row 1, two of row 2 and one of row 3, hence 4 rows. Entries are found at count - 1, so the
// counts here start at 1.
TEST(IdctTables, ClassesFollowTheZigZagOrder) {
    const struct {
        int count;
        std::array<int, 8> leadingColumns;
        int leadingRows;
    } cases[] = {
        {1, {1, 0, 0, 0, 0, 0, 0, 0}, 1},  {2, {2, 0, 0, 0, 0, 0, 0, 0}, 1},
        {3, {2, 1, 0, 0, 0, 0, 0, 0}, 2},  {10, {4, 3, 2, 1, 0, 0, 0, 0}, 4},
        {36, {8, 7, 6, 5, 4, 3, 2, 1}, 8}, {64, {8, 8, 8, 8, 8, 8, 8, 8}, 8},
    };
    for (const auto& c : cases) {
        for (int row = 0; row < 8; ++row)
            EXPECT_EQ(s_idct_row_table[(c.count - 1) * 8 + row], c.leadingColumns[row])
                << "count " << c.count << " row " << row;
        EXPECT_EQ(s_idct_col_table[c.count - 1], c.leadingRows) << "count " << c.count;
    }
    // The scan's start and end as T.81 draws them.
    EXPECT_THAT(std::vector<int>(zigZagOrder.begin(), zigZagOrder.begin() + 10),
                testing::ElementsAre(0, 1, 8, 16, 9, 2, 3, 10, 17, 24));
    EXPECT_THAT(std::vector<int>(zigZagOrder.end() - 4, zigZagOrder.end()),
                testing::ElementsAre(47, 55, 62, 63));
}

// A lone DC adds dc / 8 to 128, rounds halves up and clamps: 100 gives 140.5 and so 141, -4 gives
// 127.5 and so 128, -5 gives 127.375 and so 127.
TEST(Idct, DcOnlyBlocksAreFlat) {
    const struct {
        std::int16_t dc;
        std::uint8_t sample;
    } cases[] = {
        {0, 128},   {-1024, 0},  {1016, 255}, {1020, 255}, {8000, 255}, {32767, 255}, {-1021, 0},
        {-8000, 0}, {-32768, 0}, {100, 141},  {-4, 128},   {-5, 127},   {3, 128},     {4, 129},
    };
    for (const auto& c : cases) {
        Block block{};
        block[0] = c.dc;
        EXPECT_EQ(idctOf(block, 1), filled(c.sample)) << c.dc;
        // A count of 0 still has to use the DC coefficient.
        EXPECT_EQ(idctOf(block, 0), filled(c.sample)) << c.dc;
        EXPECT_EQ(idctOf(block, 2), filled(c.sample)) << c.dc;
        EXPECT_EQ(idctOf(block, 64), filled(c.sample)) << c.dc;
        EXPECT_EQ(idct4x4Of(block), filled(c.sample)) << c.dc;
    }
}

// A coefficient of 64 swings the samples by 64 x cos(pi / 16) / (4 x sqrt(2)), about 11.1, around
// 128: from 139 down to 117.
TEST(Idct, LowestHorizontalAndVerticalFrequenciesGiveRamps) {
    const std::array<int, 8> ramp = {139, 137, 134, 130, 126, 122, 119, 117};
    Block horizontal{};
    horizontal[1] = 64;
    Block vertical{};
    vertical[8] = 64;
    // Index 1 is second in the scan, so 2 is the smallest count that includes it. Index 8 is
    // third, so the vertical case starts at 3.
    for (const int count : {2, 64}) {
        const Samples samples = idctOf(horizontal, count);
        for (int i = 0; i < 64; ++i)
            ASSERT_EQ(samples[i], ramp[i % 8]) << "count " << count << " at " << i;
    }
    for (const int count : {3, 64}) {
        const Samples samples = idctOf(vertical, count);
        for (int i = 0; i < 64; ++i)
            ASSERT_EQ(samples[i], ramp[i / 8]) << "count " << count << " at " << i;
    }
}

// The block is zero past its count, so the true count and 64 must give the same bytes. At
// magnitude 32767 the column sums can leave the signed 32-bit range, so the wrapping has to agree
// too.
TEST(Idct, EveryCountGivesTheBytesOfTheFullStepByStepTransform) {
    RandomBlocks blocks;
    for (const int magnitude : {15, 1023, 32767}) {
        for (int count = 1; count <= 64; ++count) {
            for (int trial = 0; trial < 40; ++trial) {
                const Block block = blocks.next(count, magnitude);
                const Samples expected = idctBySteps(block);
                ASSERT_EQ(idctOf(block, count), expected) << "count " << count;
                ASSERT_EQ(idctOf(block, 64), expected) << "count " << count;
                // What lies beyond the count is never looked at.
                Block junkBeyond = block;
                // p is at least 1, so each junk value is non-zero, with alternating signs: 5 at
                // position 5, -6 at position 6.
                for (int p = count; p < 64; ++p)
                    junkBeyond[zigZagOrder[p]] = static_cast<std::int16_t>(p % 2 != 0 ? p : -p);
                ASSERT_EQ(idctOf(junkBeyond, count), expected) << "count " << count;
            }
        }
    }
}

TEST(Idct, StaysWithinOneLevelOfTheExactTransform) {
    // Blocks as an encoder makes them: the forward transform of samples, quantised.
    std::mt19937 random(7);
    for (int trial = 0; trial < 2000; ++trial) {
        std::array<double, 64> samples;
        // Contrast changes with each trial and the quantiser step every third one, so nine trials
        // go through all the pairs.
        const int spread = std::array{8, 64, 255}[trial % 3];
        const int base = std::uniform_int_distribution(0, 255 - spread)(random);
        for (double& s : samples)
            s = std::uniform_int_distribution(base, base + spread)(random) - 128.0;
        const int step = std::array{1, 3, 16}[trial / 3 % 3];
        Block block;
        int count = 1;
        for (int p = 0; p < 64; ++p) {
            const int v = zigZagOrder[p] / 8;
            const int u = zigZagOrder[p] % 8;
            double sum = 0;
            for (int y = 0; y < 8; ++y)
                for (int x = 0; x < 8; ++x)
                    sum += samples[y * 8 + x] * std::cos((2 * x + 1) * u * std::numbers::pi / 16) *
                           std::cos((2 * y + 1) * v * std::numbers::pi / 16);
            sum *= (u == 0 ? std::numbers::sqrt2 / 2 : 1.0) *
                   (v == 0 ? std::numbers::sqrt2 / 2 : 1.0) / 4;
            // Quantises and dequantises at once by rounding to a multiple of `step`: 25 with a
            // step of 16 becomes 32. Both transforms get this same block, so the quantisation loss
            // is no part of the difference.
            block[zigZagOrder[p]] = static_cast<std::int16_t>(std::lround(sum / step) * step);
            // Ends as the last non-zero position plus one, or 1 for a block of zeros.
            if (block[zigZagOrder[p]] != 0)
                count = p + 1;
        }
        ASSERT_LE(largestDifference(idctOf(block, count), exactIdct(block)), 1) << trial;
    }
}

TEST(Idct4x4, EqualsTheFullTransformAndReadsOnlyTheCorner) {
    RandomBlocks blocks;
    std::mt19937 random(3);
    for (const int magnitude : {15, 1023, 32767}) {
        for (int trial = 0; trial < 2000; ++trial) {
            const Block full = blocks.next(64, magnitude);
            Block corner{};
            Block cornerAmidJunk;
            for (int i = 0; i < 64; ++i) {
                // Rows 0 to 3 and columns 0 to 3 are kept. One block has zeros elsewhere for the
                // full transform, the other has random values that must not affect the result.
                const bool inside = i / 8 < 4 && i % 8 < 4;
                corner[i] = inside ? full[i] : 0;
                cornerAmidJunk[i] = inside ? full[i] : static_cast<std::int16_t>(random());
            }
            const Samples expected = idctOf(corner, 64);
            ASSERT_EQ(idct4x4Of(cornerAmidJunk), expected) << trial;
            ASSERT_EQ(expected, idctBySteps(corner)) << trial;
        }
    }
}

} // namespace
} // namespace ocrin::jpeg
