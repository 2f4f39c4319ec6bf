/*
 * Feeds JPEG streams built in memory to the loader and the detector, and checks the pixels, the
 * image description or the error that results. Most tests build a stream with `JpegBuilder` and
 * `BlockWriter`, load it while constructing a `Loaded`, and then look at its image and stream. The
 * pictures are flat blocks carried by DC coefficients alone, so the expected samples can be worked
 * out by hand.
 */
#include "image/core/io_stream.h"
#include "image/jpeg/jpeg_format.h"

#include "jpeg_builder.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace {

using test::BlockWriter;
using test::JpegBuilder;

/// Decodes through the format table's entry, as `Image.loadFromMemory` would.
struct Loaded {
    // Loading happens during construction, so a test has to check `image.error` before it touches
    // the pixels. The stream is kept as a member so that its cursor can be read afterwards.
    explicit Loaded(const std::vector<std::uint8_t>& bytes, int flags)
        : stream(ocrin::MemoryStreamState::over(bytes)) {
        ocrin::loadJPEG(image, ocrin::memoryStream, &stream, 0, flags, nullptr);
    }

    // Steps by the pitch but copies only the bytes of the pixels, so padding at the end of a row
    // would not be compared. It needs a successful load, as `data` is null after a failed one.
    std::vector<std::uint8_t> row(int y, int bytesPerPixel) const {
        const std::uint8_t* first = image.data + static_cast<std::ptrdiff_t>(y) * image.pitch;
        return {first, first + image.width * bytesPerPixel};
    }

    ocrin::MemoryStreamState stream;
    ocrin::Image image;
};

/// Five 8 x 8 MCUs of flat colour (sampling 1x1): JFIF's YCbCr for red, green, blue, white and
/// mid-grey. With a quantisation of 8, a DC value of s - 128 gives the sample s.
std::vector<std::uint8_t> colourBars() {
    // One line per MCU, in the order Y, Cb, Cr.
    const int samples[5][3] = {
        {76, 85, 255}, {149, 43, 21}, {29, 255, 107}, {255, 128, 128}, {128, 128, 128}};
    JpegBuilder jpeg;
    jpeg.startOfImage().quantTable(0, 8).dcTable(0).acTable(0);
    jpeg.frame(0xC0, 40, 8, {{1, 1, 1, 0}, {2, 1, 1, 0}, {3, 1, 1, 0}});
    jpeg.scan({{1, 0, 0}, {2, 0, 0}, {3, 0, 0}});
    BlockWriter bits;
    // DC values are coded as differences from the previous block of the same component, so each
    // one keeps its own predictor. Y goes from 76 to 149 between the first two bars: -52 is
    // written first, then 21 - (-52) = 73.
    int previous[3] = {0, 0, 0};
    for (const auto& mcu : samples) {
        for (int c = 0; c < 3; ++c) {
            bits.dc(mcu[c] - 128 - previous[c]).endOfBlock();
            previous[c] = mcu[c] - 128;
        }
    }
    return jpeg.append(bits.finish()).endOfImage().stream;
}

TEST(JpegLoader, TheSkyboxLoadsAsTheEditorAsksForIt) {
    // Baseline, 1066 x 600, 2 x 2 luma sampling, JFIF density 72 x 72 per inch; flat grey.
    JpegBuilder jpeg;
    // After the identifier come version 1.1, unit 1 for dots per inch, both densities as 16-bit
    // 72, and a thumbnail size of 0 x 0.
    jpeg.startOfImage().segment(0xE0, {'J', 'F', 'I', 'F', 0, 1, 1, 1, 0, 72, 0, 72, 0, 0});
    jpeg.quantTable(0, 1).dcTable(0).acTable(0);
    jpeg.frame(0xC0, 1066, 600, {{1, 2, 2, 0}, {2, 1, 1, 0}, {3, 1, 1, 0}});
    jpeg.scan({{1, 0, 0}, {2, 0, 0}, {3, 0, 0}});
    BlockWriter bits;
    // With 2 x 2 luma sampling an MCU covers 16 x 16 pixels and holds four Y blocks, one Cb and
    // one Cr. 1066 / 16 rounds up to 67 and 600 / 16 to 38, so the last column and row of MCUs are
    // only partly visible.
    for (int block = 0; block < 67 * 38 * 6; ++block)
        bits.dc(0).endOfBlock();
    jpeg.append(bits.finish()).endOfImage();

    const Loaded loaded(jpeg.stream, 0x21A0C00);
    ASSERT_EQ(loaded.image.error, nullptr) << loaded.image.error;
    EXPECT_EQ(loaded.image.type, ocrin::PixelType::rgbaU8);
    EXPECT_EQ(loaded.image.width, 1066);
    EXPECT_EQ(loaded.image.height, 600);
    // 1066 pixels of 4 bytes, with no padding.
    EXPECT_EQ(loaded.image.pitch, 4264);
    EXPECT_EQ(loaded.image.aspectRatio, 1);
    EXPECT_EQ(loaded.image.verticalDpi, 72);
    std::vector<std::uint8_t> grey;
    for (int x = 0; x < 1066; ++x)
        grey.insert(grey.end(), {128, 128, 128, 255});
    // The first row, one in the middle and the last, which falls in the partly used bottom MCUs.
    for (const int y : {0, 299, 599})
        EXPECT_EQ(loaded.row(y, 4), grey) << y;
}

