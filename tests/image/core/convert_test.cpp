/*
 * Checks that Image::convertTo gives the right bytes, layout, type and error. Tests put tightly
 * packed pixels into an image with fill, convert it in place, and read the result back with
 * pixelsOf, so row padding and row direction never enter a comparison. Expected values come from
 * tables worked out by hand or from the reference namespace, which converts one pixel at a time
 * through floating-point RGBA, with shortcuts for equal types and for plain 8-bit ones. The
 * remaining tests cover when storage is kept or replaced, several layers, empty images, and the
 * state an image is in after a failed conversion.
 */
#include "image/core/image.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

namespace ocrin {
namespace {

using enum PixelType;
using Bytes = std::vector<std::uint8_t>;

/// An image of `type` whose rows hold `pixels` in turn, each row in storage laid out as asked.
void fill(Image& image, PixelType type, int width, int height, const Bytes& pixels,
          LayoutConstraints constraints = 0) {
    // The two checks below are fatal, which GoogleTest allows only in a function returning void.
    // They end fill but not the test that called it.
    const auto storage =
        allocatePixelStorage(nullptr, type, 1, width, height, constraints, 0, false);
    ASSERT_TRUE(storage);
    // Whatever the image held goes first, because the next lines overwrite the fields that refer
    // to it. From then on the image owns the new block.
    image.releasePixels();
    image.ownedBlock = storage->block;
    image.data = storage->data;
    image.pitch = storage->pitch;
    image.type = type;
    image.width = width;
    image.height = height;
    image.layers = 1;
    image.layoutConstraints = constraints;
    const std::size_t rowBytes = std::size_t(width) * pixelTypeBytesPerPixel(type);
    ASSERT_EQ(pixels.size(), rowBytes * height);
    // Rows are copied one by one because the pitch may exceed the row's bytes. The offset is
    // signed so that rows stored upward work too, with data pointing at the first row.
    for (int y = 0; y < height; ++y)
        std::memcpy(image.data + std::ptrdiff_t(y) * image.pitch, pixels.data() + y * rowBytes,
                    rowBytes);
}

// The inverse of fill: the first layer's rows, top to bottom, without padding. An image of height
// 0 gives an empty vector.
Bytes pixelsOf(const Image& image) {
    const std::size_t rowBytes = std::size_t(image.width) * pixelTypeBytesPerPixel(image.type);
    Bytes bytes(rowBytes * image.height);
    for (int y = 0; y < image.height; ++y)
        std::memcpy(bytes.data() + y * rowBytes, image.data + std::ptrdiff_t(y) * image.pitch,
                    rowBytes);
    return bytes;
}

// The samples' bytes in the machine's own order, which is how multi-byte samples lie in an image.
template <class T>
Bytes bytesOf(std::initializer_list<T> samples) {
    Bytes bytes(samples.size() * sizeof(T));
    std::memcpy(bytes.data(), std::data(samples), bytes.size());
    return bytes;
}

// Converts a single pixel. A failure is reported with EXPECT, since a function that returns a
// value cannot use ASSERT.
Bytes converted(PixelType from, const Bytes& pixel, PixelType to) {
    Image image;
    fill(image, from, 1, 1, pixel);
    EXPECT_TRUE(image.convertTo(to, 0)) << image.error;
    return pixelsOf(image);
}

TEST(Conversion, KnownPixelsGiveKnownValues) {
    // Worked by hand, rounding to nearest. Grey is the plain mean: (10 + 200 + 30) / 3 = 80, and
    // 80 * 257 = 20560 in 16 bits. Premultiplying gives 200 * 128 / 255 = 100.4, stored as 100;
    // dividing back gives 100 * 255 / 128 = 199.2, so 199 and not 200 returns. Widening a grey
    // byte multiplies it by 257: 77 becomes 19789.
    const struct {
        PixelType from;
        Bytes pixel;
        PixelType to;
        Bytes expected;
    } cases[] = {
        {rgbU8, {10, 200, 30}, greyU8, {10}}, // through rgbaU8: the red byte
        {rgbU8, {10, 200, 30}, greyU16, bytesOf<std::uint16_t>({20560})},
        {rgbU16, bytesOf<std::uint16_t>({1000, 40000, 65535}), greyU8, {138}},
        {rgbaU8, {200, 100, 50, 128}, rgbaPremulU8, {100, 50, 25, 128}},
        {rgbaPremulU8, {100, 50, 25, 128}, rgbaU8, {199, 100, 50, 128}},
        {rgbaPremulU8, {100, 50, 25, 0}, rgbaU8, {100, 50, 25, 0}}, // nothing to divide by
        {greyAlphaPremulU16, bytesOf<std::uint16_t>({300, 0}), greyAlphaU16,
         bytesOf<std::uint16_t>({300, 0})},
        {rgbaPremulF32, bytesOf<float>({0.25f, 0.5f, 0.75f, 0}), rgbaF32,
         bytesOf<float>({0.25f, 0.5f, 0.75f, 0})},
        {greyAlphaU8, {77, 9}, rgbU8, {77, 77, 77}},
        {greyU8, {77}, rgbaU16, bytesOf<std::uint16_t>({19789, 19789, 19789, 65535})},
    };
    for (const auto& c : cases)
        EXPECT_EQ(converted(c.from, c.pixel, c.to), c.expected)
            << static_cast<int>(c.from) << " to " << static_cast<int>(c.to);

    // Float grey is compared with a tolerance: 240 / 255 / 3 = 0.3137. The same pixel gives 10 as
    // greyU8, since only conversions between plain 8-bit types take the red byte instead of the
    // mean.
    float grey;
    const Bytes greyBytes = converted(rgbU8, {10, 200, 30}, greyF32);
    std::memcpy(&grey, greyBytes.data(), 4);
    EXPECT_NEAR(grey, 0.3137f, 1e-4f);
}

TEST(Conversion, GreyBytesSurviveARoundTripThroughRgba) {
    // 16 by 16 pixels hold each byte value exactly once. Grey is repeated into red, green and
    // blue, and red is taken back, so no value may change.
    Bytes grey(256);
    for (int i = 0; i < 256; ++i)
        grey[i] = static_cast<std::uint8_t>(i);
    Image image;
    fill(image, greyU8, 16, 16, grey);
    ASSERT_TRUE(image.convertTo(rgbaU8, 0));
    ASSERT_TRUE(image.convertTo(greyU8, 0));
    EXPECT_EQ(pixelsOf(image), grey);
}

TEST(Conversion, FloatsOutOfRangeAreClampedAndNaNBecomesZero) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // Two RGBA pixels: the first has NaN as blue and infinity as alpha, the second has 2.0 as blue
    // and minus infinity as alpha.
    const Bytes source = bytesOf<float>({-0.5f, 1.5f, nan, inf, 0.25f, 0.5f, 2.0f, -inf});
    // Clamping comes last, on the stored sample. The second pixel's grey therefore counts 2.0 in
    // full: 2.75 * 255 / 3 = 233.75, stored as 234. Premultiplying by an infinite alpha sends 1.5
    // to 255 and -0.5 to 0, and by minus infinity sends the second pixel's positive colours to 0.
    // Converting to the same type leaves even NaN and the infinities as they were.
    const struct {
        PixelType to;
        Bytes expected;
    } cases[] = {
        {rgbaU8, {0, 255, 0, 255, 64, 128, 255, 0}},
        {rgbaU16, bytesOf<std::uint16_t>({0, 65535, 0, 65535, 16384, 32768, 65535, 0})},
        {rgbU8, {0, 255, 0, 64, 128, 255}},
        {greyU8, {0, 234}}, // NaN in the first sum
        {greyAlphaU8, {0, 255, 234, 0}},
        {rgbaPremulU8, {0, 255, 0, 255, 0, 0, 0, 0}},
        {rgbaF32, source},
    };
    for (const auto& c : cases) {
        Image image;
        fill(image, rgbaF32, 2, 1, source);
        ASSERT_TRUE(image.convertTo(c.to, 0));
        EXPECT_EQ(pixelsOf(image), c.expected) << static_cast<int>(c.to);
    }
}

// The rules of conversion, one pixel at a time, for the comparison below.
namespace reference {

// What a type's number says about its pixels. The channel count includes alpha, which is the last
// sample when present.
struct Kind {
    int channels;
    int sampleBytes;
    bool premultiplied;
    bool grey;
    bool alpha;
};

// Relies on the order of PixelType: nine grey types before nine colour ones, each nine split into
// no alpha, alpha and premultiplied alpha, and each three into 1, 2 and 4-byte samples. For 16, 16
// % 9 / 3 = 2 means premultiplied and 16 % 3 = 1 means 2-byte samples, in four channels.
// Reordering the enum breaks this; none is not covered.
Kind kindOf(PixelType type) {
    const int value = static_cast<int>(type);
    const int alphaKind = value % 9 / 3;
    const bool grey = value < 9;
    const int sampleBytes[] = {1, 2, 4};
    return {(grey ? 1 : 3) + (alphaKind ? 1 : 0), sampleBytes[value % 3], alphaKind == 2, grey,
            alphaKind != 0};
}

// The stored value that stands for 1.0. Float samples are stored unscaled.
float scaleOf(const Kind& kind) {
    return kind.sampleBytes == 1 ? 255.0f : kind.sampleBytes == 2 ? 65535.0f : 1.0f;
}

// Returns the sample as stored, not yet divided by its scale. Wider samples are copied out with
// memcpy because a byte buffer promises no alignment for them.
float sampleAt(const std::uint8_t* pixel, const Kind& kind, int index) {
    if (kind.sampleBytes == 1)
        return pixel[index];
    if (kind.sampleBytes == 2) {
        std::uint16_t value;
        std::memcpy(&value, pixel + 2 * index, 2);
        return value;
    }
    float value;
    std::memcpy(&value, pixel + 4 * index, 4);
    return value;
}

// Takes a value already in the units of the sample, so 0 to 255 for a byte. Floats are written as
// they are, without clamping.
void putSample(std::uint8_t* pixel, const Kind& kind, int index, float value) {
    const float scale = scaleOf(kind);
    if (kind.sampleBytes == 4) {
        std::memcpy(pixel + 4 * index, &value, 4);
        return;
    }
    float rounded = value + 0.5f;
    // NaN fails this comparison and becomes 0. Both limits must be applied before the cast,
    // because converting a float outside the integer's range is undefined.
    rounded = rounded > 0 ? rounded : 0;
    rounded = rounded < scale ? rounded : scale;
    const auto integer = static_cast<std::uint16_t>(rounded);
    if (kind.sampleBytes == 1)
        pixel[index] = static_cast<std::uint8_t>(integer);
    else
        std::memcpy(pixel + 2 * index, &integer, 2);
}

void toRgbaF32(PixelType type, const std::uint8_t* pixel, float* rgba) {
    const Kind kind = kindOf(type);
    const float scale = scaleOf(kind);
    float s[4];
    for (int c = 0; c < kind.channels; ++c)
        s[c] = kind.sampleBytes == 4 ? sampleAt(pixel, kind, c) : sampleAt(pixel, kind, c) / scale;
    // The number of colour samples is also the index of alpha: 1 for grey, 3 for colour.
    const int colours = kind.grey ? 1 : 3;
    const float alpha = kind.alpha ? s[colours] : 1.0f;
    for (int c = 0; c < 3; ++c) {
        float colour = s[kind.grey ? 0 : c];
        // A transparent premultiplied pixel keeps its colours undivided, so {100, 50, 25, 0} comes
        // through with the same colours.
        if (kind.premultiplied && alpha != 0)
            colour = colour / alpha;
        rgba[c] = colour;
    }
    rgba[3] = alpha;
}

// Results are compared bit for bit, so the order of the float operations matters: sum, times
// alpha, times scale, and the division by 3 last. Taking the mean first could round differently.
void fromRgbaF32(const float* rgba, PixelType type, std::uint8_t* pixel) {
    const Kind kind = kindOf(type);
    const float scale = scaleOf(kind);
    const float a = rgba[3];
    const bool integer = kind.sampleBytes != 4;
    if (kind.grey) {
        const float sum = rgba[0] + rgba[1] + rgba[2];
        const float weighted = kind.premultiplied ? sum * a : sum;
        putSample(pixel, kind, 0, integer ? weighted * scale / 3 : weighted / 3);
    } else {
        for (int c = 0; c < 3; ++c) {
            const float colour = kind.premultiplied ? rgba[c] * a : rgba[c];
            putSample(pixel, kind, c, integer ? colour * scale : colour);
        }
    }
    if (kind.alpha)
        putSample(pixel, kind, kind.channels - 1, integer ? a * scale : a);
}

// The 8-bit types without premultiplication. Conversions among them move bytes and do no
// arithmetic.
bool isEightBitSet(PixelType type) {
    return type == greyU8 || type == greyAlphaU8 || type == rgbU8 || type == rgbaU8;
}

// Equal types are copied, which keeps float bit patterns intact. Pairs of plain 8-bit types pass
// through RGBA bytes, where grey is repeated, missing alpha becomes 255, and colour becomes grey
// by its red byte. The rest goes through float RGBA.
Bytes convert(PixelType from, const Bytes& pixels, PixelType to) {
    const int fromBytes = pixelTypeBytesPerPixel(from);
    const int toBytes = pixelTypeBytesPerPixel(to);
    const std::size_t count = pixels.size() / fromBytes;
    Bytes result(count * toBytes);
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t* in = pixels.data() + i * fromBytes;
        std::uint8_t* out = result.data() + i * toBytes;
        if (from == to) {
            std::memcpy(out, in, fromBytes);
        } else if (isEightBitSet(from) && isEightBitSet(to)) {
            const Kind inKind = kindOf(from);
            const Kind outKind = kindOf(to);
            const std::uint8_t rgba[4] = {in[0], in[inKind.grey ? 0 : 1], in[inKind.grey ? 0 : 2],
                                          inKind.alpha ? in[inKind.channels - 1]
                                                       : std::uint8_t{255}};
            out[0] = rgba[0];
            if (!outKind.grey) {
                out[1] = rgba[1];
                out[2] = rgba[2];
            }
            if (outKind.alpha)
                out[outKind.channels - 1] = rgba[3];
        } else {
            float rgba[4];
            toRgbaF32(from, in, rgba);
            fromRgbaF32(rgba, to, out);
        }
    }
    return result;
}

} // namespace reference

