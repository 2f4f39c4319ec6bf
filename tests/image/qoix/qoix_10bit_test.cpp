#include "image/qoix/qoix_codecs.h"

#include "image/qoix/qoix_test_files.h"

#include <gmock/gmock.h>

#include <cstdint>
#include <string_view>
#include <vector>

namespace ocrin::qoix {
namespace {

using testing::ElementsAre;

/// The decoded 16-bit samples, or nothing when the decoder refused the file.
std::vector<std::uint16_t> decode(const std::vector<std::uint8_t>& file, int channels = 0) {
    qoi_desc desc;
    const PixelBlock block = qoi10b_decode(file, desc, channels);
    if (!block)
        return {};
    const auto* samples = reinterpret_cast<const std::uint16_t*>(block.get());
    return {samples, samples + std::size_t{desc.height} * desc.pitch / 2};
}

/// A file of the bits written out, then five bytes FF as the editor's maps end.
std::vector<std::uint8_t> file(test::Header header, std::string_view bits) {
    header.bitdepth = 10;
    std::vector<std::uint8_t> codes = test::packBits(bits);
    codes.insert(codes.end(), 5, 0xFF);
    return test::qoixFile(header, codes);
}

/// 10 bits to 16, the top bits repeated below.
constexpr std::uint16_t wide(int sample) {
    return static_cast<std::uint16_t>(sample << 6 | sample >> 4);
}

TEST(QoixTenBitCodec, WorkedExamplesOfOnePixel) {
    // d = 2, r = 1, q = -1: (3, 2, 1), alpha 1023.
    EXPECT_THAT(decode(file({.channels = 4}, "0 00010 0001 1111")),
                ElementsAre(192, 128, 64, 65535));
    // A grey literal of ten ones.
    EXPECT_THAT(decode(file({.channels = 1}, "11111100 1111111111")), ElementsAre(65535));
    // Alpha -1, then a zero difference.
    EXPECT_THAT(decode(file({.channels = 4}, "11101 11111  0 00000 0000 0000")),
                ElementsAre(0, 0, 0, 65471));
}

TEST(QoixTenBitCodec, GreyDifferencesCarryNoRedOrBlue) {
    // 0 00011: 3. 10 1110: 3 - 2 = 1.
    EXPECT_THAT(decode(file({.width = 2, .channels = 1}, "0 00011  10 1110")),
                ElementsAre(wide(3), wide(1)));
}

TEST(QoixTenBitCodec, ColourDifferencesOfEverySizeAndTheUpperMean) {
    // Row 0: literal (100, 200, 300); 110: d = 63, r = -32, q = 31 from the left pixel.
    // Row 1, column 0 predicts ((131, 263, 394) + (100, 200, 300) + 1) >> 1 = (116, 232, 347);
    // 11100: d = -256, r = 127, q = -128 gives (1011, 1000, 987) modulo 1024. Column 1 predicts
    // ((1011, 1000, 987) + (131, 263, 394) + 1) >> 1 = (571, 632, 691); 10: d = -8, r = 3, q = -4.
    const auto image =
        file({.width = 2, .height = 2, .channels = 3}, "11111101 0001100100 0011001000 0100101100"
                                                       "110 0111111 100000 011111"
                                                       "11100 100000000 01111111 10000000"
                                                       "10 1000 011 100");
    EXPECT_THAT(decode(image), ElementsAre(wide(100), wide(200), wide(300),   //
                                           wide(131), wide(263), wide(394),   //
                                           wide(1011), wide(1000), wide(987), //
                                           wide(566), wide(624), wide(679)));
}

TEST(QoixTenBitCodec, RunsCarryOverRowsAndEndOfImageLeavesBlackRows) {
    // Row 0: 5; a run of 3 in all; + 1; a run of 7 + 4 + 1 = 12 that fills row 0 and 7 pixels of
    // row 1. Row 1, column 7: (6 + 6 + 1) >> 1 = 6, - 2; column 8: (4 + 6 + 1) >> 1 = 5, + 3;
    // a run of 1. Row 2: end of image at once.
    const auto image = file({.width = 10, .height = 3, .channels = 1},
                            "11111100 0000000101  11110 010  0 00001  11110 111 00000100"
                            "0 11110  10 0011  11110 000  11111111");
    EXPECT_THAT(decode(image), ElementsAre(wide(5), wide(5), wide(5), wide(5), wide(6), wide(6),
                                           wide(6), wide(6), wide(6), wide(6), //
                                           wide(6), wide(6), wide(6), wide(6), wide(6), wide(6),
                                           wide(6), wide(4), wide(8), wide(8), //
                                           0, 0, 0, 0, 0, 0, 0, 0, 0, 0));
}

TEST(QoixTenBitCodec, WideAlphaDeltaAndAlphaLiteral) {
    // 111110: alpha 1023 - 100 = 923, then a zero difference. 11111110: grey 512, alpha 7.
    const auto image = file({.width = 2, .channels = 2},
                            "111110 10011100  0 00000  11111110 1000000000 0000000111");
    EXPECT_THAT(decode(image), ElementsAre(0, 59129, 32800, 448));
    EXPECT_THAT(decode(image, 4), ElementsAre(0, 0, 0, 59129, 32800, 32800, 32800, 448));
}

TEST(QoixTenBitCodec, AnIncompleteLastCodeRepeatsThePixelBeforeIt) {
    // Exactly five bytes: 512, then 110 d = 1, then 11100 with only seven of its nine bits of d.
    std::vector<std::uint8_t> codes =
        test::packBits("11111100 1000000000  110 0000001  11100 0000000");
    ASSERT_EQ(codes.size(), 5u);
    const auto image = test::qoixFile({.width = 3, .channels = 1, .bitdepth = 10}, codes);
    EXPECT_THAT(decode(image), ElementsAre(wide(512), wide(513), wide(513)));
}

TEST(QoixTenBitCodec, RefusesHeadersItCannotDecode) {
    const std::vector<std::uint8_t> codes = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    const struct {
        const char* name;
        test::Header header;
        int channels = 0;
        std::size_t length = 0; // 0: the whole file
    } cases[] = {
        {"the file's own", {.channels = 4, .bitdepth = 10}},
        {"29 bytes", {.channels = 4, .bitdepth = 10}, 0, 29},
        {"8 bits", {.channels = 4, .bitdepth = 8}},
        {"5 channels", {.channels = 5, .bitdepth = 10}},
        {"colour space 3", {.channels = 4, .bitdepth = 10, .colorspace = 3}},
        {"5 channels asked", {.channels = 4, .bitdepth = 10}, 5},
        // Pixel counts that 32 bits would wrap to 0.
        {"65536 x 65536", {.width = 65536, .height = 65536, .channels = 4, .bitdepth = 10}},
        {"2^31 x 2", {.width = 1u << 31, .height = 2, .channels = 4, .bitdepth = 10}},
    };
    for (const auto& c : cases) {
        std::vector<std::uint8_t> image = test::qoixFile(c.header, codes);
        if (c.length != 0)
            image.resize(c.length);
        qoi_desc desc;
        const bool decoded = qoi10b_decode(image, desc, c.channels) != nullptr;
        EXPECT_EQ(decoded, c.name == cases[0].name) << c.name;
    }
}

} // namespace
} // namespace ocrin::qoix
