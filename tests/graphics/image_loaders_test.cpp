/*
 * Encodes small pictures as PNG in memory, decodes them with the loaders and compares the pixels
 * with the values that went in. The helpers write raw samples to a temporary file, have an
 * external converter turn it into a PNG and read that back, so the tests need `/usr/bin/convert`.
 * Colour, alpha and 16-bit depth results are checked, then the hand-over of a decoded block, and
 * last the inputs that must end the process.
 */
#include "graphics/image_loaders.h"

#include "image/core/image.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using namespace varno;
using Bytes = std::vector<std::uint8_t>;

/// A PNG that ImageMagick makes from a netpbm picture (header and samples), with the PNG colour
/// type and bit depth asked for, so that no palette or reduction gets in the way.
Bytes encodePng(const std::string& netpbmHeader, const Bytes& samples, int colourType,
                int bitDepth) {
    // The test name keeps the files of different tests apart. Calls within one test reuse the same
    // names, which works because both files are removed before returning.
    const std::string stem = testing::TempDir() + "loader_" +
                             testing::UnitTest::GetInstance()->current_test_info()->name();
    const std::string raw = stem + ".pnm";
    const std::string png = stem + ".png";
    {
        // The enclosing block closes the stream, so the samples have reached the file before the
        // converter opens it.
        std::ofstream file(raw, std::ios::binary);
        file << netpbmHeader;
        file.write(reinterpret_cast<const char*>(samples.data()),
                   static_cast<std::streamsize>(samples.size()));
    }
    const std::string command =
        "/usr/bin/convert '" + raw + "' -define png:color-type=" + std::to_string(colourType) +
        " -define png:bit-depth=" + std::to_string(bitDepth) + " 'PNG:" + png + "'";
    // A fatal assertion is not possible in a function that returns a value. If no PNG was made,
    // the result is simply empty.
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    std::ifstream file(png, std::ios::binary);
    Bytes bytes{std::istreambuf_iterator<char>(file), {}};
    std::filesystem::remove(raw);
    std::filesystem::remove(png);
    return bytes;
}

// Uses the P7 form because P6 has no alpha channel. PNG colour type 6 is RGB with alpha, type 2
// below is plain RGB and type 0 is grey.
Bytes rgbaPng(int width, int height, const std::vector<RGBA>& pixels) {
    Bytes samples;
    for (const RGBA& p : pixels)
        samples.insert(samples.end(), {p.r, p.g, p.b, p.a});
    const std::string header = "P7\nWIDTH " + std::to_string(width) + "\nHEIGHT " +
                               std::to_string(height) +
                               "\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n";
    return encodePng(header, samples, 6, 8);
}

Bytes rgbPng(int width, int height, const Bytes& samples) {
    return encodePng("P6\n" + std::to_string(width) + " " + std::to_string(height) + "\n255\n",
                     samples, 2, 8);
}

// Sixteen-bit samples go out high byte first, as netpbm wants them: 12345 is 0x3039 and becomes
// 0x30, 0x39. At 8 bits only the low byte is written, so values must not exceed 255.
Bytes greyPng(int width, int height, const std::vector<std::uint16_t>& values, int bitDepth) {
    Bytes samples;
    for (const std::uint16_t v : values) {
        if (bitDepth == 16)
            samples.push_back(static_cast<std::uint8_t>(v >> 8));
        samples.push_back(static_cast<std::uint8_t>(v & 0xFF));
    }
    const int maxValue = bitDepth == 16 ? 65535 : 255;
    return encodePng("P5\n" + std::to_string(width) + " " + std::to_string(height) + "\n" +
                         std::to_string(maxValue) + "\n",
                     samples, 0, bitDepth);
}

// Row by row for a 3 x 2 picture, so index i is pixel (i % 3, i / 3). The third pixel has full
// blue under zero alpha, which shows up a loader that drops the colour of transparent pixels.
const std::vector<RGBA> colourPixels = {
    {255, 0, 0, 255}, {0, 255, 0, 128},     {0, 0, 255, 0},
    {10, 20, 30, 40}, {200, 201, 202, 203}, {1, 2, 3, 4},
};

