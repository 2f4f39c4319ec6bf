#include "assets/qoix/qoix_encoder.h"
#include "image/qoix/qoix_codecs.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace ocrin::qoix {
namespace {

using assets::encodeQoix;
using assets::QoixCompression;
using assets::QoixPicture;
using testing::ElementsAre;

constexpr int width = 61;
constexpr int height = 37;

int uniform(std::minstd_rand& random, int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(random);
}

/// Sample `c` of the pixel at (x, y), whose palette colour is `colour`. The top 20 rows are flat
/// but for one row of palette colours; below them lie a gradient, noise that grows row by row, and
/// palette colours, side by side.
int sampleAt(std::minstd_rand& random, int x, int y, int c, bool alpha, const int* colour,
             int maxSample) {
    const int scale = (maxSample + 1) / 256;
    if (y < 20)
        return y == 10 ? colour[c] * scale : 77 * scale;
    if (x < 20)
        return alpha ? maxSample - x % 3 : (x * 3 + y * 2 + c * 7) * scale;
    if (x >= 40)
        return colour[alpha ? 3 : c] * scale;
    if (alpha)
        return uniform(random, 0, maxSample);
    const int amplitude = 1 << std::max(0, y - 20) / 2;
    const int noise = uniform(random, -amplitude, amplitude);
    const int belowEightBits = uniform(random, 0, scale - 1);
    return 128 * scale + noise * scale + belowEightBits;
}

/// A picture that needs every kind of code: a flat top long enough to split runs, a gradient,
/// noise that grows from small to full range, and a few colours repeated at random. Alpha steps
/// a little over the gradient and jumps over the noise. Samples go up to `maxSample`.
std::vector<std::uint16_t> testPicture(int channels, int maxSample) {
    std::minstd_rand random(7);
    const int palette[5][4] = {
        {10, 200, 30, 255}, {250, 250, 250, 128}, {0, 0, 0, 0}, {90, 91, 92, 255}, {5, 6, 7, 7}};
    std::vector<std::uint16_t> samples;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const int* colour = palette[uniform(random, 0, 4)];
            for (int c = 0; c < channels; ++c) {
                const bool alpha = (channels == 2 || channels == 4) && c == channels - 1;
                const int value = sampleAt(random, x, y, c, alpha, colour, maxSample);
                samples.push_back(static_cast<std::uint16_t>(std::clamp(value, 0, maxSample)));
            }
        }
    }
    return samples;
}

std::vector<std::uint8_t> narrow(const std::vector<std::uint16_t>& samples) {
    return {samples.begin(), samples.end()};
}

struct Encoded {
    std::vector<std::uint16_t> source;
    std::optional<std::vector<std::uint8_t>> file;
};

/// The test picture at `bitdepth` and its file.
Encoded encodeTestPicture(int channels, int bitdepth, QoixCompression compression) {
    std::vector<std::uint16_t> source = testPicture(channels, bitdepth == 8 ? 255 : 1023);
    const QoixPicture picture = {.width = width, .height = height, .channels = channels};
    auto file = bitdepth == 8 ? encodeQoix(narrow(source), picture, compression)
                              : encodeQoix(source, picture, compression);
    return {std::move(source), std::move(file)};
}

/// The first `count` samples of a decoded block at the source's depth. The 10-bit codec gives 16
/// bits, the top 10 the sample's.
std::vector<std::uint16_t> decodedSamples(const PixelBlock& block, int bitdepth,
                                          std::size_t count) {
    const auto* wide = reinterpret_cast<const std::uint16_t*>(block.get());
    std::vector<std::uint16_t> samples;
    for (std::size_t i = 0; i < count; ++i)
        samples.push_back(bitdepth == 8 ? block[i] : wide[i] >> 6);
    return samples;
}

