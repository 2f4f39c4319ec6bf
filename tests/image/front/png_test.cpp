/*
 * Tests PNG loading and saving against ImageMagick where it is installed, and against files built
 * by hand elsewhere. rawPicture makes big-endian samples, as PNG and the raw files store them, and
 * nativeSamples turns them into the order an Image holds. Picture wraps such samples as an Image,
 * saved writes it to a growing memory stream, and pixelsOf extracts loaded pixels without row
 * padding, so results can be compared as plain byte vectors. The other tests edit or parse the
 * saved bytes, relying on the fixed place of PNG's signature and header chunk.
 */
#include "image/png_format.h"
#include "outside_tools.h"
#include "support/allocation_counter.h"

#include <gtest/gtest.h>
#include <miniz.h>

#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <thread>

namespace ocrin {
namespace {

using test::Bytes;
using enum PixelType;

// Ties one pixel layout to its three names: the tool's, the PNG header's and the PixelType that
// loading without flags must give.
struct PngKind {
    const char* rawFormat; // ImageMagick's name for raw samples of this layout
    int colourType;        // in the PNG header
    int channels;
    int bits;
    PixelType type;
};

constexpr PngKind pngKinds[] = {
    {"gray", 0, 1, 8, greyU8}, {"graya", 4, 2, 8, greyAlphaU8}, {"rgb", 2, 3, 8, rgbU8},
    {"rgba", 6, 4, 8, rgbaU8}, {"gray", 0, 1, 16, greyU16},     {"graya", 4, 2, 16, greyAlphaU16},
    {"rgb", 2, 3, 16, rgbU16}, {"rgba", 6, 4, 16, rgbaU16},
};

/// Samples of a picture with gradients and noise, big-endian when they are 16-bit.
Bytes rawPicture(int width, int height, int channels, int bits) {
    // The fixed seed gives the same picture on every call with the same arguments, so a failure
    // can be repeated.
    std::mt19937 random(11);
    Bytes raw;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width * channels; ++x) {
            // x counts samples, not pixels, so the first `width` samples of a row are gradient and
            // the rest noise. A picture with one channel is therefore gradient throughout.
            const unsigned value = x < width ? unsigned(x * 2311 + y * 977) : unsigned(random());
            // 16-bit samples put their high byte first. With 8 bits only the low byte of the value
            // is kept.
            if (bits == 16)
                raw.push_back(static_cast<std::uint8_t>(value >> 8));
            raw.push_back(static_cast<std::uint8_t>(value));
        }
    }
    return raw;
}

/// RGBA samples in the machine's order, from big-endian raw ones.
Bytes nativeSamples(const Bytes& raw, int bits) {
    if (bits == 8)
        return raw;
    // Bytes 0x12, 0x34 are joined to 0x1234 and copied back in the machine's own order, so the
    // code works on either kind of machine.
    Bytes native(raw.size());
    for (std::size_t i = 0; i + 1 < raw.size(); i += 2) {
        const auto sample = static_cast<std::uint16_t>(raw[i] << 8 | raw[i + 1]);
        std::memcpy(&native[i], &sample, 2);
    }
    return native;
}

Bytes pixelsOf(const Image& image) {
    const std::size_t rowBytes = std::size_t(image.width) * pixelTypeBytesPerPixel(image.type);
    Bytes pixels;
    for (int y = 0; y < image.height; ++y) {
        // Steps by the pitch but copies only the bytes of the pixels, so padding is left out. The
        // signed multiplication also allows a negative pitch.
        const std::uint8_t* row = image.data + std::ptrdiff_t(y) * image.pitch;
        pixels.insert(pixels.end(), row, row + rowBytes);
    }
    return pixels;
}

std::string sizeOption(int width, int height) {
    return " -size " + std::to_string(width) + "x" + std::to_string(height) + " ";
}

