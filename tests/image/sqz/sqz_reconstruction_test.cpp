#include "image/sqz/sqz_color.h"
#include "image/sqz/sqz_idwt.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace ocrin {
namespace {

using Values = std::vector<std::int16_t>;

Values inverseRow(Values row) {
    Values scratch(row.size());
    SQZ_idwt_row(row.data(), row.size(), scratch.data());
    return row;
}

TEST(SqzInverseTransform, RowInterleavesUpdatedLowsWithPredictedHighs) {
    const struct {
        Values coefficients; // low-pass half, then high-pass half
        Values samples;
    } cases[] = {
        // Even width: the last odd sample is its high-pass value plus its left neighbour.
        {{10, 20, 30, 40, 4, -2, 6, 1}, {8, 18, 19, 22, 29, 40, 38, 39}},
        // Odd width: the last sample is a low-pass one, updated from the last high-pass twice;
        // the prediction rounds up, negative halves included.
        {{5, -10, 0, 11, -3, -5, 3, -9, 2}, {7, -6, -10, -1, 1, -2, 13, 7, -4}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(inverseRow(c.coefficients), c.samples);
}

TEST(SqzInverseTransform, RowSumsWrapAroundSixteenBits) {
    // 17 of each half, so that vector lanes and the scalar tail both run. e = 32767 + 16384 and
    // o = -32768 + e, each modulo 2^16.
    Values row(34, -32768);
    std::fill(row.begin(), row.begin() + 17, std::int16_t{32767});
    const Values samples = inverseRow(row);
    for (std::size_t i = 0; i < samples.size(); ++i)
        EXPECT_EQ(samples[i], i % 2 == 0 ? -16385 : 16383) << i;
}

TEST(SqzInverseTransform, ColumnUpdatesEvenRowsThenPredictsOddOnes) {
    // Columns whose high-pass neighbours are 0 come out of the row step unchanged, in every
    // column of the pair, so each row shows the column's value 16 times.
    const struct {
        Values column;
        Values samples;
    } cases[] = {
        // Odd height: the last row is even and updated from the row above it twice.
        {{10, 4, 20, -6, 30, 3, -8, 0, 8}, {8, 18, 20, 19, 31, 14, -9, -1, 8}},
        // Even height: the last row is odd and predicted from the row above it twice.
        {{10, 4, 20, -6, 30, 3, -8, 5}, {8, 18, 20, 19, 31, 13, -10, -5}},
    };
    constexpr std::size_t width = 16;
    constexpr std::size_t pitch = 20; // rows need not be packed
    for (const auto& c : cases) {
        Values image(c.column.size() * pitch, 99);
        for (std::size_t y = 0; y < c.column.size(); ++y)
            for (std::size_t x = 0; x < width; ++x)
                image[y * pitch + x] = x < width / 2 ? c.column[y] : std::int16_t{0};
        Values scratch(width);
        SQZ_idwt_level(image.data(), width, c.column.size(), pitch, scratch.data());
        for (std::size_t y = 0; y < c.column.size(); ++y) {
            for (std::size_t x = 0; x < width; ++x)
                EXPECT_EQ(image[y * pitch + x], c.samples[y]) << "row " << y << ", column " << x;
            EXPECT_EQ(image[y * pitch + width], 99) << "row " << y;
        }
    }
}

/// Runs a colour process over one row of planes.
std::vector<std::uint8_t> colour(SQZ_color_mode_t mode, std::vector<Values> planes) {
    auto context = std::make_unique<SQZ_context_t>();
    context->descriptor.color_mode = mode;
    context->descriptor.width = planes[0].size();
    context->descriptor.height = 1;
    context->descriptor.num_planes = planes.size();
    for (std::size_t p = 0; p < planes.size(); ++p)
        context->planes[p].plane_coefficients = planes[p].data();
    std::vector<std::uint8_t> pixels(planes.size() * planes[0].size());
    SQZ_color_process(*context, pixels.data(), 0);
    return pixels;
}

/// Repeats each pixel so that vector lanes and the scalar tail both see it.
std::vector<Values> repeated(const std::vector<Values>& pixels, int times) {
    std::vector<Values> planes(pixels[0].size());
    for (int i = 0; i < times; ++i)
        for (const Values& pixel : pixels)
            for (std::size_t p = 0; p < pixel.size(); ++p)
                planes[p].push_back(pixel[p]);
    return planes;
}

TEST(SqzColour, ProcessesFollowTheirFormulas) {
    const struct {
        SQZ_color_mode_t mode;
        std::vector<Values> planes;         // per pixel
        std::vector<std::uint8_t> expected; // per pixel
    } cases[] = {
        // P + 128, clamped; 32767 + 128 wraps to a negative value first.
        {SQZ_grayscale, {{-128}, {127}, {300}, {-300}, {0}, {32767}}, {0, 255, 255, 0, 128, 0}},
        // t = 10 - floor(-5 / 2) = 13, G = 8, B = 13 - 1 = 12, R = 15.
        {SQZ_ycocg_r, {{10, 3, -5}, {0, 0, 0}}, {143, 136, 140, 128, 128, 128}},
        {SQZ_oklab,
         {{-2048, 0, 0}, {0, 0, 0}, {2047, 0, 0}, {0, 400, 0}},
         {0, 0, 0, 98, 98, 98, 255, 255, 255, 143, 73, 96}},
        {SQZ_logl1, {{0, 0, 0}, {-221, 0, 0}}, {113, 138, 128, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        constexpr int times = 7;
        const auto pixels = colour(c.mode, repeated(c.planes, times));
        std::vector<std::uint8_t> expected;
        for (int i = 0; i < times; ++i)
            expected.insert(expected.end(), c.expected.begin(), c.expected.end());
        EXPECT_EQ(pixels, expected) << "mode " << c.mode;
    }
}

TEST(SqzColour, OklabPairsAndSinglePixelsAgree) {
    // Pixels are converted two at a time in floating point where that is exact, and one at a
    // time in integers otherwise: a lone pixel at the end of a row takes the integer path.
    std::uint32_t state = 99;
    const auto random = [&](int range) {
        state = state * 1664525u + 1013904223u;
        return static_cast<std::int16_t>(static_cast<int>(state >> 8) % (2 * range + 1) - range);
    };
    for (int i = 0; i < 3000; ++i) {
        // Mostly the range of real pictures, then anything at all.
        const int range = i < 2000 ? 3000 : 32767;
        const std::int16_t l = random(range);
        const std::int16_t a = random(range);
        const std::int16_t b = random(range);
        const auto single = colour(SQZ_oklab, {{l}, {a}, {b}});
        const auto pair = colour(SQZ_oklab, {{l, l}, {a, a}, {b, b}});
        ASSERT_EQ(std::vector<std::uint8_t>(pair.begin(), pair.begin() + 3), single)
            << l << ", " << a << ", " << b;
        ASSERT_EQ(std::vector<std::uint8_t>(pair.begin() + 3, pair.end()), single);
    }
}

TEST(SqzColour, OverflowingLogl1SumsWrap) {
    // Blue: (38182 + 37906 + 37420) x 32767 passes 2^31 and wraps to a negative sum.
    EXPECT_EQ(colour(SQZ_logl1, {{32767 - 221}, {32767}, {32767}}),
              (std::vector<std::uint8_t>{0, 0, 0}));
}

TEST(SqzColour, LinearTableIsTheSrgbCurve) {
    const auto srgb = [](double x) {
        return x <= 0.0031308 ? 12.92 * x : 1.055 * std::pow(x, 1 / 2.4) - 0.055;
    };
    for (int i = 0; i < 512; ++i)
        EXPECT_EQ(SQZ_linear_to_sRGB[static_cast<std::size_t>(i)],
                  std::lround(255 * srgb(i / 511.0)))
            << i;
    EXPECT_EQ(SQZ_linear_to_srgb_byte(-5), 0);
    EXPECT_EQ(SQZ_linear_to_srgb_byte(65535), 255);
    // Linear 8191 is an eighth of white.
    EXPECT_EQ(SQZ_linear_to_srgb_byte(8191), 98);
}

} // namespace
} // namespace ocrin
