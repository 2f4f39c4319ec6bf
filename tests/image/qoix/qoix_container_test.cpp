/*
 * Checks how a whole QOIX file is taken in: unpacking the LZ4 payload, picking the pixel type,
 * refusing malformed files, and the loader that fills an Image through a stream. Most files are
 * assembled in memory from a header and either plain codes or one small LZ4 block made by hand.
 * The container tests call the decoder directly and look at the block, description and type it
 * returns; the loader tests go through the stream interface and look at the Image and its error
 * text. Allocation counters show that oversized claims are refused before memory is spent on them.
 */
#include "image/qoix/qoix_codecs.h"
#include "image/qoix/qoix_format.h"

#include "image/qoix/qoix_test_files.h"
#include "support/allocation_counter.h"

#include <gmock/gmock.h>

#include <cstdint>
#include <vector>

namespace ocrin::qoix {
namespace {

using testing::ElementsAre;

// A code stream of 20 bytes, FD 01 02 03 (one pixel) and then sixteen bytes FF, as an LZ4 block
// made by hand: five literals with a match of 10 at distance 1, then the last five literals.
const std::vector<std::uint8_t> rawStream = {0xFD, 1,    2,    3,    0xFF, 0xFF, 0xFF,
                                             0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                             0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
// Token 56 stands for five literals and a match of 6 + 4 = 10, since LZ4 stores match lengths less
// 4. 01 00 is the distance, low byte first, and 50 announces the closing literals. The block is 14
// bytes long, a number the allocation test below multiplies by 255.
const std::vector<std::uint8_t> lz4Block = {0x56, 0xFD, 1,    2,    3,    0xFF, 0x01,
                                            0x00, 0x50, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};

// Builds an LZ4 file: the header, the raw size as four bytes with the high byte first, then the
// block. A raw size of 20 is written 00 00 00 14. The size is not checked against the block, so a
// test can claim a false one. A caller that passes its own header must set compression itself,
// because the default that sets it to 1 is then replaced.
std::vector<std::uint8_t> packedFile(std::uint32_t rawSize,
                                     std::span<const std::uint8_t> block = lz4Block,
                                     test::Header header = {.compression = 1}) {
    std::vector<std::uint8_t> payload(block.begin(), block.end());
    const std::uint8_t size[4] = {
        static_cast<std::uint8_t>(rawSize >> 24), static_cast<std::uint8_t>(rawSize >> 16),
        static_cast<std::uint8_t>(rawSize >> 8), static_cast<std::uint8_t>(rawSize)};
    payload.insert(payload.begin(), std::begin(size), std::end(size));
    return test::qoixFile(header, payload);
}

// What one decode gave. The block is null when the file was refused, but the type may be set even
// then, so the block decides success.
struct Decoded {
    PixelBlock block;
    qoi_desc desc;
    PixelType type = PixelType::none;
};

Decoded decode(const std::vector<std::uint8_t>& file, int flags = 0) {
    Decoded decoded;
    decoded.block = qoix_lz4_decode(file, decoded.desc, flags, decoded.type);
    return decoded;
}

TEST(QoixContainer, UnpacksTheLz4BlockBeforeDecoding) {
    const Decoded decoded = decode(packedFile(20));
    ASSERT_NE(decoded.block, nullptr);
    EXPECT_EQ(decoded.type, PixelType::rgbU8);
    EXPECT_EQ(decoded.desc.pitch, 3);
    EXPECT_THAT(std::vector(decoded.block.get(), decoded.block.get() + 3), ElementsAre(1, 2, 3));

    // The same stream stored plainly.
    const Decoded plain = decode(test::qoixFile({}, rawStream));
    ASSERT_NE(plain.block, nullptr);
    EXPECT_THAT(std::vector(plain.block.get(), plain.block.get() + 3), ElementsAre(1, 2, 3));
}

// Colour space 2 selects a premultiplied type only where there is an alpha channel: RGB and
// one-channel grey keep their plain types. 8-bit grey with premultiplied alpha is absent here
// because it is refused, as the next test shows.
TEST(QoixContainer, ChoosesThePixelTypeFromDepthChannelsAndColourSpace) {
    const struct {
        std::uint8_t bitdepth, channels, colorspace;
        PixelType expected;
    } cases[] = {
        {8, 1, 0, PixelType::greyU8},         {8, 2, 1, PixelType::greyAlphaU8},
        {8, 3, 2, PixelType::rgbU8},          {8, 4, 0, PixelType::rgbaU8},
        {8, 4, 2, PixelType::rgbaPremulU8},   {10, 1, 2, PixelType::greyU16},
        {10, 2, 0, PixelType::greyAlphaU16},  {10, 2, 2, PixelType::greyAlphaPremulU16},
        {10, 3, 1, PixelType::rgbU16},        {10, 4, 0, PixelType::rgbaU16},
        {10, 4, 2, PixelType::rgbaPremulU16},
    };
    // Five bytes FF end every codec's stream at once.
    const std::vector<std::uint8_t> codes(5, 0xFF);
    for (const auto& c : cases) {
        const Decoded decoded = decode(test::qoixFile(
            {.channels = c.channels, .bitdepth = c.bitdepth, .colorspace = c.colorspace}, codes));
        EXPECT_NE(decoded.block, nullptr) << int(c.bitdepth) << " " << int(c.channels);
        EXPECT_EQ(decoded.type, c.expected) << int(c.bitdepth) << " " << int(c.channels);
    }
}

TEST(QoixContainer, RefusesBrokenAndHostileFiles) {
    const std::vector<std::uint8_t> codes(5, 0xFF);
    // Takes the file by value, so cutting it leaves the caller's copy whole.
    const auto shortened = [](std::vector<std::uint8_t> file, std::size_t length) {
        file.resize(length);
        return file;
    };
    const std::vector<std::uint8_t> packed = packedFile(20);
    // Several cases sit right at a limit. 24 bytes is one short of the 25-byte header; 28 bytes
    // leaves only three of the four size bytes. Raw sizes 19 and 21 miss the true 20 by one on
    // each side, so the size must match exactly and is not just an upper bound. The last case
    // reports a type although it gives no block: the type is settled before the refusal.
    const struct {
        const char* name;
        std::vector<std::uint8_t> file;
        int flags = 0;
        PixelType type = PixelType::none; // as reported
    } cases[] = {
        {"invalid flags", test::qoixFile({}, codes), loadAsGrey | loadAsRgb},
        {"24 bytes", shortened(test::qoixFile({}, codes), 24)},
        {"16 bits", test::qoixFile({.bitdepth = 16}, codes)},
        {"0 channels", test::qoixFile({.channels = 0}, codes)},
        {"5 channels", test::qoixFile({.channels = 5}, codes)},
        {"compression 2", test::qoixFile({.compression = 2}, codes)},
        {"28-byte LZ4 file", test::qoixFile({.compression = 1}, {0, 0, 0})},
        {"raw size bit 31", packedFile(0x8000'0014)},
        {"raw size larger than the block gives", packedFile(21)},
        {"raw size smaller than the block gives", packedFile(19)},
        {"truncated block", shortened(packed, packed.size() - 1)},
        {"8-bit grey, premultiplied", test::qoixFile({.channels = 2, .colorspace = 2}, codes), 0,
         PixelType::greyAlphaPremulU8},
    };
    for (const auto& c : cases) {
        const Decoded decoded = decode(c.file, c.flags);
        EXPECT_EQ(decoded.block, nullptr) << c.name;
        EXPECT_EQ(decoded.type, c.type) << c.name;
    }
}

TEST(QoixContainer, RefusesARawSizeBeyond255TimesTheBlockBeforeAllocating) {
    // An LZ4 block cannot grow beyond about 255 times its length, so 14 bytes can give at most
    // 3570. A claim of 3571 is refused outright. A claim of 3570 passes this check, gets its
    // buffer of at least 25 + 3570 = 3595 bytes, and fails only because the block unpacks to 20.
    const struct {
        const char* name;
        std::vector<std::uint8_t> file;
        std::size_t allocated = 0; // at least, when the size is believed
    } cases[] = {
        {"29 bytes asking for 2 GiB", packedFile(0x7FFF'FFFF, {})},
        {"255 x 14 + 1", packedFile(255 * 14 + 1)},
        {"255 x 14", packedFile(255 * 14), 25 + 255 * 14},
    };
    for (const auto& c : cases) {
        // Created for each case after the files exist, so that it measures the decode and not the
        // building of the test data.
        const ::test::AllocationCounter counter;
        EXPECT_EQ(decode(c.file).block, nullptr) << c.name;
        // Zero marks the claims that must be refused early. The other branch proves that the
        // counter does see the buffer when a size is believed; without it, the upper bound could
        // pass for the wrong reason.
        if (c.allocated == 0)
            EXPECT_LT(counter.bytes(), 1024u) << c.name;
        else
            EXPECT_GE(counter.bytes(), c.allocated) << c.name;
    }
}

/// Loads through the format table's entry, over a memory stream.
void load(Image& image, const std::vector<std::uint8_t>& file, int flags) {
    MemoryStreamState state = MemoryStreamState::over(file);
    loadQOIX(image, memoryStream, &state, 0, flags, nullptr);
}

// Loads the same file twice into one Image, so the second load also has to replace the first
// result. Flags 0 keep the file's own RGB; the second set asks for RGBA, and the alpha missing
// from the file becomes 255.
TEST(QoixLoader, FillsTheImageFromTheHeaderAndConvertsAsAsked) {
    test::Header header = {.compression = 1, .aspectRatio = 1.25f, .verticalDpi = 300};
    const std::vector<std::uint8_t> file = packedFile(20, lz4Block, header);
    Image image;
    load(image, file, 0);
    ASSERT_EQ(image.error, nullptr);
    EXPECT_EQ(image.type, PixelType::rgbU8);
    EXPECT_EQ(image.width, 1);
    EXPECT_EQ(image.height, 1);
    EXPECT_EQ(image.pitch, 3);
    EXPECT_EQ(image.layers, 1);
    EXPECT_EQ(image.aspectRatio, 1.25f);
    EXPECT_EQ(image.verticalDpi, 300.0f);
    EXPECT_THAT(std::vector(image.data, image.data + 3), ElementsAre(1, 2, 3));

    // The editor's colour maps: 8-bit RGBA, straight alpha, rows downward and contiguous.
    load(image, file, 0x21A0C00);
    ASSERT_EQ(image.error, nullptr);
    EXPECT_EQ(image.type, PixelType::rgbaU8);
    EXPECT_THAT(std::vector(image.data, image.data + 4), ElementsAre(1, 2, 3, 255));
}

TEST(QoixLoader, ReportsEachFailureWithTheLoadersMessage) {
    const std::vector<std::uint8_t> codes(5, 0xFF);
    const struct {
        const char* name;
        std::vector<std::uint8_t> file;
        int flags;
        const char* message;
    } cases[] = {
        {"invalid flags", test::qoixFile({}, codes), loadWithAlpha | loadWithoutAlpha,
         "Invalid image decoding flags"},
        {"a refused header", test::qoixFile({.version = 2}, codes), 0, "Image decoding failed"},
        {"a hostile raw size", packedFile(0x7FFF'FFFF, {}), 0, "Image decoding failed"},
        {"wider than the library allows",
         test::qoixFile({.width = 16'777'217, .channels = 1}, codes), 0,
         "Can't have an image that exceeds Ocrin size limitations"},
    };
    // A new Image for each case keeps an error or pixels from an earlier load out of the checks.
    for (const auto& c : cases) {
        Image image;
        load(image, c.file, c.flags);
        ASSERT_NE(image.error, nullptr) << c.name;
        EXPECT_STREQ(image.error, c.message) << c.name;
        EXPECT_EQ(image.type, PixelType::none) << c.name;
        EXPECT_EQ(image.data, nullptr) << c.name;
    }
}

TEST(QoixLoader, ASideBeyondTheLimitIsRefusedBeforeThePixelsAreMade) {
    // A grey row or column of 2^24 + 1 pixels: 16 MiB that the image could never take.
    const std::vector<std::uint8_t> codes(5, 0xFF);
    // Both orders are tried so that width and height are each checked. The pixel count is far
    // below the 400 million that the codec tests see refused, so the limit on a side is what stops
    // these files.
    for (const auto& [width, height] : {std::pair{16'777'217u, 1u}, {1u, 16'777'217u}}) {
        const std::vector<std::uint8_t> file =
            test::qoixFile({.width = width, .height = height, .channels = 1}, codes);
        // The file already exists here, so the 4096 bytes allowed cover only the load; a pixel
        // buffer would take over 16 million.
        const ::test::AllocationCounter counter;
        Image image;
        load(image, file, 0);
        EXPECT_STREQ(image.error, "Can't have an image that exceeds Ocrin size limitations");
        EXPECT_LT(counter.bytes(), 4096u) << width << " x " << height;
    }
}

// Five bytes are far less than a header, so the answer rests on the magic alone; the two inputs
// differ only in its last letter. The cursor must be back at 0 so that whatever reads the stream
// next starts at the beginning.
TEST(QoixLoader, DetectsTheMagicAndLeavesThePosition) {
    const std::vector<std::uint8_t> qoix = {'q', 'o', 'i', 'x', 0};
    const std::vector<std::uint8_t> qoi = {'q', 'o', 'i', 'f', 0};
    for (const auto& [bytes, expected] : {std::pair{qoix, true}, {qoi, false}}) {
        MemoryStreamState state = MemoryStreamState::over(bytes);
        EXPECT_EQ(detectQOIX(memoryStream, &state), expected);
        EXPECT_EQ(state.cursor, 0u);
    }
}

} // namespace
} // namespace ocrin::qoix
