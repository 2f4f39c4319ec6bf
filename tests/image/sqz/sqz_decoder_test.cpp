/*
 * Checks the decoder from header bytes through band layout to finished pixels and result codes.
 * Hand-built streams join header(), whose width, height and level count are given less one, to
 * payload bits from bits(). Tests of sizes and arguments call SQZ_decode directly, while those
 * that need pixels or just a result go through decodeSqz. The band layout is read from a context
 * set up without a stream.
 */
#include "image/sqz/sqz_context.h"
#include "image/sqz/sqz_decoder.h"
#include "image/sqz/sqz_test_support.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace ocrin {
namespace {

using test::bits;
using test::concatenate;
using test::decodeSqz;
using test::header;

// Sizes are stored less one, high byte first: 0x04E3 is 1251, so the width is 1252. In 0xB3 the
// bits 10, 110, 01 and 1 hold the mode, the level count less one, the scan order and the
// subsampling. The final 0x00 is payload, since a header with nothing after it is a bad stream.
TEST(SqzHeader, TheDiffuseAssetsHeaderReads) {
    const std::vector<std::uint8_t> stream = {0xA5, 0x04, 0xE3, 0x03, 0xCD, 0xB3, 0x00};
    SQZ_image_descriptor_t d;
    std::uint64_t size = 0;
    EXPECT_EQ(SQZ_decode(stream.data(), nullptr, 0, stream.size(), &size, &d),
              SQZ_destination_too_small);
    EXPECT_EQ(d.color_mode, SQZ_oklab);
    EXPECT_EQ(d.width, 1252u);
    EXPECT_EQ(d.height, 974u);
    EXPECT_EQ(d.dwt_levels, 7u);
    EXPECT_EQ(d.scan_order, SQZ_snake);
    EXPECT_EQ(d.subsampling, 1);
    EXPECT_EQ(d.num_planes, 3u);
    EXPECT_EQ(size, 3'658'344u);
}

// Level 0 is the smallest image and level 6 the full one. Rounding up shows at odd sizes: 313
// gives 157, not 156.
TEST(SqzHeader, LevelImagesHalveRoundingUp) {
    const std::uint64_t widths[] = {20, 40, 79, 157, 313, 626, 1252};
    const std::uint64_t heights[] = {16, 31, 61, 122, 244, 487, 974};
    for (std::uint64_t level = 0; level < 7; ++level) {
        EXPECT_EQ(SQZ_level_size(1252, 7, level), widths[level]);
        EXPECT_EQ(SQZ_level_size(974, 7, level), heights[level]);
    }
}

TEST(SqzHeader, BandsLieInTheirLevelImage) {
    auto context = std::make_unique<SQZ_context_t>();
    context->descriptor = {SQZ_ycocg_r, SQZ_raster, 20, 16, 2, 3, 1};
    ASSERT_EQ(SQZ_common_init_context(*context), 0);
    // Level 1 is 20 x 16 with rows 20 apart; level 0 is 10 x 8 in the even rows, 40 apart.
    const struct {
        int plane, level, band;
        std::ptrdiff_t offset;
        std::uint64_t width, height, stride;
        int startRound;
    } cases[] = {
        {0, 0, 0, 0, 5, 4, 80, 0},   {0, 0, 1, 5, 5, 4, 80, 1},   {0, 0, 2, 40, 5, 4, 80, 1},
        {0, 0, 3, 45, 5, 4, 80, 2},  {0, 1, 1, 10, 10, 8, 40, 2}, {0, 1, 2, 20, 10, 8, 40, 2},
        {0, 1, 3, 30, 10, 8, 40, 3}, {1, 0, 0, 0, 5, 4, 80, 2},   {2, 0, 3, 45, 5, 4, 80, 4},
        {2, 1, 1, 10, 10, 8, 40, 4}, {1, 1, 3, 30, 10, 8, 40, 5},
    };
    // A level's image holds the next smaller one in the left half of its even rows, band 1 to the
    // right of that, and bands 2 and 3 in the odd rows; at level 1 they start at 10, 20 and 30.
    // With subsampling, planes 1 and 2 start two rounds later: band 3 of level 1 has round 3 in
    // plane 0 but 5 in plane 1.
    for (const auto& c : cases) {
        const SQZ_plane_t& plane = context->planes[c.plane];
        const SQZ_dwt_subband_t& band = plane.bands[c.level][c.band];
        EXPECT_EQ(plane.plane_coefficients, context->coefficient_buffer + c.plane * 320);
        EXPECT_EQ(band.band_coefficients - plane.plane_coefficients, c.offset);
        EXPECT_EQ(band.width, c.width);
        EXPECT_EQ(band.height, c.height);
        EXPECT_EQ(band.stride, c.stride);
        EXPECT_EQ(band.start_round, c.startRound)
            << "plane " << c.plane << ", level " << c.level << ", band " << c.band;
    }
    SQZ_common_free_context(*context);
}

TEST(SqzDecode, AHandMadeStreamDecodes) {
    // 8 x 8 grey, one level, raster. Round 0: LL has top plane 1 and names its position 0,
    // then runs 16 past the other 15. Round 1: HL the same, LH top plane 0. Round 2: HH the
    // same as LL. Four bits of padding.
    const auto payload = bits("0001 0 1 0 000000001  0001 0 1 0 000000001  0000 "
                              "0001 0 1 0 000000001  0000");
    const auto decoded = decodeSqz(concatenate(header(7, 7, 0, 0, 0, 0), payload));
    ASSERT_EQ(decoded.result, SQZ_ok);
    // Coefficients 1 at rows 0 and 1 of columns 0 and 4. Column 4 becomes 0, 1; row 0 of 1, 0,
    // 0, 0 | 0, 0, 0, 0 becomes 1, 1; row 1 of 0, 0, 0, 0 | 1, 0, 0, 0 becomes -1, 1.
    std::vector<std::uint8_t> expected(64, 128);
    // A zero sample comes out as 128, so 1 and -1 show as 129 and 127. Index 8 is the start of the
    // second row.
    expected[0] = expected[1] = 129;
    expected[8] = 127;
    expected[9] = 129;
    EXPECT_EQ(decoded.pixels, expected);
}

TEST(SqzDecode, ASizeQueryAndMissingArguments) {
    const auto stream = concatenate(header(7, 7, 1, 0, 0, 0), bits("0000 0000"));
    std::uint64_t size = 0;
    std::uint8_t pixel = 0;
    EXPECT_EQ(SQZ_decode(stream.data(), nullptr, 0, stream.size(), &size, nullptr),
              SQZ_destination_too_small);
    EXPECT_EQ(size, 8u * 8u * 3u);
    // A null destination asks for the size only while the capacity passed in is 0; claiming even
    // one byte without a buffer is an error.
    size = 1;
    EXPECT_EQ(SQZ_decode(stream.data(), nullptr, 0, stream.size(), &size, nullptr), SQZ_bad_stream);
    EXPECT_EQ(SQZ_decode(stream.data(), &pixel, 0, stream.size(), &size, nullptr),
              SQZ_destination_too_small);
    EXPECT_EQ(size, 192u);
    EXPECT_EQ(SQZ_decode(nullptr, &pixel, 0, stream.size(), &size, nullptr), SQZ_bad_stream);
    EXPECT_EQ(SQZ_decode(stream.data(), &pixel, 0, stream.size(), nullptr, nullptr),
              SQZ_bad_stream);
}

// The level limit does not follow from the lowest band alone: six levels take 200 down to 4 and
// are refused, yet 8 x 8 with one level, also down to 4, decodes in AHandMadeStreamDecodes.
TEST(SqzDecode, HostileHeadersAreRefused) {
    const std::vector<std::uint8_t> payload = {0x00};
    const struct {
        const char* what;
        std::vector<std::uint8_t> stream;
        int result;
    } cases[] = {
        {"empty", {}, SQZ_bad_stream},
        {"wrong magic", {0xA4, 0x00, 0x07, 0x00, 0x07, 0x00, 0x00}, SQZ_bad_stream},
        {"a cut header", {0xA5, 0x00, 0x07}, SQZ_bad_stream},
        {"no byte after the header", header(7, 7, 0, 0, 0, 0), SQZ_bad_stream},
        {"width 7", concatenate(header(6, 7, 0, 0, 0, 0), payload), SQZ_unsupported},
        {"height 65536", concatenate(header(7, 0xFFFF, 0, 0, 0, 0), payload), SQZ_unsupported},
        {"8 levels at 200 x 200", concatenate(header(199, 199, 0, 7, 0, 0), payload),
         SQZ_unsupported},
        {"6 levels at 200 x 200", concatenate(header(199, 199, 0, 5, 0, 0), payload),
         SQZ_unsupported},
        {"5 levels at 200 x 200", concatenate(header(199, 199, 0, 4, 0, 0), payload), SQZ_ok},
        {"2 levels at 8 x 8", concatenate(header(7, 7, 0, 1, 0, 0), payload), SQZ_unsupported},
    };
    for (const auto& c : cases)
        EXPECT_EQ(decodeSqz(c.stream).result, c.result) << c.what;
}

// 65535 x 65535 is 4,294,836,225, which just fits 32 unsigned bits; the factor of three channels
// is what needs 64. The size query gets there without a buffer of that size.
TEST(SqzDecode, SizesOfTheLargestHeaderDoNotOverflow) {
    const auto stream = concatenate(header(0xFFFE, 0xFFFE, 1, 0, 0, 0), bits("0000"));
    std::uint64_t size = 0;
    EXPECT_EQ(SQZ_decode(stream.data(), nullptr, 0, stream.size(), &size, nullptr),
              SQZ_destination_too_small);
    EXPECT_EQ(size, 12'884'508'675u); // 65535 x 65535 x 3
}

// Data that ends early is no error: coefficients not yet named stay zero, which gives 128 in all
// three channels.
TEST(SqzDecode, APayloadThatNamesNothingGivesOneColour) {
    // The top plane of the first band, then a sign and a run code that the data cuts.
    const auto decoded = decodeSqz(concatenate(header(15, 15, 1, 1, 1, 1), bits("0011 0000")));
    ASSERT_EQ(decoded.result, SQZ_ok);
    EXPECT_EQ(decoded.pixels, std::vector<std::uint8_t>(16 * 16 * 3, 128));
}

} // namespace
} // namespace ocrin
