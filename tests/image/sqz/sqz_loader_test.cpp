/*
 * Checks the layer that turns an SQZ stream into an Image: pixel type and layout, conversion by
 * flags, failure reporting and format detection. Streams come from the encoder where pixels are
 * compared and from header() and bits() where loading must fail. They are read through
 * memoryStream, whose state carries the read position.
 */
#include "assets/sqz/sqz_encoder.h"
#include "image/core/io_stream.h"
#include "image/sqz/sqz_format.h"
#include "image/sqz/sqz_test_support.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace ocrin {
namespace {

// The stream state ends with this call, so a test that needs the cursor or another stream builds
// its own.
Image& load(Image& image, std::span<const std::uint8_t> bytes, int flags) {
    MemoryStreamState state = MemoryStreamState::over(bytes);
    loadSQZ(image, memoryStream, &state, 0, flags, nullptr);
    return image;
}

TEST(SqzLoader, FillsTheImageWithTheDecodedPixels) {
    const auto grey = test::texturedPicture(40, 24, 1);
    const auto colour = test::texturedPicture(40, 24, 3);
    const struct {
        std::span<const std::uint8_t> pixels;
        int channels;
        SQZ_color_mode_t mode;
        PixelType type;
    } cases[] = {{grey, 1, SQZ_grayscale, PixelType::greyU8},
                 {colour, 3, SQZ_ycocg_r, PixelType::rgbU8}};
    for (const auto& c : cases) {
        const auto stream = encodeSqz(c.pixels, 40, 24, c.channels, {c.mode, 2, SQZ_morton, false});
        Image image;
        load(image, stream, 0);
        ASSERT_EQ(image.error, nullptr);
        EXPECT_EQ(image.type, c.type);
        EXPECT_EQ(image.width, 40);
        EXPECT_EQ(image.height, 24);
        EXPECT_EQ(image.pitch, 40 * c.channels);
        EXPECT_EQ(image.layers, 1);
        EXPECT_EQ(image.aspectRatio, -1);
        EXPECT_EQ(image.verticalDpi, -1);
        // The streams are uncut and not subsampled, and both modes give back the source exactly,
        // so any differing byte is a fault. One memcmp is enough because the pitch leaves no
        // padding between rows.
        EXPECT_EQ(std::memcmp(image.data, c.pixels.data(), c.pixels.size()), 0);
    }
}

TEST(SqzLoader, ConvertsAsTheFlagsAsk) {
    const auto colour = test::texturedPicture(16, 16, 3);
    const auto stream = encodeSqz(colour, 16, 16, 3, {SQZ_ycocg_r, 2, SQZ_snake, false});
    Image image;
    load(image, stream, 0x21A0C00); // 8-bit RGBA, straight alpha, rows down and packed
    ASSERT_EQ(image.error, nullptr);
    EXPECT_EQ(image.type, PixelType::rgbaU8);
    EXPECT_EQ(image.pitch, 64);
    // Pixel 17 is row 1, column 1 of a 16-pixel row, so a wrong pitch or pixel size would show
    // here. The source has no alpha, hence 255.
    EXPECT_EQ(image.data[4 * 17], colour[3 * 17]);
    EXPECT_EQ(image.data[4 * 17 + 3], 255);
}

std::int64_t failingTell(void*) {
    return -1;
}

TEST(SqzLoader, FailuresLeaveNoPixelsAndSayWhy) {
    const auto stream = test::concatenate(test::header(7, 7, 0, 0, 0, 0), test::bits("0000"));
    const struct {
        const char* what;
        std::vector<std::uint8_t> bytes;
        int flags;
        const char* error;
    } cases[] = {
        {"a valid stream, contradicting flags", stream, loadAsGrey | loadAsRgb, failure::flags},
        {"empty", {}, 0, failure::io},
        {"the header alone", test::header(7, 7, 0, 0, 0, 0), 0, failure::io},
        {"width 7", test::concatenate(test::header(6, 7, 0, 0, 0, 0), test::bits("0000")), 0,
         failure::io},
    };
    // The decoder tells a bad stream from an unsupported size, but the loader reports both as
    // failure::io. The first case has a valid stream, so its error can come only from the flags.
    for (const auto& c : cases) {
        Image image;
        load(image, c.bytes, c.flags);
        EXPECT_STREQ(image.error, c.error) << c.what;
        EXPECT_EQ(image.type, PixelType::none) << c.what;
        EXPECT_EQ(image.ownedBlock, nullptr) << c.what;
    }

    // A stream whose position cannot be told: its length is unknown.
    IOStream broken = memoryStream;
    // Only tell is replaced; the bytes are valid and reading still works, so nothing else can
    // cause the failure.
    broken.tell = failingTell;
    MemoryStreamState state = MemoryStreamState::over(stream);
    Image image;
    loadSQZ(image, broken, &state, 0, 0, nullptr);
    EXPECT_STREQ(image.error, failure::io);
    EXPECT_EQ(image.type, PixelType::none);
}

// Detection looks at the byte under the cursor, not at the start of the data: 0x12 fails and 0xA5
// passes. The two bytes from there are too few for a header, so a match does not promise a stream
// that loads.
TEST(SqzLoader, DetectsTheMagicByteAndKeepsThePosition) {
    const std::vector<std::uint8_t> sqz = {0x12, 0xA5, 0x00};
    MemoryStreamState state = MemoryStreamState::over(sqz);
    EXPECT_FALSE(detectSQZ(memoryStream, &state));
    state.cursor = 1;
    EXPECT_TRUE(detectSQZ(memoryStream, &state));
    EXPECT_EQ(state.cursor, 1u);
    MemoryStreamState empty = MemoryStreamState::over({});
    EXPECT_FALSE(detectSQZ(memoryStream, &empty));
}

} // namespace
} // namespace ocrin