TEST(ImageLoaders, SeparateAlphaTakesItsAlphaFromTheGreyPicture) {
    const Bytes alpha = greyPng(3, 2, {0, 50, 100, 150, 200, 255}, 8);
    const Owned<OwnedImage<RGBA>> image =
        loadImageSeparateAlpha(rgbaPng(3, 2, colourPixels), alpha);
    ASSERT_EQ(image->width(), 3);
    ASSERT_EQ(image->height(), 2);
    EXPECT_EQ(image->pitch(), 12);
    EXPECT_EQ(image->border(), 0);
    // Each value differs from the alpha that the colour picture has at the same place, so keeping
    // the wrong one cannot pass.
    const std::uint8_t expectedAlpha[] = {0, 50, 100, 150, 200, 255};
    for (int i = 0; i < 6; ++i) {
        const RGBA p = image->imageRef().at(i % 3, i / 3);
        const RGBA c = colourPixels[i];
        EXPECT_EQ(p, (RGBA{c.r, c.g, c.b, expectedAlpha[i]})) << i;
    }
}

TEST(ImageLoaders, FilledAlphaReplacesEveryAlphaByte) {
    const Owned<OwnedImage<RGBA>> image = loadImageWithFilledAlpha(rgbaPng(3, 2, colourPixels), 0);
    for (int i = 0; i < 6; ++i) {
        const RGBA c = colourPixels[i];
        EXPECT_EQ(image->imageRef().at(i % 3, i / 3), (RGBA{c.r, c.g, c.b, 0})) << i;
    }
    // A picture without alpha gets it too.
    const Owned<OwnedImage<RGBA>> opaque = loadImageWithFilledAlpha(rgbPng(1, 1, {7, 8, 9}), 77);
    EXPECT_EQ(opaque->imageRef().at(0, 0), (RGBA{7, 8, 9, 77}));
}

TEST(ImageLoaders, DepthFromColourIsTheScaledMeanOfTheChannels) {
    // floor(257 (r + g + b) / 3): (255, 0, 0) is 21845, white 65535.
    const Owned<OwnedImage<L16>> depth =
        loadOwnedImageDepth(rgbPng(4, 1, {255, 0, 0, 255, 255, 255, 1, 2, 3, 0, 0, 1}));
    ASSERT_EQ(depth->width(), 4);
    EXPECT_EQ(depth->pitch(), 8);
    // The last two separate truncation from other roundings: (1, 2, 3) gives 257 x 6 / 3 = 514
    // exactly, while (0, 0, 1) gives 85.67 and must become 85, not 86.
    const std::uint16_t expected[] = {21845, 65535, 514, 85};
    for (int x = 0; x < 4; ++x)
        EXPECT_EQ(depth->imageRef().at(x, 0).l, expected[x]) << x;
}

TEST(ImageLoaders, SixteenBitGreyDepthPassesThrough) {
    const std::vector<std::uint16_t> values = {0, 1, 12345, 40000, 65534, 65535};
    const Owned<OwnedImage<L16>> depth = loadOwnedImageDepth(greyPng(2, 3, values, 16));
    ASSERT_EQ(depth->width(), 2);
    ASSERT_EQ(depth->height(), 3);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(depth->imageRef().at(i % 2, i / 2).l, values[i]) << i;

    // Eight-bit grey is stretched to the full range: 255 x 257 = 65535.
    const Owned<OwnedImage<L16>> fromBytes = loadOwnedImageDepth(greyPng(2, 1, {0, 255}, 8));
    EXPECT_EQ(fromBytes->imageRef().at(0, 0).l, 0);
    EXPECT_EQ(fromBytes->imageRef().at(1, 0).l, 65535);
}

TEST(ImageLoaders, TakingOverADecodedPictureLeavesItEmpty) {
    ocrin::Image decoded;
    ASSERT_TRUE(decoded.loadFromMemory(rgbaPng(3, 2, colourPixels), 0x21A0C00));
    const Owned<OwnedImage<RGBA>> image = takeOverDecodedRGBA(decoded);
    // Both pointers must be cleared, or the block would have two owners once the new image holds
    // it.
    EXPECT_EQ(decoded.ownedBlock, nullptr);
    EXPECT_EQ(decoded.data, nullptr);
    EXPECT_EQ(image->imageRef().at(2, 1), colourPixels[5]);
}

TEST(ImageLoadersDeathTest, BrokenOrMismatchedPicturesStopTheProgram) {
    const Bytes colour = rgbaPng(3, 2, colourPixels);
    const Bytes wrongSize = greyPng(2, 2, {1, 2, 3, 4}, 8);
    const Bytes garbage = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    // The empty pattern matches whatever is printed, so only the death itself is checked. Both
    // pictures decode on their own, as 3 x 2 and 2 x 2; it is the difference in size that must
    // stop the program.
    EXPECT_DEATH(loadImageSeparateAlpha(colour, wrongSize), "");
    EXPECT_DEATH(loadImageWithFilledAlpha(garbage, 0), "");
    EXPECT_DEATH(loadOwnedImageDepth({}), "");
}

} // namespace
