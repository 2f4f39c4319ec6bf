#include "assets/qoix/qoix_encoder.h"
#include "image/qoix/qoix_codecs.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

namespace ocrin::qoix {
namespace {

using assets::encodeQoix;
using assets::QoixCompression;
using assets::QoixPicture;
using testing::ElementsAre;

constexpr int width = 61;
constexpr int height = 37;

/// A picture that needs every kind of code: a flat top long enough to split runs, a gradient,
/// noise that grows from small to full range, and a few colours repeated at random. Alpha steps
/// a little over the gradient and jumps over the noise. Samples go up to `maxSample`.
std::vector<std::uint16_t> testPicture(int channels, int maxSample) {
    std::minstd_rand random(7);
    const auto uniform = [&](int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(random);
    };
    const int scale = (maxSample + 1) / 256;
    const int palette[5][4] = {
        {10, 200, 30, 255}, {250, 250, 250, 128}, {0, 0, 0, 0}, {90, 91, 92, 255}, {5, 6, 7, 7}};
    std::vector<std::uint16_t> samples;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const int* colour = palette[uniform(0, 4)];
            const int amplitude = 1 << std::max(0, y - 20) / 2;
            for (int c = 0; c < channels; ++c) {
                const bool alpha = (channels == 2 || channels == 4) && c == channels - 1;
                int value = 0;
                if (y < 20)
                    value = y == 10 ? colour[c] * scale : 77 * scale;
                else if (x < 20)
                    value = alpha ? maxSample - x % 3 : (x * 3 + y * 2 + c * 7) * scale;
                else if (x < 40)
                    value = alpha ? uniform(0, maxSample)
                                  : 128 * scale + uniform(-amplitude, amplitude) * scale +
                                        uniform(0, scale - 1);
                else
                    value = colour[alpha ? 3 : c] * scale;
                samples.push_back(static_cast<std::uint16_t>(std::clamp(value, 0, maxSample)));
            }
        }
    }
    return samples;
}

std::vector<std::uint8_t> narrow(const std::vector<std::uint16_t>& samples) {
    return {samples.begin(), samples.end()};
}

TEST(QoixRoundTrip, EveryChannelCountAndDepthWithAndWithoutLz4) {
    for (const int channels : {1, 2, 3, 4}) {
        for (const int bitdepth : {8, 10}) {
            for (const auto compression : {QoixCompression::none, QoixCompression::lz4}) {
                const std::vector<std::uint16_t> source =
                    testPicture(channels, bitdepth == 8 ? 255 : 1023);
                const QoixPicture picture = {
                    .width = width, .height = height, .channels = channels};
                const auto file = bitdepth == 8 ? encodeQoix(narrow(source), picture, compression)
                                                : encodeQoix(source, picture, compression);
                const std::string name = std::to_string(channels) + " channels, " +
                                         std::to_string(bitdepth) + " bits" +
                                         (compression == QoixCompression::lz4 ? ", LZ4" : "");
                ASSERT_TRUE(file) << name;
                EXPECT_EQ((*file)[16], static_cast<std::uint8_t>(compression)) << name;

                qoi_desc desc;
                PixelType type = PixelType::none;
                const PixelBlock block = qoix_lz4_decode(*file, desc, 0, type);
                ASSERT_NE(block, nullptr) << name;
                std::vector<std::uint16_t> decoded;
                if (bitdepth == 8) {
                    decoded.assign(block.get(), block.get() + source.size());
                } else {
                    const auto* wide = reinterpret_cast<const std::uint16_t*>(block.get());
                    for (std::size_t i = 0; i < source.size(); ++i) {
                        ASSERT_EQ(wide[i] & 0x3F, wide[i] >> 10) << name << " at " << i;
                        decoded.push_back(static_cast<std::uint16_t>(wide[i] >> 6));
                    }
                }
                EXPECT_EQ(decoded, source) << name;
            }
        }
    }
}

TEST(QoixRoundTrip, TruncatedStreamsDecodeAsFarAsTheyGo) {
    // Without alpha, a stream cut anywhere gives the picture up to some pixel, and that pixel
    // repeated over the rest. (The colour codec takes the last four bytes for padding.)
    const struct { int channels, bitdepth; } cases[] = {{3, 8}, {1, 8}, {3, 10}, {1, 10}};
    for (const auto& c : cases) {
        const std::vector<std::uint16_t> source =
            testPicture(c.channels, c.bitdepth == 8 ? 255 : 1023);
        const QoixPicture picture = {.width = width, .height = height, .channels = c.channels};
        const auto file = c.bitdepth == 8
                              ? encodeQoix(narrow(source), picture, QoixCompression::none)
                              : encodeQoix(source, picture, QoixCompression::none);
        ASSERT_TRUE(file);
        const std::size_t minLength = c.bitdepth == 8 ? 29 : 30;
        for (std::size_t length = minLength; length < file->size(); length += 11) {
            const std::string name = std::to_string(c.channels) + " channels, " +
                                     std::to_string(c.bitdepth) + " bits, " +
                                     std::to_string(length) + " bytes";
            // An exact copy, so that the sanitizer sees a read past the end.
            const std::vector<std::uint8_t> cut(file->begin(), file->begin() + length);
            qoi_desc desc;
            PixelType type = PixelType::none;
            const PixelBlock block = qoix_lz4_decode(cut, desc, 0, type);
            ASSERT_NE(block, nullptr) << name;
            std::vector<std::uint16_t> decoded;
            for (std::size_t i = 0; i < source.size(); ++i)
                decoded.push_back(
                    c.bitdepth == 8 ? block[i]
                                    : reinterpret_cast<const std::uint16_t*>(block.get())[i] >> 6);

            const auto channels = static_cast<std::size_t>(c.channels);
            std::size_t good = 0; // whole pixels equal to the source
            while (good < source.size() && decoded[good] == source[good])
                ++good;
            good -= good % channels;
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