// Fills count pixels sample by sample. Colours are drawn independently of alpha, so a
// premultiplied colour may exceed its alpha; dividing then gives more than 1, which integer
// targets clamp.
Bytes randomPixels(PixelType type, int count, std::mt19937& random) {
    const reference::Kind kind = reference::kindOf(type);
    Bytes bytes(std::size_t(count) * pixelTypeBytesPerPixel(type));
    for (int i = 0; i < count * kind.channels; ++i) {
        std::uint8_t* at = bytes.data() + std::size_t(i) * kind.sampleBytes;
        const bool isAlpha = kind.alpha && i % kind.channels == kind.channels - 1;
        // The second pixel of the buffer gets alpha 0, so types with alpha meet the case without
        // division whenever count is at least 2.
        const bool transparent = isAlpha && i / kind.channels == 1; // one pixel in every row
        if (kind.sampleBytes == 1) {
            *at = transparent ? 0 : static_cast<std::uint8_t>(random());
        } else if (kind.sampleBytes == 2) {
            const auto value = static_cast<std::uint16_t>(transparent ? 0 : random());
            std::memcpy(at, &value, 2);
        } else {
            const float value = transparent ? 0 : std::uniform_real_distribution<float>()(random);
            std::memcpy(at, &value, 4);
        }
    }
    return bytes;
}