// Each case loads one of two files under different flags and expects a pixel type, a tight pitch
// and the same row eight times over. The green bar as grey is 150 although its stored Y is 149, so
// a plain copy of Y would not pass: 0.587 x 255 rounds to 150. With alpha the grey value is the
// red channel, which is 0 for both green and blue, hence one run of 16.
TEST(JpegLoader, FlagsChooseTheChannelsToDecode) {
    const std::vector<std::uint8_t> colour = colourBars();
    const std::vector<std::uint8_t> grey = [] {
        JpegBuilder jpeg;
        jpeg.greyHeader(16, 8).scan({{1, 0, 0}});
        BlockWriter bits;
        // The quantiser is 1, so a DC adds an eighth of its value to 128. 400 gives 128 + 50; the
        // second difference brings the DC to -400, which gives 128 - 50.
        bits.dc(400).endOfBlock().dc(-800).endOfBlock(); // samples 178 and 78
        return jpeg.append(bits.finish()).endOfImage().stream;
    }();
    const auto repeat = [](std::initializer_list<int> pixel, int count) {
        std::vector<std::uint8_t> row;
        for (int i = 0; i < count; ++i)
            row.insert(row.end(), pixel.begin(), pixel.end());
        return row;
    };
    const auto concat = [](const std::vector<std::vector<std::uint8_t>>& parts) {
        std::vector<std::uint8_t> all;
        for (const auto& part : parts)
            all.insert(all.end(), part.begin(), part.end());
        return all;
    };

    // `file` is a reference, so the two streams are named variables that outlive the table.
    const struct {
        const char* name;
        const std::vector<std::uint8_t>& file;
        int flags;
        ocrin::PixelType type;
        int bytesPerPixel;
        std::vector<std::uint8_t> row;
    } cases[] = {
        {"colour as RGB", colour, ocrin::loadAsRgb | ocrin::loadWithoutAlpha,
         ocrin::PixelType::rgbU8, 3,
         concat({repeat({254, 0, 0}, 8), repeat({0, 255, 0}, 8), repeat({0, 0, 254}, 8),
                 repeat({255, 255, 255}, 8), repeat({128, 128, 128}, 8)})},
        {"colour as grey", colour, ocrin::loadAsGrey | ocrin::loadWithoutAlpha,
         ocrin::PixelType::greyU8, 1,
         concat({repeat({76}, 8), repeat({150}, 8), repeat({29}, 8), repeat({255}, 8),
                 repeat({128}, 8)})},
        {"colour as grey with alpha: red, by conversion", colour,
         ocrin::loadAsGrey | ocrin::loadWithAlpha, ocrin::PixelType::greyAlphaU8, 2,
         concat({repeat({254, 255}, 8), repeat({0, 255}, 16), repeat({255, 255}, 8),
                 repeat({128, 255}, 8)})},
        {"colour as it is", colour, 0, ocrin::PixelType::rgbU8, 3,
         concat({repeat({254, 0, 0}, 8), repeat({0, 255, 0}, 8), repeat({0, 0, 254}, 8),
                 repeat({255, 255, 255}, 8), repeat({128, 128, 128}, 8)})},
        {"grey as RGBA", grey, ocrin::loadAsRgb | ocrin::loadWithAlpha, ocrin::PixelType::rgbaU8, 4,
         concat({repeat({178, 178, 178, 255}, 8), repeat({78, 78, 78, 255}, 8)})},
        {"grey as it is", grey, 0, ocrin::PixelType::greyU8, 1,
         concat({repeat({178}, 8), repeat({78}, 8)})},
    };
    for (const auto& c : cases) {
        const Loaded loaded(c.file, c.flags);
        ASSERT_EQ(loaded.image.error, nullptr) << c.name << ": " << loaded.image.error;
        EXPECT_EQ(loaded.image.type, c.type) << c.name;
        EXPECT_EQ(loaded.image.pitch, loaded.image.width * c.bytesPerPixel) << c.name;
        for (int y = 0; y < 8; ++y)
            EXPECT_EQ(loaded.row(y, c.bytesPerPixel), c.row) << c.name << ", row " << y;
    }
}

