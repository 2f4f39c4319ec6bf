/*
 * Checks QOI reading from hand-built bytes up to files made by other tools. qoiFile wraps chunks
 * in a header and end marker, and the result goes either straight to qoi_decode, whose pixels the
 * tests release with std::free, or through Image::loadFromMemory, whose flags, error texts and
 * size limit are examined. The last test sends a generated picture through convert and qoiconv
 * instead, takes ImageMagick's pixels as the truth, and skips itself when either tool is not
 * configured.
 */
#include "image/qoi_format.h"
#include "outside_tools.h"
#include "support/allocation_counter.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <random>

namespace ocrin {
namespace {

using test::Bytes;

constexpr std::uint8_t endMarker[] = {0, 0, 0, 0, 0, 0, 0, 1};

/// A QOI file of `width` x `height` pixels with `chunks` as its data.
Bytes qoiFile(std::uint32_t width, std::uint32_t height, std::uint8_t channels, Bytes chunks,
              bool withEndMarker = true) {
    // The header takes 14 bytes, with the sides big-endian, channels at offset 12 and colour space
    // at 13; the tests below patch bytes by these offsets.
    Bytes file = {'q', 'o', 'i', 'f'};
    for (const std::uint32_t side : {width, height})
        for (int shift = 24; shift >= 0; shift -= 8)
            file.push_back(static_cast<std::uint8_t>(side >> shift));
    file.push_back(channels);
    file.push_back(0);
    file.insert(file.end(), chunks.begin(), chunks.end());
    if (withEndMarker)
        file.insert(file.end(), std::begin(endMarker), std::end(endMarker));
    return file;
}

// Leaves out the bytes that the pitch may put between rows, so that expected values can be one
// tight run of samples.
Bytes pixelsOf(const Image& image) {
    const std::size_t rowBytes = std::size_t(image.width) * pixelTypeBytesPerPixel(image.type);
    Bytes pixels;
    for (int y = 0; y < image.height; ++y) {
        const std::uint8_t* row = image.data + std::ptrdiff_t(y) * image.pitch;
        pixels.insert(pixels.end(), row, row + rowBytes);
    }
    return pixels;
}

TEST(QoiDecoding, EachChunkKindGivesTheSpecifiedPixel) {
    // Derived by hand from the format's definition, starting from (0, 0, 0, 255).
    const Bytes chunks = {
        0xFE,
        100,
        150,
        200,                    // RGB
        0x40 | 3 << 4 | 1 << 2, // DIFF: r + 1, g - 1, b - 2
        0x80 | 40,
        0x3C, // LUMA: g + 8, r + 8 - 8 + 3, b + 8 - 8 + 12
        0xFF,
        1,
        2,
        3,
        4,        // RGBA
        0xC0 | 1, // RUN of 2
        0x40,     // DIFF of -2 each, wrapping below 0
        55,       // INDEX of (101, 149, 198, 255): 101*3+149*5+198*7+255*11 = 5239
    };
    // Seven chunks give eight pixels because the RUN counts twice. The second DIFF turns (1, 2, 3,
    // 4) into (255, 0, 1, 4), leaving alpha alone. 5239 % 64 is 55, the slot where the second
    // pixel was stored.
    const Bytes expected = {
        100, 150, 200, 255, 101, 149, 198, 255, 104, 157, 210, 255, 1,   2,   3,   4,
        1,   2,   3,   4,   1,   2,   3,   4,   255, 0,   1,   4,   101, 149, 198, 255,
    };
    qoi_desc desc;
    // A channel count of 0 takes the header's own count, here 4, hence 8 x 4 = 32 bytes to
    // compare.
    auto* pixels = static_cast<std::uint8_t*>(qoi_decode(qoiFile(8, 1, 4, chunks), desc, 0));
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(desc.width, 8u);
    EXPECT_EQ(desc.channels, 4);
    EXPECT_EQ(Bytes(pixels, pixels + 32), expected);
    std::free(pixels);
}

TEST(QoiDecoding, PixelsAfterTheLastChunkRepeatThePreviousOne) {
    // The second file is 14 + 12 = 26 bytes long, so chunks end at offset 18, right behind the
    // first one, and the pixel (1, 2, 3) must not show up.
    const Bytes files[] = {
        qoiFile(3, 1, 3, {0xFE, 9, 8, 7}),
        // Cut short: the last 8 bytes stand for the end marker, so the second chunk is not read.
        qoiFile(3, 1, 3, {0xFE, 9, 8, 7, 0xFE, 1, 2, 3, 0, 0, 0, 0}, false),
    };
    for (const Bytes& file : files) {
        qoi_desc desc;
        auto* pixels = static_cast<std::uint8_t*>(qoi_decode(file, desc, 0));
        ASSERT_NE(pixels, nullptr);
        EXPECT_EQ(Bytes(pixels, pixels + 9), (Bytes{9, 8, 7, 9, 8, 7, 9, 8, 7}));
        std::free(pixels);
    }
}

TEST(QoiDecoding, MalformedFilesGiveNothing) {
    // One RUN of 4 covers all 2 x 2 pixels. Each patched copy differs from this file in one header
    // byte, so nothing else can explain its refusal.
    const Bytes good = qoiFile(2, 2, 4, {0xC0 | 3});
    Bytes badMagic = good;
    Bytes twoChannels = good;
    Bytes badColourSpace = good;
    badMagic[3] = 'x';
    twoChannels[12] = 2;
    badColourSpace[13] = 2;
    // 21 bytes is one short of header plus end marker. In the last entry a 32-bit product of the
    // sides would wrap to 1, since (2^32 - 1)² is 1 modulo 2^32, and pass for a tiny picture.
    const struct {
        Bytes file;
        int channels;
    } cases[] = {
        {Bytes(good.begin(), good.begin() + 21), 0},
        {badMagic, 0},
        {twoChannels, 0},
        {badColourSpace, 0},
        {good, 2},
        {qoiFile(0, 5, 3, {}), 0},
        {qoiFile(20'000, 20'000, 3, {}), 0}, // 400 million pixels
        {qoiFile(0xFFFFFFFF, 0xFFFFFFFF, 4, {}), 0},
    };
    for (const auto& c : cases) {
        qoi_desc desc;
        EXPECT_EQ(qoi_decode(c.file, desc, c.channels), nullptr);
    }
    qoi_desc desc;
    void* pixels = qoi_decode(good, desc, 0);
    EXPECT_NE(pixels, nullptr);
    std::free(pixels);
}

TEST(QoiLoading, TheFlagsChooseThreeOrFourChannels) {
    const Bytes file = qoiFile(2, 1, 4, {0xFF, 10, 20, 30, 40, 0xFE, 50, 60, 70});
    // The RGB chunk keeps the previous alpha, so the second pixel is (50, 60, 70, 40). The
    // expected grey equals the red sample, not a mix of the colours. Premultiplying rounds to
    // nearest: 10 x 40 / 255 = 1.57 gives 2.
    const struct {
        int flags;
        PixelType type;
        int pitch;
        Bytes pixels;
    } cases[] = {
        {loadWithoutAlpha | loadAsRgb, PixelType::rgbU8, 6, {10, 20, 30, 50, 60, 70}},
        {0, PixelType::rgbaU8, 8, {10, 20, 30, 40, 50, 60, 70, 40}},
        {loadAsGrey, PixelType::greyAlphaU8, 4, {10, 40, 50, 40}},
        {loadWithoutAlpha, PixelType::rgbU8, 6, {10, 20, 30, 50, 60, 70}}, // by conversion
        {loadAsRgb | loadWithAlpha | loadPremultiplied,
         PixelType::rgbaPremulU8,
         8,
         {2, 3, 5, 40, 8, 9, 11, 40}},
    };
    for (const auto& c : cases) {
        Image image;
        ASSERT_TRUE(image.loadFromMemory(file, c.flags)) << image.error;
        EXPECT_EQ(image.type, c.type) << std::hex << c.flags;
        EXPECT_EQ(image.pitch, c.pitch) << std::hex << c.flags;
        EXPECT_EQ(pixelsOf(image), c.pixels) << std::hex << c.flags;
        EXPECT_EQ(image.aspectRatio, -1);
        EXPECT_EQ(image.verticalDpi, -1);
    }
}

TEST(QoiLoading, FailuresUseTheLoadersTexts) {
    // The third picture is 2^24 + 1 wide but only one row high, far below 400 million pixels, so
    // its width alone causes the failure.
    const struct {
        Bytes file;
        int flags;
        const char* error;
    } cases[] = {
        {qoiFile(2, 1, 2, {}), 0, "Image decoding failed"},
        {qoiFile(2, 1, 4, {}), loadAsGrey | loadAsRgb, "Invalid image decoding flags"},
        {qoiFile(16'777'217, 1, 3, {}), 0,
         "Can't have an image that exceeds Ocrin size limitations"},
    };
    for (const auto& c : cases) {
        Image image;
        EXPECT_FALSE(image.loadFromMemory(c.file, c.flags));
        EXPECT_STREQ(image.error, c.error);
        EXPECT_EQ(image.type, PixelType::none);
    }
}

TEST(QoiLoading, APictureBeyondTheSizeLimitIsRefusedBeforeItsPixelsAreMade) {
    // About 336 million pixels are fewer than the 400 million that qoi_decode refuses above, so
    // the refusal has to come from the loader's own size check.
    const Bytes file = qoiFile(std::uint32_t{1} << 25, 10, 4, {}); // 1.25 GiB of pixels
    const test::AllocationCounter counter;
    Image image;
    EXPECT_FALSE(image.loadFromMemory(file, 0));
    EXPECT_STREQ(image.error, "Can't have an image that exceeds Ocrin size limitations");
    EXPECT_LT(counter.bytes(), 4096u);
}

/// The colour of the pixel at (x, y) of a picture `width` wide: flat in the left quarter, noise in
/// the right one, and gradients between.
std::array<int, 3> colourAt(int x, int y, int width, std::mt19937& random) {
    if (x < width / 4)
        return {40, 90, 200};
    if (x > width * 3 / 4)
        return {int(random() % 256), int(random() % 256), int(random() % 256)};
    // A step to the right changes the colour by (+3, +2, -1), too much for DIFF but within LUMA's
    // reach.
    return {x * 3 + y, x * 2 + (y & 7), 255 - x};
}

/// RGBA rows with flat areas, gradients, noise and soft alpha: every kind of chunk comes up.
Bytes testPicture(int width, int height) {
    std::mt19937 random(3);
    Bytes pixels;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const auto [r, g, b] = colourAt(x, y, width, random);
            // In the lower half alpha changes with every column, so even the flat area cannot
            // become one long run there.
            const int a = y < height / 2 ? 255 : 128 + (x & 63);
            for (const int sample : {r, g, b, a})
                pixels.push_back(static_cast<std::uint8_t>(sample));
        }
    }
    return pixels;
}