TEST(Conversion, EveryPairOfTypesFollowsThePerPixelRulesAtEveryRowLength) {
    // The fixed seed makes each run use the same pixels, so a failure can be repeated.
    std::mt19937 random(7);
    // Two rows, so that a wrong step from one row to the next shows. It also gives width 1 the
    // second pixel that randomPixels makes transparent.
    constexpr int height = 2;
    for (int from = 0; from <= static_cast<int>(rgbaPremulF32); ++from) {
        for (int to = 0; to <= static_cast<int>(rgbaPremulF32); ++to) {
            for (int width = 1; width <= 9; ++width) {
                const Bytes source = randomPixels(PixelType(from), width * height, random);
                Image image;
                fill(image, PixelType(from), width, height, source, 0x10); // pitch 2-aligned
                ASSERT_TRUE(image.convertTo(PixelType(to), 0)) << image.error;
                ASSERT_EQ(pixelsOf(image),
                          reference::convert(PixelType(from), source, PixelType(to)))
                    << from << " to " << to << ", width " << width;
            }
        }
    }
}

TEST(Conversion, StorageThatAlreadyFitsIsKept) {
    Image image;
    fill(image, rgbaU8, 10, 3, Bytes(120, 7), 0xC00);
    // An unchanged pointer shows that nothing was reallocated. The image must still record the
    // constraints now asked for, not those it was allocated with.
    const std::uint8_t* before = image.data;
    ASSERT_TRUE(image.convertTo(rgbaU8, 0x411)); // pairs of pixels, 2-byte rows, downward
    EXPECT_EQ(image.data, before);
    EXPECT_EQ(image.layoutConstraints, 0x411);
    EXPECT_EQ(image.error, nullptr);
}