TEST(JpegLoader, FailuresLeaveNoPicture) {
    const std::vector<std::uint8_t> cmyk = [] {
        JpegBuilder jpeg;
        jpeg.startOfImage().quantTable(0, 1).dcTable(0).acTable(0);
        // Four components are what sets this frame apart; no scan follows it.
        jpeg.frame(0xC0, 8, 8, {{1, 1, 1, 0}, {2, 1, 1, 0}, {3, 1, 1, 0}, {4, 1, 1, 0}});
        return jpeg.endOfImage().stream;
    }();
    const std::vector<std::uint8_t> arithmetic = [] {
        JpegBuilder jpeg;
        // Frame code C9 announces arithmetic coding, where the other streams here use C0, baseline
        // with Huffman codes.
        jpeg.startOfImage().quantTable(0, 1).frame(0xC9, 8, 8, {{1, 1, 1, 0}});
        return jpeg.endOfImage().stream;
    }();
    const std::vector<std::uint8_t> good = colourBars();
    const struct {
        const char* name;
        const std::vector<std::uint8_t>& file;
        int flags;
        // A std::string makes the comparison below look at the text and not at addresses.
        std::string error;
    } cases[] = {
        {"four components", cmyk, 0, "Image decoding failed"},
        {"arithmetic coding", arithmetic, 0, "Image decoding failed"},
        {"contradicting flags", good, ocrin::loadWithAlpha | ocrin::loadWithoutAlpha,
         "Invalid image decoding flags"},
    };
    for (const auto& c : cases) {
        const Loaded loaded(c.file, c.flags);
        // This has to stop the test on null, because the next line compares the error as text.
        ASSERT_NE(loaded.image.error, nullptr) << c.name;
        EXPECT_EQ(loaded.image.error, c.error) << c.name;
        EXPECT_EQ(loaded.image.type, ocrin::PixelType::none) << c.name;
        EXPECT_EQ(loaded.image.data, nullptr) << c.name;
    }
    // Flags are checked before anything is read.
    const Loaded refused(good, ocrin::loadAs8Bit | ocrin::loadAsFloat);
    // A cursor still at 0 shows that the contradicting flags were refused before the stream was
    // consumed.
    EXPECT_EQ(refused.stream.cursor, 0u);
}

// Detection starts at the cursor, not at the start of the data: FF D9 FF D8 is refused from 0 and
// accepted from 2. Streams with fewer than two bytes are refused without an error.
TEST(JpegLoader, DetectionLooksAtTwoBytesAndGoesBack) {
    const struct {
        std::vector<std::uint8_t> bytes;
        std::uint64_t start;
        bool detected;
    } cases[] = {
        {{0xFF}, 0, false},
        {{0xFF, 0xD8}, 0, true},
        {{0xFF, 0xD9, 0xFF, 0xD8}, 0, false},
        {{0xFF, 0xD9, 0xFF, 0xD8}, 2, true},
        {{0xD8, 0xFF, 0xD8}, 1, true},
        {{}, 0, false},
    };
    for (const auto& c : cases) {
        auto stream = ocrin::MemoryStreamState::over(c.bytes);
        stream.cursor = c.start;
        EXPECT_EQ(ocrin::detectJPEG(ocrin::memoryStream, &stream), c.detected)
            << ::testing::PrintToString(c.bytes);
        // The cursor must be back where it was whatever the answer, also after a short read, so
        // that the same stream can then be read from its start.
        EXPECT_EQ(stream.cursor, c.start);
    }
}

} // namespace
