/*
 * Measures the vector exp and log against the C library over nearly the whole range of normal
 * floats, and checks that lanes with special values do not disturb each other.
 */
#include "core/simd.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>

namespace varno {
namespace {

// Neighbouring floats of one sign have neighbouring bit patterns, so the difference counts
// representable steps. Both arguments must have the same sign.
int ulpsApart(float a, float b) {
    return std::abs(std::bit_cast<int>(a) - std::bit_cast<int>(b));
}

TEST(Simd, ExpIsWithinOneUnitOfTheCLibrarys) {
    for (int i = -87'000; i <= 88'000; ++i) {
        const float x = static_cast<float>(i) / 1000;
        ASSERT_LE(ulpsApart(exp(Float4(x))[0], std::exp(x)), 1) << x;

        // This brings the arguments down to at most about 0.0215 in size, and isNearZero decides
        // which of them the short version may take.
        const float small = x / 4096;
        if (isNearZero(small)) {
            ASSERT_LE(ulpsApart(expNearZero(small)[0], std::exp(small)), 1) << small;
        }
    }
}

TEST(Simd, ExpHandlesTheExtremesLaneByLane) {
    constexpr float inf = std::numeric_limits<float>::infinity();
    const Float4 x(-inf, -0.0f, inf, std::numeric_limits<float>::quiet_NaN());
    const Float4 y = exp(x);
    EXPECT_EQ(y[0], 0);
    EXPECT_EQ(y[1], 1);
    EXPECT_GT(y[2], 1e38f);
    EXPECT_TRUE(std::isnan(y[3]));
    // One lane out of range is enough for a no, although lane 1 is zero.
    EXPECT_FALSE(isNearZero(x));
}

TEST(Simd, LogIsWithinTwoUnitsOfTheCLibrarys) {
    for (int i = -126 * 64; i <= 127 * 64; ++i) {
        // The low six bits choose the mantissa and i / 64 the exponent: i = 65 gives (1 + 1 /
        // 64.5) * 2, about 2.03.
        const float x = std::ldexp(1.0f + static_cast<float>(i & 63) / 64.5f, i / 64);
        ASSERT_LE(ulpsApart(log(Float4(x))[0], std::log(x)), 2) << x;
    }
    for (const float x : {0.001f, 0.7071f, 0.7072f, 1.0f, 1.0001f, 0.9999f})
        EXPECT_LE(ulpsApart(log(Float4(x))[0], std::log(x)), 2) << x;
}

} // namespace
} // namespace varno
