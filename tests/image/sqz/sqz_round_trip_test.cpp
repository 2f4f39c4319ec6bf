/*
 * Encodes synthetic pictures and decodes them again to check that the two directions agree. Pixels
 * from texturedPicture go through encodeSqz, whose empty result stands for a refusal, and
 * decodeSqz turns the stream back into pixels for comparison. The tests cover exact recovery,
 * bounded colour error, streams cut short and refused input.
 */
#include "assets/sqz/sqz_encoder.h"
#include "image/sqz/sqz_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace ocrin {
namespace {

using test::decodeSqz;
using test::texturedPicture;

struct Shape {
    int width, height, levels;
};

// Odd and even sides, the fewest and the most levels a size allows.
constexpr Shape shapes[] = {{8, 8, 1},   {37, 29, 2},  {64, 48, 3},
                            {33, 70, 3}, {257, 40, 3}, {128, 128, 5}};
constexpr SQZ_scan_order_t scanOrders[] = {SQZ_raster, SQZ_snake, SQZ_morton, SQZ_hilbert};

TEST(SqzRoundTrip, GrayscaleAndYCoCgStreamsAreLossless) {
    // Six shapes, four scans, two modes and both subsampling settings make 96 streams.
    for (const Shape& shape : shapes)
        for (const SQZ_scan_order_t scan : scanOrders)
            for (const SQZ_color_mode_t mode : {SQZ_grayscale, SQZ_ycocg_r})
                for (const bool subsampling : {false, true}) {
                    const int channels = mode == SQZ_grayscale ? 1 : 3;
                    const auto pixels = texturedPicture(shape.width, shape.height, channels);
                    const auto stream = encodeSqz(pixels, shape.width, shape.height, channels,
                                                  {mode, shape.levels, scan, subsampling});
                    // ASSERT leaves the test here, so an empty stream never reaches decodeSqz.
                    ASSERT_FALSE(stream.empty()) << shape.width << " x " << shape.height;
                    const auto decoded = decodeSqz(stream);
                    ASSERT_EQ(decoded.result, SQZ_ok);
                    EXPECT_EQ(decoded.pixels, pixels)
                        << shape.width << " x " << shape.height << ", scan " << scan << ", mode "
                        << mode << ", subsampling " << subsampling;
                }
}

TEST(SqzRoundTrip, OklabAndLogl1StreamsLoseOnlyInTheColourConversion) {
    const struct {
        SQZ_color_mode_t mode;
        int maxError;
    } cases[] = {{SQZ_oklab, 1}, {SQZ_logl1, 1}};
    for (const auto& c : cases)
        for (const SQZ_scan_order_t scan : scanOrders) {
            const auto pixels = texturedPicture(64, 48, 3);
            const auto stream = encodeSqz(pixels, 64, 48, 3, {c.mode, 3, scan, true});
            ASSERT_FALSE(stream.empty());
            const auto decoded = decodeSqz(stream);
            ASSERT_EQ(decoded.result, SQZ_ok);
            EXPECT_LE(test::maxError(decoded.pixels, pixels), c.maxError) << c.mode;
            // Errors are whole numbers of at most 1 when the check above holds, so a mean below
            // 0.5 says that fewer than half of the samples differ.
            EXPECT_LT(test::meanError(decoded.pixels, pixels), 0.5) << c.mode;
        }
}

TEST(SqzRoundTrip, CutStreamsDecodeWholeAndCloserAsBytesArrive) {
    const struct {
        SQZ_color_mode_t mode;
        int channels;
        int finalError; // of the whole stream, at most
    } cases[] = {{SQZ_grayscale, 1, 0}, {SQZ_ycocg_r, 3, 0}, {SQZ_oklab, 3, 1}, {SQZ_logl1, 3, 1}};
    for (const auto& c : cases) {
        const auto pixels = texturedPicture(96, 64, c.channels, 7);
        const auto stream = encodeSqz(pixels, 96, 64, c.channels, {c.mode, 4, SQZ_snake, true});
        ASSERT_FALSE(stream.empty());
        // Larger than the greatest possible mean error, 255, so the first cut always passes the
        // comparison.
        double previous = 1e9;
        for (const std::size_t divisor : {64, 32, 16, 8, 4, 2, 1}) {
            // Divisors fall, so the requested lengths grow. The header takes 48 bits, or 6 bytes,
            // and the floor of 7 leaves at least one byte after it. Two cuts held at that floor
            // would tie and fail the strict comparison below.
            const auto cut = cutSqz(stream, std::max<std::size_t>(7, stream.size() / divisor));
            const auto decoded = decodeSqz(cut);
            ASSERT_EQ(decoded.result, SQZ_ok) << c.mode << ", " << cut.size() << " bytes";
            // A cut stream must still give a picture of full size; meanError also indexes both
            // buffers by the length of the first.
            ASSERT_EQ(decoded.pixels.size(), pixels.size());
            const double error = test::meanError(decoded.pixels, pixels);
            EXPECT_LT(error, previous) << c.mode << ", " << cut.size() << " bytes";
            previous = error;
        }
        EXPECT_LE(test::maxError(decodeSqz(stream).pixels, pixels), c.finalError) << c.mode;
    }
}

TEST(SqzRoundTrip, EncoderRefusesWhatTheFormatCannotHold) {
    const auto grey = texturedPicture(64, 64, 1);
    const auto colour = texturedPicture(64, 64, 3);
    const struct {
        const char* what;
        // Only a view: grey and colour are declared before the table so that they outlive it.
        std::span<const std::uint8_t> pixels;
        int width, height, channels;
        // For the level limit, 64 halved five times leaves 2, while the 128 x 128 entry in shapes
        // still has 4 after its five. The last row asks for 64 x 65 = 4160 samples from a span of
        // 4096.
        SqzEncodeOptions options;
    } cases[] = {
        {"too narrow", grey, 7, 8, 1, {SQZ_grayscale, 1, SQZ_raster, false}},
        {"too many levels", grey, 64, 64, 1, {SQZ_grayscale, 5, SQZ_raster, false}},
        {"no levels", grey, 64, 64, 1, {SQZ_grayscale, 0, SQZ_raster, false}},
        {"grey pixels for colour", grey, 64, 64, 1, {SQZ_ycocg_r, 3, SQZ_raster, false}},
        {"colour pixels for grey", colour, 64, 64, 3, {SQZ_grayscale, 3, SQZ_raster, false}},
        {"too few pixels", grey, 64, 65, 1, {SQZ_grayscale, 3, SQZ_raster, false}},
    };
    for (const auto& c : cases)
        EXPECT_TRUE(encodeSqz(c.pixels, c.width, c.height, c.channels, c.options).empty())
            << c.what;
}

} // namespace
} // namespace ocrin
