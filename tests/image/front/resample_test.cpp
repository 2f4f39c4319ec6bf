/*
 * Checks the resampling kernels as plain functions first, and then as resizePixels applies them.
 * The kernel tests compare values, symmetry and reach with figures worked out by hand. The resize
 * tests recover a kernel's weights from the response to a single bright sample, compare the
 * built-in filters with stbir_resize byte for byte, and pass arguments that must be refused.
 */
#include "image/image_resize.h"
#include "image/resample_kernels.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

namespace ocrin {
namespace {

TEST(ResampleKernels, ValuesAtTheirLandmarks) {
    // The zero entries matter because the Lanczos formula is 0 / 0 there and the kernel has to
    // return the limit, 1. Other points test both sides of a change of piece: filterMK2013 is 0.75
    // - x² near the centre, so 0.25 gives 0.6875, and (1.5 - x)² / 2 further out, so 1 gives
    // 0.125.
    const struct {
        ResampleKernel* kernel;
        float x, expected;
    } cases[] = {
        {filterLanczos2, 0, 1},
        {filterLanczos2_5, 0, 1},
        {filterLanczos3, 0, 1},
        {filterLanczos4, 0, 1},
        {filterLanczos2, 2, 0},
        {filterLanczos2_5, 2.5f, 0},
        {filterLanczos3, 3, 0},
        {filterLanczos4, 4, 0},
        {filterLanczos3, 0.5f, 0.607927f},  // 3 sin(π/2) sin(π/6) / (π/2)²
        {filterLanczos2, 1.5f, -0.063684f}, // 2 sin(3π/2) sin(3π/4) / (3π/2)²
        {filterMK2013, 0, 0.75f},
        {filterMK2013, 0.25f, 0.6875f},
        {filterMK2013, 1, 0.125f},
        {filterMK2013, 1.5f, 0}, // a boundary belongs to the outer piece
        {filterMKS2013, 0, 1.0625f},
        {filterMKS2013, 0.25f, 0.953125f},
        {filterMKS2013, 1, 0},
        {filterMKS2013, 1.5f, -0.125f},
        {filterMKS2013, 2, -0.03125f},
        {filterMKS2013, 2.5f, 0},
        {filterMKS2013HS, 0, 1.01875f},
        {filterMKS2013HS, 1, 0.0175f},
        {filterMKS2013HS, 2, -0.026875f},
        {filterMKS2021, 0, 1.0017362f},
        {filterMKS2021, 1, 0},
        {filterMKS2021, 1.5f, -0.1006944f},
        {filterMKS2021, 2, 0},
        {filterMKS2021, 3, 0},
        {filterMKS2021, 4, -1.0f / 1152},
        {filterMKS2021, 4.5f, 0},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(c.kernel(c.x, 1, nullptr), c.expected, 1e-6f) << c.x;
        // Exact equality shows that the kernels are even in x and ignore the scale in the second
        // argument.
        EXPECT_EQ(c.kernel(-c.x, 0.25f, nullptr), c.kernel(c.x, 1, nullptr)) << c.x;
    }
    EXPECT_EQ(filterMKS2013HS(0, 1, nullptr), 1.01875f);
}

TEST(ResampleKernels, SupportsAreWholeNumbersBeyondTheKernels) {
    // A support is rounded up to a whole number and does not depend on the scale: 2.5 gives 3 at
    // both scales. For filterMK2013 it is wider than rounding needs, 3 for an extent of 1.5.
    const struct {
        ResampleKernel* kernel;
        ResampleSupport* support;
        float extent, expected;
    } kernels[] = {
        {filterLanczos2, supportTwo, 2, 2},     {filterLanczos2_5, supportThree, 2.5f, 3},
        {filterLanczos3, supportThree, 3, 3},   {filterLanczos4, supportFour, 4, 4},
        {filterMK2013, supportThree, 1.5f, 3},  {filterMKS2013HS, supportThree, 2.5f, 3},
        {filterMKS2013, supportThree, 2.5f, 3}, {filterMKS2021, supportFive, 4.5f, 5},
    };
    for (const auto& k : kernels) {
        EXPECT_EQ(k.support(0.5f, nullptr), k.expected);
        EXPECT_EQ(k.support(3, nullptr), k.expected);
        // The kernel must be exactly 0 from the extent itself onwards, where a Lanczos formula in
        // floats could leave a tiny remainder. Steps of 0.125 are exact in binary, so x meets the
        // extent and the end without drift.
        for (float x = k.extent; x <= k.expected + 1; x += 0.125f)
            EXPECT_EQ(k.kernel(x, 1, nullptr), 0) << x;
    }
}

/// A row of nine floats resampled to the same size: every output takes the kernel at whole
/// distances. The rows beyond the edges repeat the row, so the vertical pass changes nothing.
std::array<float, 9> impulseResponse(ResampleFilter filter) {
    std::array<float, 9> input{};
    std::array<float, 9> output{};
    // With the one in the middle, output i holds the kernel at distance |i - 4|. Nine samples are
    // just enough for mks2021, whose outermost weights lie at distance 4. Clamping at the sides
    // only adds more zeros.
    input[4] = 1;
    EXPECT_TRUE(resizePixels(input.data(), 9, 1, 0, output.data(), 9, 1, 0, STBIR_1CHANNEL,
                             STBIR_TYPE_FLOAT, STBIR_EDGE_CLAMP, filter));
    return output;
}

TEST(ImageResize, TheNumberedFiltersAreTheLibrarysKernels) {
    // The weights of each row add up to 1, for example 1.01875 + 2 x 0.0175 - 2 x 0.026875, so
    // scaling them to a sum of 1 would not alter them.
    const struct {
        ResampleFilter filter;
        std::array<float, 9> expected;
    } cases[] = {
        {ResampleFilter::mks2013HS,
         {0, 0, -0.026875f, 0.0175f, 1.01875f, 0.0175f, -0.026875f, 0, 0}},
        {ResampleFilter::mks2021, {-1.0f / 1152, 0, 0, 0, 1.0017362f, 0, 0, 0, -1.0f / 1152}},
        {ResampleFilter::mk2013, {0, 0, 0, 0.125f, 0.75f, 0.125f, 0, 0, 0}},
        {ResampleFilter::point, {0, 0, 0, 0, 1, 0, 0, 0, 0}},
        {ResampleFilter::defaultFilter, {0, 0, 0, 0, 1, 0, 0, 0, 0}}, // scale 1: point sampling
    };
    for (const auto& c : cases) {
        const std::array<float, 9> output = impulseResponse(c.filter);
        for (int i = 0; i < 9; ++i)
            EXPECT_NEAR(output[i], c.expected[i], 1e-6f)
                << static_cast<int>(c.filter) << " at " << i;
    }
}

TEST(ImageResize, BuiltInFiltersMatchTheResizersOwnEntry) {
    std::vector<unsigned char> input(7 * 5 * 4);
    // 37 is odd, so the 140 bytes are all different modulo 256 and a misplaced sample shows.
    for (std::size_t i = 0; i < input.size(); ++i)
        input[i] = static_cast<unsigned char>(i * 37);
    const struct {
        ResampleFilter ours;
        stbir_filter theirs;
    } cases[] = {
        {ResampleFilter::defaultFilter, STBIR_FILTER_DEFAULT},
        {ResampleFilter::box, STBIR_FILTER_BOX},
        {ResampleFilter::mitchell, STBIR_FILTER_MITCHELL},
        {ResampleFilter::point, STBIR_FILTER_POINT_SAMPLE},
    };
    for (const auto& c : cases) {
        // From 7 columns, 3 shrinks and 13 enlarges, which matters for defaultFilter since its
        // choice depends on the scale. Both calls must report success first, or two untouched
        // buffers would compare equal.
        for (const int outputWidth : {3, 13}) {
            std::vector<unsigned char> ours(std::size_t(outputWidth) * 4 * 4);
            std::vector<unsigned char> theirs(ours.size());
            ASSERT_TRUE(resizePixels(input.data(), 7, 5, 0, ours.data(), outputWidth, 4, 0,
                                     STBIR_RGBA, STBIR_TYPE_UINT8, STBIR_EDGE_CLAMP, c.ours));
            ASSERT_NE(stbir_resize(input.data(), 7, 5, 0, theirs.data(), outputWidth, 4, 0,
                                   STBIR_RGBA, STBIR_TYPE_UINT8, STBIR_EDGE_CLAMP, c.theirs),
                      nullptr);
            EXPECT_EQ(ours, theirs) << static_cast<int>(c.ours) << " to " << outputWidth;
        }
    }
}

TEST(ImageResize, RefusesWhatItCannotDo) {
    float pixel = 1;
    float out[4] = {};
    EXPECT_FALSE(resizePixels(&pixel, 1, 1, 0, out, 2, 2, 0, STBIR_1CHANNEL, STBIR_TYPE_FLOAT,
                              STBIR_EDGE_CLAMP, ResampleFilter(15)));
    EXPECT_FALSE(resizePixels(&pixel, 1, 1, 0, out, 2, 2, 0, STBIR_1CHANNEL, STBIR_TYPE_FLOAT,
                              STBIR_EDGE_CLAMP, ResampleFilter(-1)));
    // The filter is a valid one from here on, so the refusals must come from the zero width and
    // the null output.
    EXPECT_FALSE(resizePixels(&pixel, 0, 1, 0, out, 2, 2, 0, STBIR_1CHANNEL, STBIR_TYPE_FLOAT,
                              STBIR_EDGE_CLAMP, ResampleFilter::mks2013HS));
    EXPECT_FALSE(resizePixels(&pixel, 1, 1, 0, nullptr, 2, 2, 0, STBIR_1CHANNEL, STBIR_TYPE_FLOAT,
                              STBIR_EDGE_CLAMP, ResampleFilter::mks2013HS));
}

} // namespace
} // namespace ocrin