TEST(PngReference, FilesFromImageMagickDecodeToItsPixels) {
    if (!*test::convertTool)
        GTEST_SKIP() << "needs ImageMagick's convert";
    constexpr int width = 23;
    constexpr int height = 9;
    test::ScratchFolder folder;
    for (const PngKind& kind : pngKinds) {
        for (const bool withDensity : {false, true}) {
            const std::string depth = " -depth " + std::to_string(kind.bits) + " ";
            folder.write("source.raw", rawPicture(width, height, kind.channels, kind.bits));
            // Raw samples carry no header, so size, depth and byte order must come before the
            // input's name. The two defines stop the tool from choosing a smaller layout for the
            // picture.
            const std::string make =
                "-endian MSB" + sizeOption(width, height) + depth + kind.rawFormat +
                ":source.raw -define png:color-type=" + std::to_string(kind.colourType) +
                " -define png:bit-depth=" + std::to_string(kind.bits) +
                (withDensity ? " -units PixelsPerCentimeter -density 50x25" : "") + " made.png";
            ASSERT_TRUE(folder.run(test::convertTool, make)) << folder.output;
            ASSERT_TRUE(
                folder.run(test::convertTool, "made.png -endian MSB" + depth + "rgba:expected.raw"))
                << folder.output;
            const Bytes png = folder.read("made.png");
            // The signature takes 8 bytes, the chunk's length and tag another 8, and width and
            // height 8 more. That puts the bit depth at 24 and the colour type at 25. If the tool
            // chose differently, the type check below would blame the loader for it.
            ASSERT_GT(png.size(), 26u);
            ASSERT_EQ(png[24], kind.bits) << "ImageMagick chose another layout";
            ASSERT_EQ(png[25], kind.colourType) << "ImageMagick chose another layout";
            const std::string what = std::string(kind.rawFormat) + " " + std::to_string(kind.bits);

            Image image;
            ASSERT_TRUE(image.loadFromMemory(png, 0)) << image.error;
            EXPECT_EQ(image.type, kind.type) << what;
            EXPECT_EQ(image.width, width);
            EXPECT_EQ(image.height, height);
            EXPECT_EQ(image.pitch, width * kind.channels * kind.bits / 8);
            // 50 by 25 pixels per centimetre give a ratio of 2, and 25 x 2.54 = 63.5 pixels per
            // inch vertically. Without a density both are -1.
            EXPECT_EQ(image.aspectRatio, withDensity ? 2.0f : -1.0f) << what;
            EXPECT_FLOAT_EQ(image.verticalDpi, withDensity ? 63.5f : -1.0f) << what;

            // The tool's expected file has four channels for every kind, so the loader is asked
            // for the same four at an unchanged depth.
            const int asRgba =
                loadAsRgb | loadWithAlpha | (kind.bits == 16 ? loadAs16Bit : loadAs8Bit);
            ASSERT_TRUE(image.loadFromMemory(png, asRgba)) << image.error;
            EXPECT_EQ(pixelsOf(image), nativeSamples(folder.read("expected.raw"), kind.bits))
                << what;
        }
    }
}

TEST(PngReference, TheDecoderChangesTheSampleDepthWhenAsked) {
    if (!*test::convertTool)
        GTEST_SKIP() << "needs ImageMagick's convert";
    constexpr int width = 5;
    constexpr int height = 4;
    test::ScratchFolder folder;
    folder.write("source.raw", rawPicture(width, height, 3, 16));
    ASSERT_TRUE(folder.run(test::convertTool, "-endian MSB" + sizeOption(width, height) +
                                                  "-depth 16 rgb:source.raw deep.png"))
        << folder.output;
    const Bytes deep = folder.read("deep.png");
    const Bytes source = folder.read("source.raw");

    Image image;
    ASSERT_TRUE(image.loadFromMemory(deep, loadAs8Bit)) << image.error;
    EXPECT_EQ(image.type, rgbU8);
    Bytes highBytes; // what the decoder keeps of a 16-bit sample
    // Takes every other byte, the high one of each big-endian sample. Reducing the depth cuts and
    // does not round, so 0x12FF becomes 0x12.
    for (std::size_t i = 0; i < source.size(); i += 2)
        highBytes.push_back(source[i]);
    EXPECT_EQ(pixelsOf(image), highBytes);

    // And the other way: 8-bit samples s become s × 257.
    folder.write("shallow.raw", highBytes);
    ASSERT_TRUE(folder.run(test::convertTool,
                           sizeOption(width, height) + "-depth 8 rgb:shallow.raw shallow.png"))
        << folder.output;
    ASSERT_TRUE(image.loadFromMemory(folder.read("shallow.png"), loadAs16Bit)) << image.error;
    EXPECT_EQ(image.type, rgbU16);
    Bytes widened;
    // s x 257 is s x 256 + s, so both bytes of the wide sample equal s: 0x12 becomes 0x1212. The
    // byte order therefore does not matter here.
    for (const std::uint8_t sample : highBytes)
        for (int copy = 0; copy < 2; ++copy)
            widened.push_back(sample);
    EXPECT_EQ(pixelsOf(image), widened);
}

