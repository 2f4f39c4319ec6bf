/*
 * Turns bit-packed layout constraints into a concrete pixel block, and derives from an existing
 * image the constraints that its layout happens to meet. Allocation first checks the dimensions,
 * then computes pitch and block size, and touches the heap last. The derivation goes the other
 * way, from pitch, width and address back to the same bit fields. Multiples, alignments and
 * trailing pixels are stored there as exponents of two, the border as a plain pixel count.
 */
#include "image/core/image.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace ocrin {
namespace {

constexpr std::int64_t maxLayers = 0x3FFFFF;
constexpr std::int64_t maxSide = 16'777'216;
constexpr std::uint64_t maxBlockBytes = std::uint64_t{32} << 30;
constexpr int maxAlignment = 128;

constexpr std::int64_t roundUp(std::int64_t value, std::int64_t multiple) noexcept {
    return (value + multiple - 1) / multiple * multiple;
}

/// The largest power of two up to 128 that divides `value`; 0 counts as 128-aligned.
int alignmentOf(std::uint64_t value) noexcept {
    int alignment = maxAlignment;
    // Halving ends at 1 at the latest, which divides everything. 48 fails 128, 64 and 32 and gives
    // 16.
    while (value % alignment != 0)
        alignment /= 2;
    return alignment;
}

int log2Of(int powerOfTwo) noexcept {
    return std::countr_zero(static_cast<unsigned>(powerOfTwo));
}

} // namespace

// On success `existingBlock` has been consumed, whether resized, moved or freed. On `nullopt` it
// is untouched and still belongs to the caller.
std::optional<PixelStorage> allocatePixelStorage(void* existingBlock, PixelType type, int layers,
                                                 int width, int height,
                                                 LayoutConstraints constraints,
                                                 std::size_t leadingBytes, bool zeroFill) noexcept {
    if (layers < 0 || layers > maxLayers || width < 0 || width > maxSide || height < 0 ||
        height > maxSide)
        return std::nullopt;

    using namespace layout;
    const std::int64_t border = field(constraints, borderMask, borderShift);
    const std::int64_t multiple = std::int64_t{1}
                                  << field(constraints, rowMultipleMask, rowMultipleShift);
    const std::int64_t trailing =
        (std::int64_t{1} << field(constraints, trailingPixelsMask, trailingPixelsShift)) - 1;
    const std::int64_t alignment = std::int64_t{1}
                                   << field(constraints, rowAlignmentMask, rowAlignmentShift);
    const std::int64_t pixelBytes = pixelTypeBytesPerPixel(type);

    // Every factor below is bounded by the checks above, so only the block size can overflow.
    const std::int64_t extra = std::max(roundUp(width + border, multiple) - width, trailing);
    const std::int64_t pitch = roundUp((border + width + extra) * pixelBytes, alignment);
    const std::int64_t rowsPerLayer = height + 2 * border;
    std::uint64_t pixelBytesTotal = 0;
    if (__builtin_mul_overflow(static_cast<std::uint64_t>(layers) * rowsPerLayer,
                               static_cast<std::uint64_t>(pitch), &pixelBytesTotal))
        return std::nullopt;
    // Spare bytes that let the first pixel move up to an aligned address, wherever the heap places
    // the block.
    const auto overhead = static_cast<std::uint64_t>(alignment - 1);
    // Each large term is limited on its own first, so that the sum cannot wrap.
    if (pixelBytesTotal > maxBlockBytes || leadingBytes > maxBlockBytes ||
        pixelBytesTotal + leadingBytes + overhead > maxBlockBytes)
        return std::nullopt;
    const std::size_t blockBytes = pixelBytesTotal + leadingBytes + overhead;

    // A single layer gets stride 0, so the 32-bit stride limit below does not restrict its size.
    const std::int64_t layerStride = layers >= 2 ? rowsPerLayer * pitch : 0;
    if (pitch > std::numeric_limits<std::int32_t>::max() ||
        layerStride > std::numeric_limits<std::int32_t>::max())
        return std::nullopt;

    std::uint8_t* block = nullptr;
    // `realloc` with size 0 has no dependable result, so an empty block is freed explicitly and
    // represented by null.
    if (blockBytes == 0) {
        std::free(existingBlock);
    } else {
        block = static_cast<std::uint8_t*>(std::realloc(existingBlock, blockBytes));
        if (!block)
            return std::nullopt;
        if (zeroFill)
            std::memset(block, 0, blockBytes);
    }

    PixelStorage storage{block, block, static_cast<std::int32_t>(pitch),
                         static_cast<std::int32_t>(layerStride)};
    if (!block)
        return storage;

    // A block without rows has no border either: keep the first pixel inside it.
    const std::int64_t borderOffset = layers > 0 ? border * (pitch + pixelBytes) : 0;
    const auto start = reinterpret_cast<std::uintptr_t>(block);
    // The first pixel is aligned, not the border before it. As the pitch is a multiple of the
    // alignment, the first pixel of each row is aligned too.
    const auto first = static_cast<std::uintptr_t>(
        roundUp(static_cast<std::int64_t>(start + leadingBytes + borderOffset), alignment));
    storage.data = block + (first - start);

    // Row 0 becomes the last one in memory: height 4 and pitch 64 move `data` by 192 and make the
    // pitch -64. The layer stride stays positive.
    if ((constraints & upward) && pitch > 0) {
        if (height >= 2)
            storage.data += (height - 1) * pitch;
        storage.pitch = -storage.pitch;
    }
    return storage;
}

LayoutConstraints Image::getAdHocLayoutConstraints() const noexcept {
    using namespace layout;
    const int pixelBytes = pixelTypeBytesPerPixel(type);
    const std::int64_t absolutePitch = pitch < 0 ? -std::int64_t{pitch} : pitch;
    // Whole pixels between the end of a row and the next row: pitch 64, width 13 and 4-byte pixels
    // leave 12 / 4 = 3.
    const std::int64_t spare = (absolutePitch - std::int64_t{width} * pixelBytes) / pixelBytes;

    // Rounded down to a group that fits: 3 spare pixels allow groups of 4, since such a group
    // overruns the row by at most 3.
    const int spareGroup = spare >= 7 ? 8 : spare >= 3 ? 4 : spare >= 1 ? 2 : 1;
    const int widthGroup = width % 8 == 0 ? 8 : width % 4 == 0 ? 4 : width % 2 == 0 ? 2 : 1;
    const int ownGroup = 1 << field(layoutConstraints, rowMultipleMask, rowMultipleShift);
    const int group = std::max({spareGroup, widthGroup, ownGroup});

    const int alignment = std::min(alignmentOf(reinterpret_cast<std::uintptr_t>(data)),
                                   alignmentOf(static_cast<std::uint64_t>(absolutePitch)));

    int result = log2Of(group) << rowMultipleShift;
    result |= log2Of(spareGroup) << trailingPixelsShift;
    result |= log2Of(alignment) << rowAlignmentShift;
    result |= layoutConstraints & borderMask;
    // Pitch 0 satisfies both directions, so both bits are set.
    if (pitch >= 0)
        result |= downward;
    if (pitch <= 0)
        result |= upward;
    const bool packedLayers = layers < 2 || std::int64_t{layerStride} == absolutePitch * height;
    if (packedLayers && pitch >= 0)
        result |= contiguousRows;
    return static_cast<LayoutConstraints>(result);
}

} // namespace ocrin
