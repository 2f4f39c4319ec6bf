/*
 * Decodes pictures held in memory and hands their pixels to images of the editor's own types,
 * stopping the program if a decode or a format check fails. The colour loaders decode to 8-bit
 * RGBA, overwrite the alpha bytes in the decoder's buffer, then pass that buffer on through
 * takeOver without copying it. The depth loader does the same for 16-bit grey, but computes a new
 * image when the source is 8-bit RGB.
 */
#include "graphics/image_loaders.h"

#include "core/fatal.h"
#include "image/core/image.h"

#include <cstdlib>

namespace varno {
namespace {

constexpr int rowsDownward = ocrin::layout::downward | ocrin::layout::contiguousRows;
constexpr int asRGBA8 = ocrin::loadStraightAlpha | ocrin::loadAs8Bit | ocrin::loadAsRgb |
                        ocrin::loadWithAlpha | rowsDownward;
constexpr int asGrey8 = ocrin::loadStraightAlpha | ocrin::loadAs8Bit | ocrin::loadWithoutAlpha |
                        ocrin::loadAsGrey | rowsDownward;

/// Our pictures are compiled in, so one that does not decode is a broken build.
void decodeOrStop(ocrin::Image& image, std::span<const std::uint8_t> bytes, int flags) noexcept {
    require(image.loadFromMemory(bytes, flags) && image.error == nullptr);
    require(image.layers == 1 && image.pitch >= 0 && image.width > 0 && image.height > 0);
}

template <class Color>
Owned<OwnedImage<Color>> takeOver(ocrin::Image& decoded, ocrin::PixelType type) noexcept {
    require(decoded.type == type && decoded.layers == 1 && decoded.pitch >= 0);
    Owned<OwnedImage<Color>> result = mallocNew<OwnedImage<Color>>();
    // Read ahead of the call below, whose arguments may be evaluated in any order, so the pointer
    // does not depend on what takeOwnedBlock leaves behind.
    auto* pixels = reinterpret_cast<Color*>(decoded.data);
    result->adoptBlock(decoded.width, decoded.height, decoded.pitch, pixels,
                       decoded.takeOwnedBlock());
    decoded.releasePixels();
    return result;
}

} // namespace

Owned<OwnedImage<RGBA>> takeOverDecodedRGBA(ocrin::Image& decoded) noexcept {
    return takeOver<RGBA>(decoded, ocrin::PixelType::rgbaU8);
}

Owned<OwnedImage<RGBA>> loadImageSeparateAlpha(std::span<const std::uint8_t> colourBytes,
                                               std::span<const std::uint8_t> alphaBytes) noexcept {
    ocrin::Image alpha;
    decodeOrStop(alpha, alphaBytes, asGrey8);
    require(alpha.type == ocrin::PixelType::greyU8);
    ocrin::Image colour;
    decodeOrStop(colour, colourBytes, asRGBA8);
    require(colour.type == ocrin::PixelType::rgbaU8);
    // The loop walks both pictures with the colour's size, so a smaller alpha picture would be
    // read past its end.
    require(colour.width == alpha.width && colour.height == alpha.height);

    for (int y = 0; y < colour.height; ++y) {
        // Each picture is stepped by its own pitch, and the product is taken in 64 bits so that a
        // large picture cannot overflow an int.
        const std::uint8_t* grey = alpha.data + std::int64_t(y) * alpha.pitch;
        RGBA* row = reinterpret_cast<RGBA*>(colour.data + std::int64_t(y) * colour.pitch);
        for (int x = 0; x < colour.width; ++x)
            row[x].a = grey[x];
    }
    return takeOverDecodedRGBA(colour);
}

Owned<OwnedImage<RGBA>> loadImageWithFilledAlpha(std::span<const std::uint8_t> bytes,
                                                 std::uint8_t alpha) noexcept {
    ocrin::Image colour;
    decodeOrStop(colour, bytes, asRGBA8);
    require(colour.type == ocrin::PixelType::rgbaU8);
    for (int y = 0; y < colour.height; ++y) {
        RGBA* row = reinterpret_cast<RGBA*>(colour.data + std::int64_t(y) * colour.pitch);
        for (int x = 0; x < colour.width; ++x)
            row[x].a = alpha;
    }
    return takeOverDecodedRGBA(colour);
}

Owned<OwnedImage<L16>> loadOwnedImageDepth(std::span<const std::uint8_t> bytes) noexcept {
    ocrin::Image decoded;
    // Neither 8-bit nor grey output is asked for, so the branch below can tell the picture's own
    // type and deeper samples are not cut down first.
    decodeOrStop(decoded, bytes, ocrin::loadWithoutAlpha);
    if (decoded.type != ocrin::PixelType::rgbU8) {
        require(decoded.convertTo(ocrin::PixelType::greyU16, rowsDownward));
        return takeOver<L16>(decoded, ocrin::PixelType::greyU16);
    }

    Owned<OwnedImage<L16>> depth = mallocNew<OwnedImage<L16>>();
    depth->setSize(decoded.width, decoded.height);
    const ImageRef<L16> out = depth->imageRef();
    for (int y = 0; y < decoded.height; ++y) {
        const std::uint8_t* rgb = decoded.data + std::int64_t(y) * decoded.pitch;
        L16* row = out.scanline(y);
        for (int x = 0; x < decoded.width; ++x, rgb += 3) {
            const std::uint32_t sum = std::uint32_t(rgb[0]) + rgb[1] + rgb[2];
            // Multiplying before dividing keeps the thirds: 10, 10, 11 sum to 31 and give 7967 / 3
            // = 2655, where dividing first would give 2570. The largest product, 257 * 765 =
            // 196605, fits easily.
            row[x].l = static_cast<std::uint16_t>(257 * sum / 3);
        }
    }
    return depth;
}

} // namespace varno