/// A picture of `type` that holds `pixels`, its rows packed.
struct Picture {
    Picture(PixelType type, int width, int height, const Bytes& pixels);
    Image image;
};

// Hands the allocated block to the image through ownedBlock. Constraints of 0 leave no gaps
// between rows, which is why one memcpy can fill them, and `pixels` must hold exactly width x
// height pixels of the type.
Picture::Picture(PixelType type, int width, int height, const Bytes& pixels) {
    const auto storage = allocatePixelStorage(nullptr, type, 1, width, height, 0, 0, false);
    image.ownedBlock = storage->block;
    image.data = storage->data;
    image.pitch = storage->pitch;
    image.type = type;
    image.width = width;
    image.height = height;
    image.layers = 1;
    std::memcpy(image.data, pixels.data(), pixels.size());
    image.error = nullptr;
}

// Returns an empty vector for a failed save, which no successful one can produce. The bytes are
// copied out because the stream's buffer belongs to the local state.
Bytes saved(const Image& image, int flags) {
    MemoryStreamState state = MemoryStreamState::growing();
    if (!savePNG(image, memoryStream, &state, 0, flags, nullptr))
        return {};
    return Bytes(state.bytes, state.bytes + state.size);
}

/// The PNG with a pHYs chunk of these three fields placed after its header.
Bytes withDensity(Bytes png, std::uint32_t x, std::uint32_t y, std::uint8_t unit) {
    // The length 9 counts the two 4-byte densities and the unit byte, but not the tag.
    Bytes chunk = {0, 0, 0, 9, 'p', 'H', 'Y', 's'};
    for (const std::uint32_t count : {x, y})
        for (int shift = 24; shift >= 0; shift -= 8)
            chunk.push_back(static_cast<std::uint8_t>(count >> shift));
    chunk.push_back(unit);
    // A PNG checksum covers the tag and the data but not the length, so it runs over 4 + 9 = 13
    // bytes from index 4.
    const auto crc = static_cast<std::uint32_t>(mz_crc32(MZ_CRC32_INIT, &chunk[4], 13));
    for (int shift = 24; shift >= 0; shift -= 8)
        chunk.push_back(static_cast<std::uint8_t>(crc >> shift));
    // The signature has 8 bytes and the header chunk 25: length 4, tag 4, data 13 and checksum 4.
    // The density chunk has to come before the image data.
    constexpr std::size_t afterHeader = 8 + 25;
    png.insert(png.begin() + afterHeader, chunk.begin(), chunk.end());
    return png;
}

TEST(PngDensity, ComesFromThePhysChunk) {
    const Bytes plain = saved(Picture(greyU8, 1, 1, {7}).image, 0);
    ASSERT_FALSE(plain.empty());
    // With unit 1 the counts are per metre: 2835 x 0.0254 = 72.009 per inch, and 5000 / 2500 gives
    // a ratio of 2. A missing horizontal count spoils only the ratio, while a missing vertical one
    // spoils both values.
    const struct {
        std::uint32_t x, y;
        std::uint8_t unit;
        float aspectRatio, verticalDpi;
    } cases[] = {
        {2835, 2835, 1, 1, 72.009f},
        {2835, 2835, 0, 1, -1}, // only the ratio has a meaning without a unit
        {5000, 2500, 1, 2, 63.5f},
        {0, 2835, 1, -1, 72.009f}, // a count of 0 means nothing
        {2835, 0, 1, -1, -1},
        {0, 0, 0, -1, -1},
    };
    for (const auto& c : cases) {
        Image image;
        ASSERT_TRUE(image.loadFromMemory(withDensity(plain, c.x, c.y, c.unit), 0)) << image.error;
        EXPECT_FLOAT_EQ(image.aspectRatio, c.aspectRatio) << c.x << " x " << c.y;
        EXPECT_NEAR(image.verticalDpi, c.verticalDpi, 1e-3) << c.x << " x " << c.y;
        // The pixel shows that the inserted chunk did not disturb the decoding of what follows it.
        EXPECT_EQ(image.data[0], 7);
    }
    Image image;
    ASSERT_TRUE(image.loadFromMemory(plain, 0));
    EXPECT_EQ(image.aspectRatio, -1);
    EXPECT_EQ(image.verticalDpi, -1);
}

