/*
 * Manages the pixel block of an `Image` and converts it to another pixel type or memory layout. A
 * conversion is skipped when the present storage already serves; otherwise the pixels go row by
 * row into a new block, which replaces the old one only once every layer is done. A failed
 * conversion keeps the old block but sets the type to `none`, which makes later conversions of it
 * fail too.
 */
#include "image/core/image.h"

#include "image/core/scanline_convert.h"

#include <algorithm>
#include <cstdlib>

namespace ocrin {
namespace {

constexpr const char* unsupportedConversion = "Unsupported image pixel type conversion";
constexpr const char* outOfMemory = "Out of memory";

/// Whether storage that has `present` also gives everything `requested` asks for. The border is
/// judged separately, from what the storage was allocated for.
bool satisfies(LayoutConstraints present, LayoutConstraints requested) noexcept {
    using namespace layout;
    constexpr LayoutConstraints flagBits = upward | downward | contiguousRows;
    // Each requested flag must be present: asking for 0xC00 of storage that has 0x400 leaves
    // 0x800, so the answer is no.
    if ((requested & flagBits & ~present) != 0)
        return false;
    const struct {
        LayoutConstraints mask, shift;
    } fields[] = {{rowMultipleMask, rowMultipleShift},
                  {trailingPixelsMask, trailingPixelsShift},
                  {rowAlignmentMask, rowAlignmentShift}};
    // In these fields a larger number includes the smaller ones: rows aligned to 2^4 = 16 bytes
    // also meet a request for 2^3 = 8.
    return std::ranges::all_of(fields, [&](const auto& f) {
        return field(present, f.mask, f.shift) >= field(requested, f.mask, f.shift);
    });
}

} // namespace

Image::~Image() {
    std::free(ownedBlock);
}

void* Image::takeOwnedBlock() noexcept {
    // Only ownership moves. `data`, the type and the sizes stay, so `data` dangles once the caller
    // frees the block.
    void* block = ownedBlock;
    ownedBlock = nullptr;
    return block;
}

void Image::releasePixels() noexcept {
    // `error` is left alone; a caller that reports a failure sets it afterwards.
    std::free(ownedBlock);
    ownedBlock = nullptr;
    data = nullptr;
    type = PixelType::none;
    layoutConstraints = 0;
    width = height = layers = pitch = layerStride = 0;
    aspectRatio = verticalDpi = -1;
}

bool Image::convertTo(PixelType target, LayoutConstraints constraints) {
    const auto fail = [this](const char* message) {
        error = message;
        type = PixelType::none;
        return false;
    };
    const auto succeed = [this, target, constraints] {
        type = target;
        // Records what was asked for, not what the storage could give. Storage with a border of 2
        // that is converted with a request for 0 counts as 0 from then on, and a later request for
        // 1 allocates anew.
        layoutConstraints = constraints;
        error = nullptr;
        return true;
    };

    if (target == PixelType::none)
        return fail(unsupportedConversion);
    if (!data)
        return succeed();
    // What a failed conversion leaves behind has no type to convert from.
    if (type == PixelType::none)
        return fail(unsupportedConversion);

    using namespace layout;
    const bool satisfied = satisfies(getAdHocLayoutConstraints(), constraints) &&
                           field(layoutConstraints, borderMask, borderShift) >=
                               field(constraints, borderMask, borderShift);
    // An image without any pixels needs only its new label, even when the type differs.
    if (satisfied && (type == target || width == 0 || height == 0 || layers == 0))
        return succeed();

    const PixelType intermediate = intermediateTypeFor(type, target);
    // One row in the intermediate type: 100 pixels of `rgbaF32` at 16 bytes take 1600. Equal types
    // need none.
    const std::size_t scratchBytes =
        type == target ? 0 : std::size_t(width) * pixelTypeBytesPerPixel(intermediate);
    // Passing no existing block keeps the old pixels intact as the source. The scratch row lies at
    // the start of the new block, ahead of the pixels.
    const std::optional<PixelStorage> storage = allocatePixelStorage(
        nullptr, target, layers, width, height, constraints, scratchBytes, false);
    if (!storage)
        return fail(outOfMemory);
    // Zero layers get this far when the layout did not satisfy the request.
    if (layers < 1) {
        std::free(storage->block);
        return fail(unsupportedConversion);
    }

    // Offsets are computed in 64 bits, because layer times stride can exceed 32: 3 * 1,000,000,000
    // already does.
    for (int layer = 0; layer < layers; ++layer)
        scanlinesConvert(type, data + std::int64_t{layer} * layerStride, pitch, target,
                         storage->data + std::int64_t{layer} * storage->layerStride, storage->pitch,
                         width, height, intermediate, static_cast<std::uint8_t*>(storage->block));

    // Not before the loop ends, since `data` points into this block while it is being read.
    std::free(ownedBlock);
    ownedBlock = storage->block;
    data = storage->data;
    pitch = storage->pitch;
    layerStride = storage->layerStride;
    return succeed();
}

} // namespace ocrin