TEST(QoiReference, FilesFromQoiconvDecodeToImageMagicksPixels) {
    if (!*test::convertTool || !*test::qoiconvTool)
        GTEST_SKIP() << "needs ImageMagick's convert and qoiconv";
    constexpr int width = 97;
    constexpr int height = 41;
    test::ScratchFolder folder;
    folder.write("source.rgba", testPicture(width, height));
    for (const char* alpha : {"on", "off"}) {
        const std::string size = std::to_string(width) + "x" + std::to_string(height);
        ASSERT_TRUE(folder.run(test::convertTool, "-size " + size +
                                                      " -depth 8 rgba:source.rgba -alpha " + alpha +
                                                      " picture.png"))
            << folder.output;
        ASSERT_TRUE(folder.run(test::qoiconvTool, "picture.png picture.qoi")) << folder.output;
        // The truth is read back from the PNG rather than source.rgba, because "-alpha off" has
        // already changed the samples by then.
        ASSERT_TRUE(folder.run(test::convertTool, "picture.png -depth 8 rgba:expected.rgba"))
            << folder.output;

        Image image;
        ASSERT_TRUE(image.loadFromMemory(folder.read("picture.qoi"), loadAsRgb | loadWithAlpha))
            << image.error;
        EXPECT_EQ(image.width, width);
        EXPECT_EQ(image.height, height);
        EXPECT_EQ(pixelsOf(image), folder.read("expected.rgba")) << "alpha " << alpha;
    }
}

} // namespace
} // namespace ocrin
