#include "image/qoix/qoix_codecs.h"

#include "image/qoix/qoix_test_files.h"

#include <gmock/gmock.h>

#include <cstdint>
#include <vector>

namespace ocrin::qoix {
namespace {

using testing::ElementsAre;

/// The decoded rows, or nothing when the decoder refused the file.
std::vector<std::uint8_t> decode(const std::vector<std::uint8_t>& file, int channels = 0) {
    qoi_desc desc;
    const PixelBlock block = qoiplane_decode(file, desc, channels);
    if (!block)
        return {};
    return {block.get(), block.get() + std::size_t{desc.height} * desc.pitch};
}

test::Header grey(std::uint32_t width, std::uint32_t height = 1, std::uint8_t channels = 1) {
    return {.width = width, .height = height, .channels = channels};
}

// The codes are written one nibble per hexadecimal digit; FF bytes at the end only make up the
// shortest stream the header allows.

TEST(QoixGreyCodec, SmallDifferenceThenShortRun) {
    // 4: 0 + 4 - 4 = 0, C: one more pixel. 7: 0 + 7 - 4 = 3.
    EXPECT_THAT(decode(test::qoixFile(grey(2), {0x4C, 0xFF, 0xFF, 0xFF})), ElementsAre(0, 0));
    EXPECT_THAT(decode(test::qoixFile(grey(2), {0x7C, 0xFF, 0xFF, 0xFF})), ElementsAre(3, 3));
}

TEST(QoixGreyCodec, LiteralsAndLongRuns) {
    // A 8 0: 80. F 0 0: four pixels in all. A 1 0: 10. F F F: the rest of the image.
    const auto file = test::qoixFile(grey(8, 2), {0xA8, 0x0F, 0x00, 0xA1, 0x0F, 0xFF});
    EXPECT_THAT(decode(file), ElementsAre(0x80, 0x80, 0x80, 0x80, 0x80, 0x10, 0x10, 0x10, //
                                          0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10));
}

TEST(QoixGreyCodec, ShortRunsCoverOneToThreePixels) {
    // A 2 A, D: 42 for 3 pixels. A 0 5, E: 5 for 4 pixels. C: one more. 5: P 5, + 1.
    const auto file = test::qoixFile(grey(9), {0xA2, 0xAD, 0xA0, 0x5E, 0xC5});
    EXPECT_THAT(decode(file), ElementsAre(42, 42, 42, 5, 5, 5, 5, 5, 6));
}

TEST(QoixGreyCodec, PredictsTheMeanOfLeftAndAboveRoundingUp) {
    // Row 0: A 6 4 = 100, A 1 4 = 20. Row 1, column 0: (20 + 100 + 1) >> 1 = 60, 7: + 3 = 63.
    // Column 1: (63 + 20 + 1) >> 1 = 42; 8 3: 3 - 16 = -13, so 29.
    const auto file = test::qoixFile(grey(2, 2), {0xA6, 0x4A, 0x14, 0x78, 0x3F});
    EXPECT_THAT(decode(file), ElementsAre(100, 20, 63, 29));
}

TEST(QoixGreyCodec, AlphaDeltasReplaceEachOther) {
    // B 3, 4: alpha 255 + 3 - 8 = 250, grey P + 0. B 3 B 5, 4: the second delta replaces the
    // first, 250 + 5 - 8 = 247. B 0 3 C 8 0: grey 3C, alpha 80.
    const auto file = test::qoixFile(grey(3, 1, 2), {0xB3, 0x4B, 0x3B, 0x54, 0xB0, 0x3C, 0x80});
    EXPECT_THAT(decode(file), ElementsAre(0, 250, 0, 247, 0x3C, 0x80));
    EXPECT_THAT(decode(file, 1), ElementsAre(0, 0, 0x3C));
}

TEST(QoixGreyCodec, OneChannelFilesGiveOpaqueAlpha) {
    EXPECT_THAT(decode(test::qoixFile(grey(2), {0x7C, 0xFF, 0xFF, 0xFF}), 2),
                ElementsAre(3, 255, 3, 255));
}

TEST(QoixGreyCodec, AnIncompleteLastCodeRepeatsThePixelBeforeIt) {
    // A 7 0, 5, 5: 70, 71, 72. B 0 3 would need three more nibbles than the stream holds.
    const auto file = test::qoixFile(grey(6, 1, 2), {0xA7, 0x05, 0x5B, 0x03});
    EXPECT_THAT(decode(file),
                ElementsAre(0x70, 255, 0x71, 255, 0x72, 255, 0x72, 255, 0x72, 255, 0x72, 255));
}

TEST(QoixGreyCodec, RefusesHeadersItCannotDecode) {
    const std::vector<std::uint8_t> codes = {0xFF, 0xFF, 0xFF, 0xFF};
    const struct {
        const char* name;
        test::Header header;
        int channels = 0;
        std::size_t length = 0; // 0: the whole file
    } cases[] = {
        {"the file's own", grey(1, 1, 2)},
        {"28 bytes", grey(1), 0, 28},
        {"3 channels", grey(1, 1, 3)},
        {"colour space 2", {.channels = 2, .colorspace = 2}},
        {"10 bits", {.channels = 1, .bitdepth = 10}},
        {"LZ4 left in", {.channels = 1, .compression = 1}},
        {"width 0", grey(0)},
        {"400 million pixels", grey(400'000'000)},
        {"3 channels asked", grey(1), 3},
    };
    for (const auto& c : cases) {
        std::vector<std::uint8_t> file = test::qoixFile(c.header, codes);
        if (c.length != 0)
            file.resize(c.length);
        qoi_desc desc;
        const bool decoded = qoiplane_decode(file, desc, c.channels) != nullptr;
        EXPECT_EQ(decoded, c.name == cases[0].name) << c.name;
    }
}

} // namespace
} // namespace ocrin::qoix