/// The four channels of every pixel, grey spread over red, green and blue, opaque without alpha.
Bytes asRgba(const Bytes& pixels, int channels, int bits) {
    const int sampleBytes = bits / 8;
    Bytes rgba;
    for (std::size_t at = 0; at < pixels.size(); at += std::size_t(channels) * sampleBytes) {
        const auto sample = [&](int c) {
            return Bytes(pixels.begin() + at + c * sampleBytes,
                         pixels.begin() + at + (c + 1) * sampleBytes);
        };
        // One or two channels mean grey, whose single sample is then repeated for red, green and
        // blue.
        const int colours = channels < 3 ? 1 : 3;
        for (int c = 0; c < 3; ++c) {
            const Bytes s = sample(colours == 1 ? 0 : c);
            rgba.insert(rgba.end(), s.begin(), s.end());
        }
        // An even channel count means that the last channel is alpha. Otherwise bytes of 0xFF
        // stand for opaque, which is the largest sample at 8 as well as 16 bits and in either byte
        // order.
        const Bytes alpha = channels % 2 == 0 ? sample(channels - 1) : Bytes(sampleBytes, 0xFF);
        rgba.insert(rgba.end(), alpha.begin(), alpha.end());
    }
    return rgba;
}

TEST(PngReference, ImageMagickReadsWhatWeSave) {
    if (!*test::convertTool)
        GTEST_SKIP() << "needs ImageMagick's convert";
    constexpr int width = 31;
    constexpr int height = 7;
    test::ScratchFolder folder;
    for (const PngKind& kind : pngKinds) {
        // Two different flag words must lead to the same header fields and pixels.
        for (const int flags : {0, 0x1A}) {
            const Bytes pixels =
                nativeSamples(rawPicture(width, height, kind.channels, kind.bits), kind.bits);
            const Bytes png = saved(Picture(kind.type, width, height, pixels).image, flags);
            ASSERT_FALSE(png.empty());
            EXPECT_EQ(png[24], kind.bits);
            EXPECT_EQ(png[25], kind.colourType);
            folder.write("saved.png", png);
            const std::string depth = " -depth " + std::to_string(kind.bits) + " ";
            ASSERT_TRUE(
                folder.run(test::convertTool, "saved.png -endian MSB" + depth + "rgba:read.raw"))
                << folder.output;
            const std::string what = std::string(kind.rawFormat) + " " + std::to_string(kind.bits);
            // The tool writes big-endian samples, so they are converted before being compared with
            // pixels in the machine's order.
            EXPECT_EQ(nativeSamples(folder.read("read.raw"), kind.bits),
                      asRgba(pixels, kind.channels, kind.bits))
                << what << " flags " << flags;

            // Loading our own file back must restore the type as well as the pixels, and this also
            // covers the loader without the tool's help on the writing side.
            Image back;
            ASSERT_TRUE(back.loadFromMemory(png, 0)) << back.error;
            EXPECT_EQ(back.type, kind.type);
            EXPECT_EQ(pixelsOf(back), pixels) << what;
        }
    }
}

/// The filter byte of every row of a PNG with one IDAT chunk.
Bytes filterBytesOf(const Bytes& png, std::size_t rowBytes) {
    // Starts after the 8-byte signature, at the length field of the first chunk.
    std::size_t at = 8;
    // Walks from chunk to chunk: each takes 12 bytes for length, tag and checksum besides its
    // data. The bound keeps the length and tag inside the file, and a file without image data ends
    // in the empty result below.
    while (at + 8 <= png.size() && std::memcmp(&png[at + 4], "IDAT", 4) != 0)
        at +=
            12 + (std::size_t(png[at]) << 24 | png[at + 1] << 16 | png[at + 2] << 8 | png[at + 3]);
    if (at + 8 > png.size())
        return {};
    const std::size_t length =
        std::size_t(png[at]) << 24 | png[at + 1] << 16 | png[at + 2] << 8 | png[at + 3];
    std::size_t inflatedBytes = 0;
    void* inflated = tinfl_decompress_mem_to_heap(&png[at + 8], length, &inflatedBytes,
                                                  TINFL_FLAG_PARSE_ZLIB_HEADER);
    Bytes filters;
    // Inflated rows consist of one filter byte and the row's data, so the filter bytes are
    // rowBytes + 1 apart: 121 for 40 pixels of rgbU8.
    for (std::size_t row = 0; row < inflatedBytes; row += rowBytes + 1)
        filters.push_back(static_cast<std::uint8_t*>(inflated)[row]);
    // miniz allocated this buffer, so it goes back through miniz's own function.
    mz_free(inflated);
    return filters;
}

