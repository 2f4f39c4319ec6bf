/*
 * Checks how a stream of bytes becomes an Image and what the Image holds when that goes wrong. A
 * decoder callback fills a DecodedImage with a malloc'ed block and a description of it, and
 * returns nullptr or an error text. loadWholeStream drives such a callback from a stream, while
 * installDecoded is called directly where a test needs sizes or pointers that no small file could
 * give. In both cases the Image ends up owning the block or the block is released, and the outcome
 * is read from error, type and the two pointers.
 */
#include "image/core/loader.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

namespace ocrin {
namespace {

using enum PixelType;

// Six different bytes make two RGB pixels, (10, 200, 30) and (40, 50, 60), so a result shows which
// channel a conversion took.
constexpr std::uint8_t file[] = {10, 200, 30, 40, 50, 60};

/// Decodes `file` as two rgbU8 pixels in a row, after checking that it got the whole file.
const char* decodeTwoPixels(std::span<const std::uint8_t> bytes, int, DecodedImage& decoded) {
    // Refusing before anything is allocated leaves the caller no block to release. The returned
    // text is what later shows up as the image's error.
    if (bytes.size() != sizeof file || std::memcmp(bytes.data(), file, sizeof file) != 0)
        return "not the file";
    // Two pixels of three bytes fill exactly 6 bytes, which is also the pitch of the single row.
    // The test never frees this block, because it passes to the caller through the DecodedImage.
    decoded.block = std::malloc(6);
    std::memcpy(decoded.block, bytes.data(), 6);
    decoded.type = rgbU8;
    decoded.width = 2;
    decoded.height = 1;
    decoded.pitch = 6;
    decoded.aspectRatio = 2;
    return nullptr;
}

// Keeps one image and one stream state together, so that a test can load repeatedly into the same
// image and see what happens to the earlier pixels. The state only points at the bytes, which must
// outlive it.
struct Load {
    explicit Load(std::span<const std::uint8_t> bytes = file)
        : state(MemoryStreamState::over(bytes)) {}

    // The function table and the state are separate arguments, so a test can swap in a table with
    // one broken function while the bytes and the cursor stay the same.
    void run(int flags, const IOStream& stream = memoryStream) {
        loadWholeStream(image, stream, &state, flags,
                        [](std::span<const std::uint8_t> bytes, int asked, DecodedImage& decoded) {
                            return decodeTwoPixels(bytes, asked, decoded);
                        });
    }