/// Whether the first `count` 16-bit samples repeat their top 6 bits as their lowest 6.
bool topBitsRepeated(const PixelBlock& block, std::size_t count) {
    const auto* wide = reinterpret_cast<const std::uint16_t*>(block.get());
    return std::all_of(wide, wide + count, [](std::uint16_t v) { return (v & 0x3F) == v >> 10; });
}

/// The number of samples in the whole pixels from the start that equal the source's.
std::size_t matchingPixels(const std::vector<std::uint16_t>& decoded,
                           const std::vector<std::uint16_t>& source, std::size_t channels) {
    std::size_t good = 0;
    while (good < source.size() && decoded[good] == source[good])
        ++good;
    return good - good % channels;
}

TEST(QoixRoundTrip, EveryChannelCountAndDepthWithAndWithoutLz4) {
    for (const int channels : {1, 2, 3, 4}) {
        for (const int bitdepth : {8, 10}) {
            for (const auto compression : {QoixCompression::none, QoixCompression::lz4}) {
                const std::string name = std::to_string(channels) + " channels, " +
                                         std::to_string(bitdepth) + " bits" +
                                         (compression == QoixCompression::lz4 ? ", LZ4" : "");
                const Encoded encoded = encodeTestPicture(channels, bitdepth, compression);
                ASSERT_TRUE(encoded.file) << name;
                EXPECT_EQ((*encoded.file)[16], static_cast<std::uint8_t>(compression)) << name;

                qoi_desc desc;
                PixelType type = PixelType::none;
                const PixelBlock block = qoix_lz4_decode(*encoded.file, desc, 0, type);
                ASSERT_NE(block, nullptr) << name;
                const std::size_t count = encoded.source.size();
                EXPECT_EQ(decodedSamples(block, bitdepth, count), encoded.source) << name;
                if (bitdepth == 10) {
                    EXPECT_TRUE(topBitsRepeated(block, count)) << name;
                }
            }
        }
    }
}

TEST(QoixRoundTrip, TruncatedStreamsDecodeAsFarAsTheyGo) {
    // Without alpha, a stream cut anywhere gives the picture up to some pixel, and that pixel
    // repeated over the rest. (The colour codec takes the last four bytes for padding.)
    const struct { int channels, bitdepth; } cases[] = {{3, 8}, {1, 8}, {3, 10}, {1, 10}};
    for (const auto& c : cases) {
        const Encoded encoded = encodeTestPicture(c.channels, c.bitdepth, QoixCompression::none);
        ASSERT_TRUE(encoded.file);
        const std::vector<std::uint8_t>& file = *encoded.file;
        const std::vector<std::uint16_t>& source = encoded.source;
        const std::size_t minLength = c.bitdepth == 8 ? 29 : 30;
        for (std::size_t length = minLength; length < file.size(); length += 11) {
            const std::string name = std::to_string(c.channels) + " channels, " +
                                     std::to_string(c.bitdepth) + " bits, " +
                                     std::to_string(length) + " bytes";
            // An exact copy, so that the sanitizer sees a read past the end.
            const std::vector<std::uint8_t> cut(file.begin(), file.begin() + length);
            qoi_desc desc;
            PixelType type = PixelType::none;
            const PixelBlock block = qoix_lz4_decode(cut, desc, 0, type);
            ASSERT_NE(block, nullptr) << name;
            const std::vector<std::uint16_t> decoded =
                decodedSamples(block, c.bitdepth, source.size());

            const auto channels = static_cast<std::size_t>(c.channels);
            const std::size_t good = matchingPixels(decoded, source, channels);
            for (std::size_t i = good; i < source.size(); ++i) {
                const std::uint16_t last = good == 0 ? 0 : decoded[good - channels + i % channels];
                ASSERT_EQ(decoded[i], last) << name << " at " << i;
            }
        }
    }
}

// The encoders' output, derived by hand from the codes.