TEST(PngSaving, TheFlagsCanTurnFilteringOff) {
    constexpr int width = 40;
    constexpr int height = 6;
    for (const PixelType type : {rgbU8, rgbU16}) {
        const int pixelBytes = pixelTypeBytesPerPixel(type);
        // The bytes of one pixel are equal and the next pixel is 5 higher, modulo 256. Subtracting
        // the left neighbour thus leaves a run of fives, which makes filtering worthwhile.
        Bytes gradient(std::size_t(width) * height * pixelBytes);
        for (std::size_t i = 0; i < gradient.size(); ++i)
            gradient[i] = static_cast<std::uint8_t>(i / pixelBytes * 5);
        const Picture picture(type, width, height, gradient);
        const Image& image = picture.image;

        // One filter byte per row is expected, and at least one of them must be other than 0, the
        // value for an unfiltered row. Without this check, the flag's test below would pass even
        // if the writer never filtered.
        const Bytes chosen = filterBytesOf(saved(image, 0), std::size_t(width) * pixelBytes);
        ASSERT_EQ(chosen.size(), std::size_t(height));
        EXPECT_NE(chosen, Bytes(height, 0)) << "a gradient filters well";

        const Bytes none =
            filterBytesOf(saved(image, pngNoFilter | 10), std::size_t(width) * pixelBytes);
        EXPECT_EQ(none, Bytes(height, 0));
    }
}

TEST(PngSaving, OnlyStraightIntegerPicturesOfPageZeroAreSaved) {
    const Picture floats(rgbaF32, 1, 1, Bytes(16, 0));
    const Picture premultiplied(rgbaPremulU8, 1, 1, Bytes(4, 0));
    const Picture grey(greyU8, 1, 1, {1});
    // The four refused saves share this stream, so its size of 0 afterwards proves that none of
    // them wrote even a signature before giving up.
    MemoryStreamState state = MemoryStreamState::growing();
    EXPECT_FALSE(savePNG(floats.image, memoryStream, &state, 0, 0, nullptr));
    EXPECT_FALSE(savePNG(premultiplied.image, memoryStream, &state, 0, 0, nullptr));
    EXPECT_FALSE(savePNG(grey.image, memoryStream, &state, 1, 0, nullptr));
    EXPECT_FALSE(savePNG(Image(), memoryStream, &state, 0, 0, nullptr));
    EXPECT_EQ(state.size, 0u);

    // A viewing state accepts no writes. The grey picture can be saved elsewhere, so the false
    // result comes from the stream, and the writer must pass that on.
    MemoryStreamState readOnly = MemoryStreamState::over({});
    EXPECT_FALSE(savePNG(grey.image, memoryStream, &readOnly, 0, 0, nullptr)); // nowhere to write
}

TEST(PngLoading, FailuresUseTheLoadersTexts) {
    const Bytes png = saved(Picture(rgbU8, 8, 8, Bytes(192, 50)).image, 0);
    ASSERT_FALSE(png.empty());
    Bytes corrupt = png;
    // The header ends at 33 and the next chunk's length and tag at 41, so 45 is the fifth byte of
    // its data.
    corrupt[45] ^= 0xFF; // inside the compressed data
    // The first file is whole and fails on its flags alone. The cuts fall after the header chunk
    // at 40 bytes and inside it at 20, and both must give the same text as damaged data.
    const struct {
        Bytes file;
        int flags;
        const char* error;
    } cases[] = {
        {png, loadWithAlpha | loadWithoutAlpha, "Invalid image decoding flags"},
        {Bytes(png.begin(), png.begin() + 40), 0, "Image decoding failed"},
        {Bytes(png.begin(), png.begin() + 20), 0, "Image decoding failed"},
        {corrupt, 0, "Image decoding failed"},
    };
    for (const auto& c : cases) {
        Image image;
        EXPECT_FALSE(image.loadFromMemory(c.file, c.flags));
        EXPECT_STREQ(image.error, c.error);
        EXPECT_EQ(image.type, none);
    }

    IOStream cannotRewind = memoryStream;
    cannotRewind.seek = [](void*, std::int64_t, int) { return -1; };
    MemoryStreamState state = MemoryStreamState::over(png);
    Image image;
    // Calls the loader directly, because identification also needs to go back in the stream and
    // would not recognise the file at all.
    loadPNG(image, cannotRewind, &state, 0, 0, nullptr);
    EXPECT_STREQ(image.error, "I/O failure while decoding image");
}