    Image image;
    MemoryStreamState state;
};

TEST(LoaderContract, DecodesTheWholeStreamAndAppliesTheFlags) {
    Load load;
    load.state.cursor = 4; // the size probe starts from anywhere
    // The decoder reports rgbU8 and these flags turn that into greyU8. Grey is the red sample, so
    // the pixels become 10 and 40 and the pitch shrinks from 6 to 2. The low bits, 0xC00, come
    // back as the layout constraints.
    load.run(0x2150C00);
    ASSERT_EQ(load.image.error, nullptr);
    EXPECT_EQ(load.image.type, greyU8);
    EXPECT_EQ(load.image.width, 2);
    EXPECT_EQ(load.image.height, 1);
    EXPECT_EQ(load.image.layers, 1);
    EXPECT_EQ(load.image.pitch, 2);
    EXPECT_EQ(load.image.layoutConstraints, 0xC00);
    EXPECT_EQ(load.image.aspectRatio, 2);
    // The decoder never sets a vertical density, so -1 is what an unknown one looks like after
    // loading.
    EXPECT_EQ(load.image.verticalDpi, -1);
    EXPECT_EQ(load.image.data[0], 10);
    EXPECT_EQ(load.image.data[1], 40);
}

TEST(LoaderContract, FailuresAreNamedAndLeaveNoPixels) {
    IOStream noSeek = memoryStream;
    noSeek.seek = [](void*, std::int64_t, int) { return -1; };
    IOStream noTell = memoryStream;
    noTell.tell = [](void*) -> std::int64_t { return -1; };
    IOStream shortRead = memoryStream;
    // Reports one item fewer than was asked for and copies nothing, which stands for a file that
    // ends early.
    shortRead.read = [](void*, std::uint64_t, std::uint64_t count, void*) -> std::uint64_t {
        return count - 1;
    };
    // The first three rows break the stream under valid flags, the last two keep the stream whole
    // and contradict themselves in the flags. That way each error text has one possible cause.
    const struct {
        const IOStream* stream;
        int flags;
        const char* error;
    } cases[] = {
        {&noSeek, 0, "I/O failure while decoding image"},
        {&noTell, 0, "I/O failure while decoding image"},
        {&shortRead, 0, "I/O failure while decoding image"},
        {&memoryStream, loadAs8Bit | loadAsFloat, "Invalid image decoding flags"},
        {&memoryStream, loadAsFloat | loadPremultiplied | loadStraightAlpha,
         "Invalid image decoding flags"},
    };
    for (const auto& c : cases) {
        Load load;
        load.run(0); // pixels from before, to be released
        ASSERT_NE(load.image.data, nullptr);
        // Puts the cursor back to the first byte, so the failing load does not depend on where the
        // successful one stopped.
        load.state.cursor = 0;
        load.run(c.flags, *c.stream);
        EXPECT_STREQ(load.image.error, c.error);
        EXPECT_EQ(load.image.type, none);
        EXPECT_EQ(load.image.data, nullptr);
        EXPECT_EQ(load.image.ownedBlock, nullptr);
    }
}

// The three bytes fail the decoder's comparison, and its text must reach the caller unchanged
// instead of being replaced by a general one.
TEST(LoaderContract, TheDecodersOwnTextIsKept) {
    const std::uint8_t other[] = {1, 2, 3};
    Load load(other);
    load.run(0);
    EXPECT_STREQ(load.image.error, "not the file");
    EXPECT_EQ(load.image.type, none);
}

// The limit for a side is 2^24 = 16'777'216, inclusive. The sides of a DecodedImage are 64 bits
// wide, and the row with 2^40 needs that: cut to 32 bits it would become 0 and no longer look too
// large.
TEST(LoaderContract, SidesBeyondTheLimitAreRefusedAndReleased) {
    const struct {
        std::int64_t width, height;
        bool fits;
    } cases[] = {
        {16'777'216, 1, true},
        {16'777'217, 1, false},
        {1, 16'777'217, false},
        {-1, 1, false},
        {std::int64_t{1} << 40, 1, false},
    };
    for (const auto& c : cases) {
        Image image;
        DecodedImage decoded;
        // Sixteen bytes are far fewer than the claimed width. That works here because flags of 0
        // ask for no conversion, and the test looks at the fields alone.
        decoded.block = std::malloc(16);
        decoded.type = greyU8;
        decoded.width = c.width;
        decoded.height = c.height;
        decoded.pitch = 16;
        installDecoded(image, decoded, 0);
        if (c.fits) {
            EXPECT_EQ(image.error, nullptr);
            EXPECT_EQ(image.width, c.width);
        } else {
            EXPECT_STREQ(image.error, "Can't have an image that exceeds Ocrin size limitations");
            EXPECT_EQ(image.type, none);
            EXPECT_EQ(image.ownedBlock, nullptr); // and the address sanitizer sees no leak
        }
    }
}

// Asking for grey and RGB at once gives no target type, so the conversion fails after decoding has
// succeeded. The image then has type none but still holds the block, so the pointers must not be
// taken as a sign of valid pixels.
TEST(LoaderContract, AFailedConversionKeepsTheDecodedBlock) {
    Image image;
    DecodedImage decoded;
    decoded.block = std::malloc(3);
    // Starting the pixels one byte into the block makes the two pointers differ, so mixing up the
    // address to free and the address to read would show.
    decoded.data = static_cast<std::uint8_t*>(decoded.block) + 1;
    decoded.type = greyU8;
    decoded.width = 2;
    decoded.height = 1;
    decoded.pitch = 2;
    installDecoded(image, decoded, loadAsGrey | loadAsRgb);
    EXPECT_STREQ(image.error, "Unsupported image pixel type conversion");
    EXPECT_EQ(image.type, none);
    EXPECT_EQ(image.ownedBlock, decoded.block);
    EXPECT_EQ(image.data, decoded.data);
}

} // namespace
} // namespace ocrin