TEST(Conversion, AStricterLayoutMovesThePixels) {
    // Each of the 90 bytes has a different value, so a row or pixel that lands in the wrong place
    // changes the comparison.
    Bytes pixels(10 * 3 * 3);
    for (std::size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = static_cast<std::uint8_t>(i);
    for (const int asked : {0x80, 0x60, 0x400, 0xC0C}) {
        const auto constraints = static_cast<LayoutConstraints>(asked);
        Image image;
        fill(image, rgbU8, 10, 3, pixels, 0x200); // upward rows to begin with
        const std::uint8_t* before = image.data;
        ASSERT_TRUE(image.convertTo(rgbU8, constraints)) << std::hex << constraints;
        EXPECT_NE(image.data, before);
        EXPECT_EQ(image.layoutConstraints, constraints);
        EXPECT_EQ(pixelsOf(image), pixels) << std::hex << constraints;

        const std::uint8_t* after = image.data; // the new storage meets what was asked
        ASSERT_TRUE(image.convertTo(rgbU8, constraints));
        EXPECT_EQ(image.data, after);
    }
}

TEST(Conversion, EveryLayerIsConverted) {
    // Built by hand because fill makes a single layer: here two layers of 3 by 1 pixels.
    const auto storage = allocatePixelStorage(nullptr, greyU8, 2, 3, 1, 0, 0, false);
    ASSERT_TRUE(storage);
    Image image;
    image.ownedBlock = storage->block;
    image.data = storage->data;
    image.pitch = storage->pitch;
    image.layerStride = storage->layerStride;
    image.type = greyU8;
    image.width = 3;
    image.height = 1;
    image.layers = 2;
    const std::uint8_t grey[] = {1, 2, 3, 4, 5, 6};
    // One copy covers both layers, which relies on storage without constraints having no padding
    // between rows or layers.
    std::memcpy(image.data, grey, 6);
    ASSERT_TRUE(image.convertTo(greyAlphaU8, 0));
    const std::uint8_t expected[] = {1, 255, 2, 255, 3, 255, 4, 255, 5, 255, 6, 255};
    // The stride is in bytes and must follow the new type: 3 pixels of 2 bytes in one row.
    EXPECT_EQ(image.layerStride, 6);
    EXPECT_EQ(std::memcmp(image.data, expected, 12), 0);
}

TEST(Conversion, AnEmptyImageTakesTheNewType) {
    Image image;
    fill(image, rgbaU8, 0, 0, {}, 0x40); // a block of alignment slack and no pixels
    ASSERT_NE(image.data, nullptr);
    ASSERT_TRUE(image.convertTo(greyU16, 0));
    EXPECT_EQ(image.type, greyU16);

    // This image never had storage. Converting it still succeeds and records the type and
    // constraints.
    Image nothing;
    ASSERT_TRUE(nothing.convertTo(rgbU8, 0xC00));
    EXPECT_EQ(nothing.type, rgbU8);
    EXPECT_EQ(nothing.layoutConstraints, 0xC00);
}

TEST(Conversion, NoTypeIsRefused) {
    Image image;
    fill(image, rgbU8, 2, 2, Bytes(12, 1));
    // A failed conversion sets the type to none but keeps the block, so the image still has
    // something to release.
    EXPECT_FALSE(image.convertTo(none, 0));
    EXPECT_STREQ(image.error, "Unsupported image pixel type conversion");
    EXPECT_EQ(image.type, none);
    EXPECT_NE(image.ownedBlock, nullptr); // kept, and released with the image

    // What that failure left behind cannot be converted either.
    EXPECT_FALSE(image.convertTo(rgbaU8, 0));
    EXPECT_STREQ(image.error, "Unsupported image pixel type conversion");
}

TEST(Conversion, StorageBeyondTheLimitsIsOutOfMemory) {
    Image image;
    fill(image, greyU8, 1, 1, {9});
    // Only the declared width changes; the storage still holds one pixel. The conversion must
    // therefore fail at allocation, before it reads any pixels.
    image.width = 16'777'217; // as no allocation could hold
    EXPECT_FALSE(image.convertTo(rgbaU8, 0));
    EXPECT_STREQ(image.error, "Out of memory");
    EXPECT_EQ(image.type, none);
}

} // namespace
} // namespace ocrin
