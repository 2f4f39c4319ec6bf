/*
 * Checks how coefficient data is decoded, bit by bit, in sequential and progressive scans of small
 * grey images. Most images are a single row of blocks, written with BlockWriter and wrapped by
 * greyScan or by progressiveGrey and scanOf. test::decodeBytes decodes the stream, and blockOf
 * cuts the samples of one block out of the lines. A block with only a DC value comes out flat, so
 * expected samples can be worked out by hand. Broken data and bad scan parameters are checked by
 * their status.
 */
#include "decode_helpers.h"
#include "jpeg_builder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

// Entropy-coded data of sequential and progressive scans, hand-made with tables whose codes are
// the symbols themselves: 4-bit DC categories and 8-bit AC symbols.

namespace {

using ocrin::jpeg::Status;
using test::BlockWriter;
using test::JpegBuilder;

/// The samples of block `index` of a grey image whose blocks lie side by side in one row.
std::vector<std::uint8_t> blockOf(const test::DecodeOutcome& outcome, int index) {
    std::vector<std::uint8_t> samples;
    for (int y = 0; y < 8; ++y) {
        // Grey output has one byte per pixel, so the width is also the distance between lines. The
        // decode must have succeeded and index must be below width / 8, or the iterators leave the
        // buffer.
        const auto row = outcome.lines.begin() + y * outcome.width + index * 8;
        samples.insert(samples.end(), row, row + 8);
    }
    return samples;
}

std::vector<std::uint8_t> flat(int value) {
    return std::vector<std::uint8_t>(64, static_cast<std::uint8_t>(value));
}

bool isFlat(const std::vector<std::uint8_t>& samples) {
    return std::all_of(samples.begin(), samples.end(),
                       [&](std::uint8_t s) { return s == samples[0]; });
}

// With the default quantisation of 1 the coded values are the coefficients themselves.
std::vector<std::uint8_t> greyScan(int blocks, const std::vector<std::uint8_t>& data,
                                   int quant = 1) {
    JpegBuilder jpeg;
    jpeg.startOfImage().quantTable(0, quant).dcTable(0).acTable(0);
    jpeg.frame(0xC0, 8 * blocks, 8, {{1, 1, 1, 0}}).scan({{1, 0, 0}});
    return jpeg.append(data).endOfImage().stream;
}

TEST(JpegEntropy, ABlockKeepsNothingOfTheBlockBeforeIt) {
    // Block 0 has a coefficient at zig-zag position 5; block 1, decoded into the same place, one
    // at position 7, so that its transform reads position 5 too. It must come out as it does
    // when it is the first block.
    BlockWriter pair;
    // The run of 4 skips positions 1 to 4. A DC value of 0 leaves the prediction at 0, so the
    // difference of 16 means the same DC value in the second block as in the block that stands
    // alone.
    pair.dc(0).ac(4, 40).endOfBlock();
    pair.dc(16).ac(6, -30).endOfBlock();
    BlockWriter alone;
    alone.dc(16).ac(6, -30).endOfBlock();
    const test::DecodeOutcome second = test::decodeBytes(greyScan(2, pair.finish()));
    const test::DecodeOutcome first = test::decodeBytes(greyScan(1, alone.finish()));
    ASSERT_TRUE(second.succeeded);
    ASSERT_TRUE(first.succeeded);
    // Were these blocks flat, their AC coefficients would not have reached the samples and the
    // comparison below would prove nothing.
    EXPECT_FALSE(isFlat(blockOf(second, 0)));
    EXPECT_FALSE(isFlat(blockOf(first, 0)));
    EXPECT_EQ(blockOf(second, 1), blockOf(first, 0));
}

// A block has positions 0 to 63, and each case starts close enough to the end for one more symbol
// to fit exactly or to go one step too far.
TEST(JpegEntropy, CoefficientsMayReachTheLastPositionButNotBeyond) {
    const auto runTo48 = [](BlockWriter& bits) -> BlockWriter& {
        // Runs of 15 and a coefficient land on 16 and 32, a run of 14 on 47: next is 48.
        return bits.dc(0).ac(15, 1).ac(15, 1).ac(14, 1);
    };
    const struct {
        const char* name;
        std::vector<std::uint8_t> data;
        bool succeeds;
    } cases[] = {
        {"16 zeros from 48",
         [&] {
             // 48 + 16 = 64 fills the block exactly. It is complete then, so no end-of-block code
             // follows; one written here would belong to the next block.
             BlockWriter bits;
             runTo48(bits).zeroRun();
             return bits.finish();
         }(),
         true},
        {"16 zeros from 49",
         [&] {
             // The extra coefficient takes position 48, so the zero run starts at 49 and would end
             // at 65.
             BlockWriter bits;
             runTo48(bits).ac(0, 1).zeroRun().endOfBlock();
             return bits.finish();
         }(),
         false},
        {"a coefficient at 63",
         [&] {
             // The run of 15 covers 48 to 62 and puts the coefficient at 63, the last valid
             // position.
             BlockWriter bits;
             runTo48(bits).ac(15, -3);
             return bits.finish();
         }(),
         true},
        {"a run past 63",
         [&] {
             // One position later the same run lands on 64, which would be a write behind the
             // block.
             BlockWriter bits;
             runTo48(bits).ac(0, 1).ac(15, 1).endOfBlock();
             return bits.finish();
         }(),
         false},
    };
    for (const auto& c : cases) {
        const test::DecodeOutcome outcome = test::decodeBytes(greyScan(1, c.data));
        EXPECT_EQ(outcome.succeeded, c.succeeds) << c.name;
        EXPECT_EQ(outcome.status, c.succeeds ? Status::ok : Status::corruptData) << c.name;
    }
}

// A restart sets the DC prediction back to 0, so equal differences give equal blocks instead of a
// rising series.
TEST(JpegEntropy, RestartMarkersResetThePrediction) {
    // Four MCUs, each a DC difference of 10 and the end of the block; with a restart interval of
    // 1 a marker follows each of the first three.
    const auto stream = [](std::vector<int> markers, bool fillBytes) {
        JpegBuilder jpeg;
        jpeg.startOfImage().quantTable(0, 1).dcTable(0).acTable(0);
        if (!markers.empty())
            jpeg.bytes({0xFF, 0xDD, 0x00, 0x04, 0x00, 0x01});
        jpeg.frame(0xC0, 32, 8, {{1, 1, 1, 0}}).scan({{1, 0, 0}});
        for (int mcu = 0; mcu < 4; ++mcu) {
            // Each MCU gets a writer of its own and is finished before the marker, because a
            // marker has to start on a byte boundary.
            BlockWriter bits;
            bits.dc(10).endOfBlock();
            jpeg.append(bits.finish());
            // Markers stand between MCUs only; the end of the image follows the last one directly.
            if (mcu < 3 && !markers.empty()) {
                // Extra 0xFF bytes before a marker are legal padding, and the decoder has to skip
                // them to find the marker code.
                if (fillBytes)
                    jpeg.bytes({0xFF, 0xFF});
                jpeg.bytes({0xFF, 0xD0 + markers[mcu]});
            }
        }
        return jpeg.endOfImage().stream;
    };

    // Each block has (10 + 4) / 8 = 1 above 128. Without the reset the later blocks would be 131,
    // 132 and 133, as the next test shows.
    const test::DecodeOutcome restarted = test::decodeBytes(stream({0, 1, 2}, false));
    ASSERT_TRUE(restarted.succeeded);
    for (int block = 0; block < 4; ++block)
        EXPECT_EQ(blockOf(restarted, block), flat(129)) << block; // DC 10 each time

    const test::DecodeOutcome filled = test::decodeBytes(stream({0, 1, 2}, true));
    EXPECT_TRUE(filled.succeeded);
    EXPECT_EQ(filled.lines, restarted.lines);

    // Restart markers are numbered in sequence, so 3 in the place of 2 means that data was lost,
    // and decoding has to stop.
    const test::DecodeOutcome outOfOrder = test::decodeBytes(stream({0, 1, 3}, false));
    EXPECT_FALSE(outOfOrder.succeeded);
    EXPECT_EQ(outOfOrder.status, Status::badRestartMarker);
}

// Same data as in the restart test but without markers, so each difference adds to the DC value of
// the block before.
TEST(JpegEntropy, WithoutRestartsTheDcValuesAccumulate) {
    BlockWriter bits;
    for (int block = 0; block < 4; ++block)
        bits.dc(10).endOfBlock();
    const test::DecodeOutcome outcome = test::decodeBytes(greyScan(4, bits.finish()));
    ASSERT_TRUE(outcome.succeeded);
    const int expected[] = {129, 131, 132, 133}; // DC 10, 20, 30, 40: (DC + 4) / 8 + 128
    for (int block = 0; block < 4; ++block)
        EXPECT_EQ(blockOf(outcome, block), flat(expected[block])) << block;
}

/// A progressive grey frame of `blocks` blocks in a row with quantisation 8, then `scans`.
std::vector<std::uint8_t> progressiveGrey(int blocks,
                                          const std::vector<std::vector<std::uint8_t>>& scans) {
    // Quantisation by 8 cancels the division by 8 in the transform, so a DC coefficient of c gives
    // samples of 128 + c. The scans are appended in the given order, each as a header with its
    // data.
    JpegBuilder jpeg;
    jpeg.startOfImage().quantTable(0, 8).dcTable(0).acTable(0);
    jpeg.frame(0xC2, 8 * blocks, 8, {{1, 1, 1, 0}});
    for (const auto& scan : scans)
        jpeg.append(scan);
    return jpeg.endOfImage().stream;
}

std::vector<std::uint8_t> scanOf(int first, int last, int high, int low,
                                 const std::vector<std::uint8_t>& data) {
    JpegBuilder jpeg;
    // The high and low bit positions share one byte of the scan header: high 1 and low 0 give
    // 0x10, a refinement that adds bit 0.
    jpeg.scan({{1, 0, 0}}, first, last, high << 4 | low);
    return jpeg.append(data).stream;
}

TEST(JpegProgressive, DcScansAloneGiveFlatBlocks) {
    // DC differences 5 and -5 at a point transform of 1, then one refinement bit each.
    BlockWriter first;
    // The second difference is taken from the first value: 5 - 5 = 0, so block 1 holds 0 before
    // the refinement.
    first.dc(5).dc(-5);
    BlockWriter refine;
    // A DC refinement scan has no Huffman codes, just one raw bit per block that is set at the low
    // bit position.
    refine.raw(0b11, 2);
    const test::DecodeOutcome outcome = test::decodeBytes(progressiveGrey(
        2, {scanOf(0, 0, 0, 1, first.finish()), scanOf(0, 0, 1, 0, refine.finish())}));
    ASSERT_TRUE(outcome.succeeded) << static_cast<int>(outcome.status);
    EXPECT_EQ(blockOf(outcome, 0), flat(139)); // (10 | 1) x 8 = 88: (88 + 4) / 8 + 128
    EXPECT_EQ(blockOf(outcome, 1), flat(129)); // (0 | 1) x 8 = 8
}

TEST(JpegProgressive, DcWrapsInsteadOfOverflowing) {
    // Eight DC differences of 32767 at a point transform of 13: block n holds
    // n x 32767 x 8192 = (7 n mod 8) x 8192 modulo 65536.
    BlockWriter bits;
    // After eight blocks the prediction is 262136, and shifting it left by 13 exceeds 31 bits;
    // only the low 16 bits count.
    for (int block = 0; block < 8; ++block)
        bits.dc(32767);
    JpegBuilder jpeg;
    jpeg.startOfImage().quantTable(0, 1).dcTable(0).acTable(0);
    jpeg.frame(0xC2, 64, 8, {{1, 1, 1, 0}});
    jpeg.scan({{1, 0, 0}}, 0, 0, 13).append(bits.finish()).endOfImage();
    const test::DecodeOutcome outcome = test::decodeBytes(jpeg.stream);
    ASSERT_TRUE(outcome.succeeded);
    // -8192, -16384, -24576, -32768 clamp to black; 24576, 16384, 8192 to white; 0 is 128.
    const int expected[] = {0, 0, 0, 0, 255, 255, 255, 128};
    for (int block = 0; block < 8; ++block)
        EXPECT_EQ(blockOf(outcome, block), flat(expected[block])) << block;
}

// Most cases begin with a valid DC scan, so that the second scan is the one at fault. Where a
// header is refused for its parameters, the scan is left without data.
TEST(JpegProgressive, BadScanParametersAreRefused) {
    BlockWriter dc;
    dc.dc(0);
    const auto dcScan = scanOf(0, 0, 0, 0, dc.finish());
    const std::vector<std::uint8_t> colourAcScan = [] {
        JpegBuilder jpeg;
        // Components may share a DC scan, but an AC scan has to belong to a single one.
        jpeg.scan({{1, 0, 0}, {2, 0, 0}}, 1, 5, 0);
        return jpeg.stream;
    }();
    const struct {
        const char* name;
        std::vector<std::uint8_t> stream;
        Status status;
    } cases[] = {
        {"first above last", progressiveGrey(1, {dcScan, scanOf(6, 5, 0, 0, {})}),
         Status::badSpectralSelection},
        {"last above 63", progressiveGrey(1, {dcScan, scanOf(1, 64, 0, 0, {})}),
         Status::badSpectralSelection},
        {"DC scan with AC coefficients", progressiveGrey(1, {scanOf(0, 5, 0, 0, {})}),
         Status::badSpectralSelection},
        {"AC scan of two components",
         [&] {
             JpegBuilder jpeg;
             jpeg.startOfImage().quantTable(0, 8).dcTable(0).acTable(0);
             jpeg.frame(0xC2, 8, 8, {{1, 1, 1, 0}, {2, 1, 1, 0}, {3, 1, 1, 0}});
             return jpeg.append(colourAcScan).endOfImage().stream;
         }(),
         Status::badSpectralSelection},
        {"refinement of two bits", progressiveGrey(1, {dcScan, scanOf(0, 0, 2, 0, {})}),
         Status::badSuccessiveApproximation},
        {"AC refinement symbol of size 2",
         [&] {
             BlockWriter ac;
             // A refinement scan adds one bit of precision, so a new coefficient can only be 1 or
             // -1 at that bit and its size has to be 1.
             ac.ac(0, 2);
             return progressiveGrey(1, {dcScan, scanOf(1, 63, 1, 0, ac.finish())});
         }(),
         Status::corruptData},
        {"AC coefficient past 63",
         [&] {
             BlockWriter ac;
             // Starting at position 1, the four symbols land on 16, 32, 48 and 64, so the fourth
             // is the one that leaves the block.
             ac.ac(15, 1).ac(15, 1).ac(15, 1).ac(15, 1);
             return progressiveGrey(1, {dcScan, scanOf(1, 63, 0, 0, ac.finish())});
         }(),
         Status::corruptData},
    };
    for (const auto& c : cases) {
        const test::DecodeOutcome outcome = test::decodeBytes(c.stream);
        EXPECT_FALSE(outcome.succeeded) << c.name;
        EXPECT_EQ(outcome.status, c.status) << c.name;
    }
}

} // namespace
