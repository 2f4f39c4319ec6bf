/*
 * Checks how the size and placement of pixel memory follow from a picture's type, sides and layout
 * constraints. allocatePixelStorage works out pitch, layer stride and total size, refuses what is
 * out of range, and returns a result that can be empty; the caller then frees its block.
 * AllocationCounter observes the allocations themselves, so the tests see the requested bytes and
 * not only the reported layout. getAdHocLayoutConstraints goes the other way and derives the
 * constraints that an existing layout satisfies.
 */
#include "image/core/image.h"
#include "support/allocation_counter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>

namespace ocrin {
namespace {

using enum PixelType;

std::uintptr_t addressOf(const void* p) {
    return reinterpret_cast<std::uintptr_t>(p);
}

TEST(PixelStorage, PitchAndBlockFollowTheConstraints) {
    // A border row costs a full pitch and a border pixel a full pixel: with 0x80 a row is 10 + 2
    // pixels or 48 bytes, five rows take 240, and pixel 0 sits at 48 + 4 = 52. For 16-byte rows
    // the 30 bytes round up to 32, and 3 x 32 + 15 = 111 leaves room to move the start to an
    // aligned address.
    const struct {
        PixelType type;
        int width, height;
        LayoutConstraints constraints;
        int pitch;
        std::size_t blockBytes;
        std::size_t firstPixelOffset; // from the block's start; -1 for "the first aligned byte"
    } cases[] = {
        {rgbU8, 10, 3, 0, 30, 90, 0},
        {rgbU8, 10, 3, 0x40, 32, 111, std::size_t(-1)}, // 16-byte rows
        {rgbaU8, 10, 3, 0x02, 48, 144, 0},              // pairs of pixels
        {rgbaU8, 10, 3, 0x08, 52, 156, 0},              // three trailing pixels
        {rgbaU8, 10, 3, 0x80, 48, 240, 52},             // a border of one: five rows
        {rgbaU8, 12, 3, 0x81, 60, 300, 64},
        {greyU16, 5, 2, 0xC00, 10, 20, 0},
    };
    for (const auto& c : cases) {
        // Created anew for each case and before the call, so it counts this one allocation.
        const test::AllocationCounter counter;
        const auto storage =
            allocatePixelStorage(nullptr, c.type, 1, c.width, c.height, c.constraints, 0, false);
        ASSERT_TRUE(storage) << std::hex << c.constraints;
        EXPECT_EQ(storage->pitch, c.pitch) << std::hex << c.constraints;
        EXPECT_EQ(counter.bytes(), c.blockBytes) << std::hex << c.constraints;
        EXPECT_EQ(storage->layerStride, 0);
        const std::size_t offset = storage->data - static_cast<std::uint8_t*>(storage->block);
        // malloc's address decides where the first aligned byte is, so the offset cannot be fixed
        // in the table. It is below 16 because at most 15 bytes are skipped.
        if (c.firstPixelOffset == std::size_t(-1)) {
            EXPECT_EQ(addressOf(storage->data) % 16, 0u);
            EXPECT_LT(offset, 16u);
        } else {
            EXPECT_EQ(offset, c.firstPixelOffset) << std::hex << c.constraints;
        }
        std::free(storage->block);
    }
}

// With upward rows, pixel 0 is at the start of the last row in memory, (3 - 1) x 30 = 60 bytes in,
// and the negative pitch walks back towards the block's start. The block itself is still what must
// be freed. Constraints with both 0x200 and 0x600 give this direction.
TEST(PixelStorage, UpwardRowsStartAtTheLastScanline) {
    for (const int constraints : {0x200, 0x600}) {
        const auto storage = allocatePixelStorage(nullptr, rgbU8, 1, 10, 3,
                                                  LayoutConstraints(constraints), 0, false);
        ASSERT_TRUE(storage);
        EXPECT_EQ(storage->pitch, -30);
        EXPECT_EQ(storage->data, static_cast<std::uint8_t*>(storage->block) + 60);
        std::free(storage->block);
    }
}

TEST(PixelStorage, LayersFollowEachOtherAfterTheLeadingBytes) {
    const auto storage = allocatePixelStorage(nullptr, greyU8, 3, 4, 2, 0x80, 100, true);
    ASSERT_TRUE(storage);
    EXPECT_EQ(storage->pitch, 6);
    EXPECT_EQ(storage->layerStride, 4 * 6); // two rows and a border row above and below
    // Pixel 0 of the first layer comes after the 100 leading bytes, one border row of 6 and one
    // border pixel.
    EXPECT_EQ(storage->data - static_cast<std::uint8_t*>(storage->block), 100 + 6 + 1);
    const auto* bytes = static_cast<const std::uint8_t*>(storage->block);
    // The request for zeroed memory covers the leading bytes and the borders too, 100 + 3 x 24 =
    // 172 bytes in all.
    for (int i = 0; i < 100 + 3 * 24; ++i)
        ASSERT_EQ(bytes[i], 0) << i;
    std::free(storage->block);
}

// Each side can be within its limit while a product is not. 65536 x 131073 pixels of 4 bytes make
// 2^35 + 2^18 bytes, just over 32 GiB, and a layer of 2^24 x 200 bytes is about 3.36 x 10^9, too
// much for a 32-bit stride. The products must therefore be checked before they can wrap around and
// before memory is requested.
TEST(PixelStorage, SizesOutOfRangeFailWithoutAllocating) {
    constexpr int side = 16'777'216;
    const struct {
        PixelType type;
        int layers, width, height;
    } cases[] = {
        {greyU8, 1, side + 1, 1},   {greyU8, 1, 1, side + 1},         {greyU8, 4'194'304, 1, 1},
        {greyU8, -1, 1, 1},         {rgbaF32, 4'194'303, side, side}, // would overflow 64 bits
        {rgbaU8, 1, 65536, 131073},                                   // just above 32 GiB
        {greyU8, 2, side, 200}, // a layer stride beyond 2^31 - 1
    };
    for (const auto& c : cases) {
        const test::AllocationCounter counter;
        EXPECT_FALSE(
            allocatePixelStorage(nullptr, c.type, c.layers, c.width, c.height, 0, 0, false))
            << c.layers << " x " << c.width << " x " << c.height;
        EXPECT_EQ(counter.calls(), 0u);
    }
}

// An empty picture is a success with a null block, so callers have to test the result itself and
// not the block to detect failure.
TEST(PixelStorage, NoPixelsNeedNoBlock) {
    const auto storage = allocatePixelStorage(nullptr, rgbaU8, 1, 0, 0, 0, 0, false);
    ASSERT_TRUE(storage);
    EXPECT_EQ(storage->block, nullptr);
    EXPECT_EQ(storage->pitch, 0);
}

TEST(AdHocLayout, DescribesWhatTheStorageHappensToMeet) {
    // Aligned to 128 bytes so that the offsets in the table determine each address's alignment.
    // The images merely point into this array and are not given it as their ownedBlock.
    alignas(128) static std::uint8_t pixels[4096];
    // Bits 4 to 6 of the expected words hold the alignment as a power of two: a pitch of 40 gives
    // 3 for 8 bytes, 48 gives 4 for 16, an offset of 4 gives 2 and an odd offset gives 0. Downward
    // rows show as 0x400 and upward ones as 0x200. Two layers of 3 x 40 = 120 bytes are packed,
    // while a stride of 160 loses 0x800.
    const struct {
        int pitch;
        int offset; // of pixel 0 from a 128-byte boundary
        int layers, layerStride;
        LayoutConstraints own, expected;
    } cases[] = {
        {40, 0, 1, 0, 0, 0xC31},        {48, 0, 1, 0, 0, 0xC45},
        {-48, 128 + 4, 1, 0, 0, 0x225}, {40, 0, 2, 120, 0, 0xC31}, // packed layers
        {40, 0, 2, 160, 0, 0x431},                                 // a gap between them
        {40, 1, 1, 0, 0x183, 0xD83}, // its own row multiple and border are kept
        {0, 0, 1, 0, 0, 0xE71},      // a pitch of 0 goes both ways
    };
    for (const auto& c : cases) {
        Image image;
        image.type = rgbaU8;
        image.width = 10;
        image.height = 3;
        image.layers = c.layers;
        image.layerStride = c.layerStride;
        image.pitch = c.pitch;
        image.layoutConstraints = c.own;
        // The row with the negative pitch starts at 128 + 4, so its three rows, at 132, 84 and 36,
        // all lie inside the array.
        image.data = pixels + c.offset;
        EXPECT_EQ(image.getAdHocLayoutConstraints(), c.expected)
            << c.pitch << " " << c.offset << " " << c.layerStride;
    }
}

} // namespace
} // namespace ocrin
