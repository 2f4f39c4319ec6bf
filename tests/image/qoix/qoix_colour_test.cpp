#include "image/qoix/qoix_codecs.h"

#include "image/qoix/qoix_test_files.h"

#include <gmock/gmock.h>

#include <cstdint>
#include <vector>

namespace ocrin::qoix {
namespace {

using testing::ElementsAre;
using testing::ElementsAreArray;

constexpr std::uint8_t pad = 0xFF; // the stream's four bytes of padding

/// The decoded rows, or nothing when the decoder refused the file.
std::vector<std::uint8_t> decode(const std::vector<std::uint8_t>& file, int channels = 0) {
    qoi_desc desc;
    const PixelBlock block = qoix_decode(file, desc, channels);
    if (!block)
        return {};
    return {block.get(), block.get() + std::size_t{desc.height} * desc.pitch};
}

TEST(QoixColourCodec, SmallDifferencesLeanUpForNegativeGreen) {
    // 40: d = 0, red and blue fields 0: 0 - 2 = 254. 3F: d = -1, fields 3, plus the lean of 1.
    EXPECT_THAT(decode(test::qoixFile({}, {0x40, pad, pad, pad, pad})), ElementsAre(254, 0, 254));
    EXPECT_THAT(decode(test::qoixFile({}, {0x3F, pad, pad, pad, pad})), ElementsAre(1, 255, 1));
}

TEST(QoixColourCodec, AlphaDeltaThenLiteralEntersTheIndex) {
    // E9: alpha 255 + 1 - 4 = 252. FC 80: grey 80, into entry 0. FD 01 02 03: into entry 1.
    // 80: entry 0 again, alpha included.
    const auto file =
        test::qoixFile({.width = 3, .channels = 4},
                       {0xE9, 0xFC, 0x80, 0xFD, 0x01, 0x02, 0x03, 0x80, pad, pad, pad, pad});
    EXPECT_THAT(decode(file),
                ElementsAre(0x80, 0x80, 0x80, 252, 1, 2, 3, 252, 0x80, 0x80, 0x80, 252));
    EXPECT_THAT(decode(file, 3), ElementsAre(0x80, 0x80, 0x80, 1, 2, 3, 0x80, 0x80, 0x80));
}

TEST(QoixColourCodec, ThreeChannelFilesGiveOpaqueAlpha) {
    const auto file = test::qoixFile({.width = 2}, {0xFD, 9, 8, 7, 0xF0, pad, pad, pad, pad});
    EXPECT_THAT(decode(file, 4), ElementsAre(9, 8, 7, 255, 9, 8, 7, 255));
}

TEST(QoixColourCodec, RunsCarryOverIntoTheNextRow) {
    // F3: 4 pixels of the start pixel, one into row 1. FC 10 then F0: two pixels of 16.
    const auto file =
        test::qoixFile({.width = 3, .height = 2}, {0xF3, 0xFC, 0x10, 0xF0, pad, pad, pad, pad});
    EXPECT_THAT(decode(file), ElementsAre(0, 0, 0, 0, 0, 0, 0, 0, 0, //
                                          0, 0, 0, 16, 16, 16, 16, 16, 16));
}

TEST(QoixColourCodec, LongRunThenTheExhaustedStreamRepeatsTheLastPixel) {
    // F9 05: ((1 << 8) | 5) + 1 = 262 pixels. After FD 01 02 03 no code is left: the remaining
    // 36 pixels repeat it.
    const auto file =
        test::qoixFile({.width = 300}, {0xFC, 7, 0xF9, 0x05, 0xFD, 1, 2, 3, pad, pad, pad, pad});
    const std::vector<std::uint8_t> pixels = decode(file);
    ASSERT_EQ(pixels.size(), 900u);
    for (int x = 0; x < 300; ++x) {
        const std::vector<std::uint8_t> expected =
            x <= 262 ? std::vector<std::uint8_t>{7, 7, 7} : std::vector<std::uint8_t>{1, 2, 3};
        ASSERT_THAT(std::vector(pixels.begin() + 3 * x, pixels.begin() + 3 * x + 3),
                    ElementsAreArray(expected))
            << x;
    }
}

TEST(QoixColourCodec, LowerRowsPredictByTheMedianEdge) {
    // Row 0: (16, 32, 48) and (80, 32, 16). Row 1, column 0 predicts the pixel above; 6A adds
    // d = 2 everywhere: (18, 34, 50). Column 1 predicts from left (18, 34, 50), above
    // (80, 32, 16) and above-left (16, 32, 48): red and green at an edge give max(a, b) = 80 and
    // 34, blue lies between, a + b - c = 18. D5 97: d = 5, red 9 - 8, blue 7 - 8.
    const auto file =
        test::qoixFile({.width = 2, .height = 2}, {0xFD, 0x10, 0x20, 0x30, 0xFD, 0x50, 0x20, 0x10,
                                                   0x6A, 0xD5, 0x97, pad, pad, pad, pad});
    EXPECT_THAT(decode(file), ElementsAre(16, 32, 48, 80, 32, 16, //
                                          18, 34, 50, 86, 39, 22));
}

TEST(QoixColourCodec, LargeDifferenceFields) {
    // E5 A3 7C: d = ((5 << 4) | 0xA) - 64 = 26, r = ((3 << 2) | 1) - 32 = -19, q = 60 - 32 = 28,
    // from the left pixel (100, 100, 100).
    const auto file =
        test::qoixFile({.width = 2}, {0xFC, 100, 0xE5, 0xA3, 0x7C, pad, pad, pad, pad});
    EXPECT_THAT(decode(file), ElementsAre(100, 100, 100, 107, 126, 154));
}

TEST(QoixColourCodec, EndOfRowKeepsTheWorkingRowFromTwoRowsBefore) {
    // Row 0: 5, 5, 5. Row 1: 9, then FF; its working row held nothing yet, so zeros follow.
    // Row 2 shares row 0's working row: 11, then row 0's 5 and 5.
    const auto file = test::qoixFile({.width = 3, .height = 3}, {0xFC, 5, 0xF1, 0xFC, 9, 0xFF, 0xFC,
                                                                 11, 0xFF, pad, pad, pad, pad});
    EXPECT_THAT(decode(file), ElementsAre(5, 5, 5, 5, 5, 5, 5, 5, 5,      //
                                          9, 9, 9, 0, 0, 0, 0, 0, 0,      //
                                          11, 11, 11, 5, 5, 5, 5, 5, 5)); //
}

TEST(QoixColourCodec, AlphaChainStopsAtThePadding) {
    // Two alpha deltas of -3 end the codes; the padding after them is never read as an
    // end-of-row code, so the second pixel repeats the first with alpha 249.
    const auto file =
        test::qoixFile({.width = 2, .channels = 4}, {0xFC, 16, 0xE9, 0xE9, pad, pad, pad, pad});
    EXPECT_THAT(decode(file), ElementsAre(16, 16, 16, 255, 16, 16, 16, 249));
}

TEST(QoixColourCodec, RefusesHeadersItCannotDecode) {
    const std::vector<std::uint8_t> codes = {0xFC, 1, pad, pad, pad, pad};
    const struct {
        const char* name;
        test::Header header;
        int channels = 0;
        std::size_t length = 0; // 0: the whole file
    } cases[] = {
        {"the file's own", {}},
        {"28 bytes", {}, 0, 28},
        {"magic", {.magic = "qoif"}},
        {"width 0", {.width = 0}},
        {"height 0", {.height = 0}},
        {"version 2", {.version = 2}},
        {"2 channels", {.channels = 2}},
        {"5 channels", {.channels = 5}},
        {"10 bits", {.bitdepth = 10}},
        {"colour space 3", {.colorspace = 3}},
        {"LZ4 left in", {.compression = 1}},
        {"400 million pixels", {.width = 20000, .height = 20000}},
        {"2 channels asked", {}, 2},
        {"5 channels asked", {}, 5},
        {"-1 channels asked", {}, -1},
    };
    for (const auto& c : cases) {
        std::vector<std::uint8_t> file = test::qoixFile(c.header, codes);
        if (c.length != 0)
            file.resize(c.length);
        qoi_desc desc;
        const bool decoded = qoix_decode(file, desc, c.channels) != nullptr;
        EXPECT_EQ(decoded, c.name == cases[0].name) << c.name;
    }
}

TEST(QoixColourCodec, ReportsTheHeaderAndPitch) {
    const auto file = test::qoixFile(
        {.width = 2, .channels = 4, .colorspace = 2, .aspectRatio = 1.5f, .verticalDpi = 72},
        {0xF1, pad, pad, pad, pad});
    qoi_desc desc;
    ASSERT_NE(qoix_decode(file, desc, 3), nullptr);
    EXPECT_EQ(desc.width, 2u);
    EXPECT_EQ(desc.height, 1u);
    EXPECT_EQ(desc.pitch, 6);
    EXPECT_EQ(desc.channels, 4);
    EXPECT_EQ(desc.bitdepth, 8);
    EXPECT_EQ(desc.colorspace, 2);
    EXPECT_EQ(desc.aspectRatio, 1.5f);
    EXPECT_EQ(desc.verticalDpi, 72.0f);
}

} // namespace
} // namespace ocrin::qoix