TEST(QoixEncoder, ColourCodesRunsDifferencesAlphaAndIndex) {
    // A run of 2: F1. (1, 1, 1) from (0, 0, 0): d = 1, no lean: 5A. Alpha 252: E9, then a zero
    // difference: 4A. (1, 1, 1, 255) is index entry 0: 80. Then the padding.
    const std::vector<std::uint8_t> samples = {0, 0,   0, 255, 0, 0,   0, 255, 1, 1,
                                               1, 255, 1, 1,   1, 252, 1, 1,   1, 255};
    const auto file =
        encodeQoix(samples, {.width = 5, .height = 1, .channels = 4}, QoixCompression::none);
    ASSERT_TRUE(file);
    EXPECT_THAT(std::vector(file->begin() + 25, file->end()),
                ElementsAre(0xF1, 0x5A, 0xE9, 0x4A, 0x80, 0xFF, 0xFF, 0xFF, 0xFF));
    EXPECT_THAT(std::vector(file->begin(), file->begin() + 25),
                ElementsAre('q', 'o', 'i', 'x', 0, 0, 0, 5, 0, 0, 0, 1, 1, 4, 8, 0, 0, 0xBF, 0x80,
                            0, 0, 0xBF, 0x80, 0, 0));
}

TEST(QoixEncoder, GreyCodesInNibbles) {
    // A run of 3: E. 200 from a prediction of 0 is too far: A C 8. 201 from (200 + 200 + 1) >> 1
    // = 200: 5. 190 from 201: -11, 8 5. The last nibble is padding.
    const std::vector<std::uint8_t> samples = {0, 0, 0, 200, 201, 190};
    const auto file =
        encodeQoix(samples, {.width = 6, .height = 1, .channels = 1}, QoixCompression::none);
    ASSERT_TRUE(file);
    EXPECT_THAT(std::vector(file->begin() + 25, file->end()), ElementsAre(0xEA, 0xC8, 0x58, 0x5F));
}

TEST(QoixEncoder, TenBitCodesInBits) {
    // 11110 000: a run of 1. 0 01010: + 10. 11110 000 again. 700 is 690 from 10, too far for
    // 9 bits: 11111100 1010111100. Then five bytes FF.
    const std::vector<std::uint16_t> samples = {0, 10, 10, 700};
    const auto file =
        encodeQoix(samples, {.width = 4, .height = 1, .channels = 1}, QoixCompression::none);
    ASSERT_TRUE(file);
    EXPECT_THAT(std::vector(file->begin() + 25, file->end()),
                ElementsAre(0xF0, 0x2B, 0xC3, 0xF2, 0xBC, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF));
}

TEST(QoixEncoder, RefusesWhatTheFormatCannotHold) {
    const struct {
        const char* name;
        QoixPicture picture;
        std::size_t samples; // as many as the picture has, unless the case is about them
    } cases[] = {
        {"width 0", {.width = 0, .height = 4, .channels = 1}, 0},
        {"5 channels", {.width = 1, .height = 1, .channels = 5}, 5},
        {"too few samples", {.width = 5, .height = 1, .channels = 1}, 4},
        {"premultiplied grey", {.width = 2, .height = 1, .channels = 2, .colorspace = 2}, 4},
        {"colour space 3", {.width = 1, .height = 1, .channels = 4, .colorspace = 3}, 4},
    };
    for (const auto& c : cases) {
        const std::vector<std::uint8_t> samples(c.samples);
        EXPECT_FALSE(encodeQoix(samples, c.picture, QoixCompression::none)) << c.name;
    }

    const std::vector<std::uint16_t> tooLarge = {0, 1024};
    EXPECT_FALSE(
        encodeQoix(tooLarge, {.width = 2, .height = 1, .channels = 1}, QoixCompression::none));
    // 10-bit grey may be premultiplied.
    const std::vector<std::uint16_t> greyAlpha = {1, 2, 3, 4};
    EXPECT_TRUE(encodeQoix(greyAlpha, {.width = 2, .height = 1, .channels = 2, .colorspace = 2},
                           QoixCompression::none));
}

} // namespace
} // namespace ocrin::qoix