TEST(PngLoading, ACompressedFloodNeverTakesMoreThanThePictureNeeds) {
    // One grey pixel whose data inflates to 16 MB of zeros.
    const Bytes zeros(std::size_t{16} << 20, 0);
    std::size_t packedBytes = 0;
    void* packed = tdefl_compress_mem_to_heap(zeros.data(), zeros.size(), &packedBytes,
                                              TDEFL_WRITE_ZLIB_HEADER | 128);
    ASSERT_NE(packed, nullptr);
    const Bytes png = saved(Picture(greyU8, 1, 1, {0}).image, 0);
    // Borrows the signature and header of a real 1 x 1 file, 8 + 25 = 33 bytes, and continues with
    // an oversized data chunk.
    Bytes flood(png.begin(), png.begin() + 33);
    for (int shift = 24; shift >= 0; shift -= 8)
        flood.push_back(static_cast<std::uint8_t>(packedBytes >> shift));
    const Bytes tag = {'I', 'D', 'A', 'T'};
    flood.insert(flood.end(), tag.begin(), tag.end());
    flood.insert(flood.end(), static_cast<std::uint8_t*>(packed),
                 static_cast<std::uint8_t*>(packed) + packedBytes);
    mz_free(packed);
    // Four zeros fill the data chunk's checksum field, then comes the end chunk with its length of
    // 0, tag and checksum. The load is expected to succeed with that zero checksum.
    const Bytes tail = {0, 0, 0, 0, 0, 0, 0, 0, 'I', 'E', 'N', 'D', 0xAE, 0x42, 0x60, 0x82};
    flood.insert(flood.end(), tail.begin(), tail.end());

    // Starts counting after the file has been built, so the large buffers above are left out.
    // Staying under 1 MiB shows that the 16 MiB were never inflated into memory.
    const test::AllocationCounter counter;
    Image image;
    ASSERT_TRUE(image.loadFromMemory(flood, 0)) << image.error;
    EXPECT_EQ(image.data[0], 0);
    EXPECT_LT(counter.bytes(), std::size_t{1} << 20);
}

TEST(PngWriterThreads, ConcurrentSavesKeepTheirOwnOptions) {
    constexpr int width = 40;
    constexpr int height = 6;
    constexpr int rounds = 20;
    Bytes gradient(std::size_t(width) * height * 3);
    for (std::size_t i = 0; i < gradient.size(); ++i)
        gradient[i] = static_cast<std::uint8_t>(i / 3 * 5);
    const Picture picture(rgbU8, width, height, gradient);
    const Image& image = picture.image;
    // Reference results are made on one thread first. They have to differ, or a save that picked
    // up the other thread's options would go unnoticed.
    const Bytes unfiltered = saved(image, pngNoFilter);
    const Bytes filtered = saved(image, 0);
    ASSERT_NE(unfiltered, filtered);

    // Each save has its own stream state and the picture is only read, so the threads share no
    // data of the test's own. After a mismatch `same` stays false and the remaining rounds skip
    // saving.
    const auto saveRepeatedly = [&](int flags, const Bytes& expected, bool& same) {
        same = true;
        for (int i = 0; i < rounds; ++i)
            same = same && saved(image, flags) == expected;
    };
    bool sameA = false;
    bool sameB = false;
    // std::thread copies its arguments, so the result has to be passed by std::ref to reach the
    // caller. The two flags are separate variables and are read only after both joins.
    std::thread a(saveRepeatedly, pngNoFilter, std::cref(unfiltered), std::ref(sameA));
    std::thread b(saveRepeatedly, 0, std::cref(filtered), std::ref(sameB));
    a.join();
    b.join();
    EXPECT_TRUE(sameA);
    EXPECT_TRUE(sameB);
}

} // namespace
} // namespace ocrin
