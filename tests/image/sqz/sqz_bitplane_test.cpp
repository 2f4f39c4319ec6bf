#include "image/sqz/sqz_bitplane.h"
#include "image/sqz/sqz_test_support.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>

namespace ocrin {
namespace {

using test::bits;

/// A 4 x 4 band in raster order over its own coefficients, and a reader over hand-made bits.
class TinyBand : public ::testing::Test {
protected:
    /// Starts the band after `skipped` bits of the text.
    void start(std::string_view text, int skipped = 0) {
        stream = bits(text);
        SQZ_bit_buffer_init(reader, stream.data(), stream.size());
        reader.bit_index = skipped;
        context->descriptor.num_planes = 1;
        context->descriptor.width = context->descriptor.height = 4;
        band().band_coefficients = words.data();
        band().width = band().height = band().stride = 4;
        SQZ_scan_context_t scan{};
        scan.scan_order = SQZ_raster;
        ASSERT_EQ(SQZ_scan_init(scan, band()), 0);
        ASSERT_EQ(SQZ_decode_init_subband(band(), scan, reader), 0);
    }

    void TearDown() override { SQZ_common_free_context(*context); }

    SQZ_dwt_subband_t& band() { return context->planes[0].bands[0][0]; }

    std::array<std::int16_t, 16> words{};
    std::vector<std::uint8_t> stream;
    SQZ_bit_buffer_t reader;
    std::unique_ptr<SQZ_context_t> context = std::make_unique<SQZ_context_t>();
};

TEST_F(TinyBand, StartListsEveryPositionAndReadsTheTopPlane) {
    start("0110");
    EXPECT_EQ(band().max_bitplane, 6);
    EXPECT_EQ(band().bitplane, 6);
    EXPECT_EQ(band().insignificant.length, 16u);
    EXPECT_EQ(band().pool_used, 16u);
    std::string order;
    for (std::uint64_t i = 0; i < band().insignificant.length; ++i) {
        const SQZ_list_node_t node = band().insignificant.nodes[i];
        order += std::to_string(node.y * 4 + node.x) + " ";
    }
    EXPECT_EQ(order, "0 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 ");
}

TEST_F(TinyBand, ATopPlaneCutByTheEndReadsNothingMore) {
    start("");
    EXPECT_EQ(band().max_bitplane, -1);
    EXPECT_EQ(SQZ_decode_bitplane(band(), reader), 0);
    SQZ_decode_round_coefficients(*context);
    EXPECT_EQ(words, (std::array<std::int16_t, 16>{}));
}

TEST_F(TinyBand, ATopPlaneOfZeroIsCompleteAtOnce) {
    start("0000 1111");
    EXPECT_EQ(SQZ_decode_bitplane(band(), reader), 1);
    EXPECT_EQ(band().bitplane, 0);
    EXPECT_EQ(band().significant.length, 0u);
    EXPECT_EQ(reader.bit_index, 4); // no pass bits were read
}

TEST_F(TinyBand, RunCodesNameTheNodeAfterTheSkippedOnes) {
    // Top plane 1, a sign, a run code; what follows runs out of data without naming another.
    const struct {
        const char* bits;
        int named;
    } cases[] = {
        {"0001 0 1 00", 0},
        {"0001 0 011", 2},
        {"0001 0 00001 000000", 3},
    };
    for (const auto& c : cases) {
        words = {};
        SQZ_common_free_context(*context);
        start(c.bits);
        EXPECT_EQ(SQZ_decode_sorting_pass(band(), reader), 0) << c.bits;
        std::array<std::int16_t, 16> expected{};
        expected[static_cast<std::size_t>(c.named)] = 2; // bit plane 1, positive
        EXPECT_EQ(words, expected) << c.bits;
        EXPECT_EQ(band().insignificant.length, 15u) << c.bits;
    }
}

TEST_F(TinyBand, PlanesNameSignificantPositionsThenRefineTheEarlierOnes) {
    // Plane 3: position 2 negative after skipping two, position 3 positive, then a run of 13 past
    // the 12 left. Plane 2: position 0, a run of 14 past the 13 left, then refinement bits 1 and 0
    // for positions 2 and 3. Two bits of padding.
    start("0011  1 011  0 1  0 0100011   0 1  0 0101001  1 0  00");
    EXPECT_EQ(SQZ_decode_bitplane(band(), reader), 1);
    EXPECT_EQ(band().bitplane, 2);
    EXPECT_EQ(SQZ_decode_bitplane(band(), reader), 1);
    EXPECT_EQ(band().bitplane, 1);
    EXPECT_EQ(words, (std::array<std::int16_t, 16>{4, 0, 13, 8}));
    EXPECT_EQ(band().significant.length, 3u);
    EXPECT_EQ(band().insignificant.length, 13u);
    EXPECT_EQ(band().insignificant.nodes[0].x, 1); // positions 0, 2 and 3 have left
    EXPECT_EQ(band().insignificant.nodes[1].x, 0);

    context->coefficient_buffer = words.data();
    SQZ_decode_signs(*context);
    context->coefficient_buffer = nullptr;
    EXPECT_EQ(words, (std::array<std::int16_t, 16>{2, 0, -6, 4}));
}

TEST_F(TinyBand, DataEndingInAPassKeepsWhatArrived) {
    // The first byte of the stream above: position 2 is named as the data ends.
    start("0011  1 011");
    EXPECT_EQ(SQZ_decode_bitplane(band(), reader), 0);
    EXPECT_EQ(band().bitplane, 3);
    EXPECT_EQ(words, (std::array<std::int16_t, 16>{0, 0, 9}));
    // The last bit of the data is a sign: the position at the cursor takes it.
    words = {};
    SQZ_common_free_context(*context);
    start("1  0011  1 1  0", 1);
    EXPECT_EQ(SQZ_decode_bitplane(band(), reader), 0);
    EXPECT_EQ(words, (std::array<std::int16_t, 16>{9, 8}));
}

TEST_F(TinyBand, RoundingFillsTheBitsBelowTheFirstUnknownPlane) {
    // Plane 4 names positions 0 and 1 and runs 15 past the rest; plane 3 names none and refines
    // them with 1 and 0.
    const char* planes43 = "0100  0 1  0 1  0 0101011   0 0101011";
    const struct {
        const char* tail;
        std::array<std::int16_t, 2> expected;
    } cases[] = {
        // Cut before plane 3's refinement: bits 1 and 2 are filled in.
        {"", {11, 11}},
        // Plane 3 complete, then plane 2 runs out: only bit 1.
        {"1 0  000000", {13, 9}},
    };
    for (const auto& c : cases) {
        words = {};
        SQZ_common_free_context(*context);
        start(std::string(planes43) + c.tail);
        while (SQZ_decode_bitplane(band(), reader) != 0) {
        }
        SQZ_decode_round_coefficients(*context);
        EXPECT_EQ(SQZ_signed_coefficient(words[0]), c.expected[0]) << c.tail;
        EXPECT_EQ(SQZ_signed_coefficient(words[1]), c.expected[1]) << c.tail;
    }
}

TEST_F(TinyBand, ARunCodeBeyondAnyCountSaturates) {
    // A sign and a run code of 2^64 + 3: 62 zero digits and two ones after the leading one. The
    // run reaches past the list, however many bits it has, so nothing becomes significant.
    std::string text = "0001 0 ";
    for (int i = 0; i < 62; ++i)
        text += "00";
    text += "01 01 1";
    text += " 0000000";
    start(text);
    EXPECT_EQ(SQZ_decode_sorting_pass(band(), reader), 1);
    EXPECT_EQ(band().insignificant.length, 16u);
    EXPECT_EQ(words, (std::array<std::int16_t, 16>{}));
}

TEST(SqzCoefficientWords, SignBitNegatesTheMagnitude) {
    const struct {
        std::uint16_t word;
        std::int16_t value;
    } cases[] = {
        {0x0007, -3},
        {0x0006, 3},
        {0x0000, 0},
        {0x0001, 0},
        {0x7FFE, 16383},
        // A magnitude bit 14 turns into the word's sign: such values wrap.
        {0x8000, -16384},
        {0xFFFF, 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SQZ_signed_coefficient(static_cast<std::int16_t>(c.word)), c.value) << c.word;
}

} // namespace
} // namespace ocrin
