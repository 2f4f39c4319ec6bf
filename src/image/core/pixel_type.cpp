/*
 * Answers questions about pixel types by splitting the type number into its traits, and works out
 * which type a load should yield under given flags. Nothing here touches pixels: `applyLoadFlags`
 * edits the traits and joins them into a type again.
 */
#include "core/fatal.h"
#include "image/core/pixel_traits.h"

#include <bit>

namespace ocrin {
namespace {

PixelTraits checkedTraitsOf(PixelType type) noexcept {
    const int value = static_cast<int>(type);
    // `traitsOf` does plain arithmetic and would give meaningless traits for a number outside the
    // range.
    varno::require(value >= 0 && value <= static_cast<int>(PixelType::rgbaPremulF32));
    return traitsOf(type);
}

bool hasBoth(int flags, int a, int b) noexcept {
    return (flags & a) != 0 && (flags & b) != 0;
}

} // namespace

int pixelTypeNumChannels(PixelType type) noexcept {
    return checkedTraitsOf(type).channels;
}

int pixelTypeBytesPerPixel(PixelType type) noexcept {
    const PixelTraits traits = checkedTraitsOf(type);
    return traits.channels * sampleBytes(traits.sample);
}

bool areValidLoadFlags(int flags) noexcept {
    // Counts the requested sample kinds, since three flags exclude each other here and a pair test
    // would not do.
    const int sampleRequests =
        std::popcount(static_cast<unsigned>(flags & (loadAs8Bit | loadAs16Bit | loadAsFloat)));
    return !hasBoth(flags, loadPremultiplied, loadStraightAlpha) &&
           !hasBoth(flags, loadAsGrey, loadAsRgb) &&
           !hasBoth(flags, loadWithAlpha, loadWithoutAlpha) && sampleRequests <= 1;
}

/// Each request changes one aspect of the type, in this order.
PixelType applyLoadFlags(PixelType type, int flags) noexcept {
    if (type == PixelType::none || !areValidLoadFlags(flags))
        return PixelType::none;
    PixelTraits t = checkedTraitsOf(type);
    if (flags & loadAsGrey)
        t.grey = true;
    if (flags & loadAsRgb)
        t.grey = false;
    // Alpha must be added before the premultiplied request is looked at: `rgbU8` with
    // `loadWithAlpha` and `loadPremultiplied` becomes straight here and `rgbaPremulU8` below. With
    // `loadPremultiplied` alone it stays `rgbU8`.
    if ((flags & loadWithAlpha) && t.alpha == Alpha::none)
        t.alpha = Alpha::straight;
    if (flags & loadWithoutAlpha)
        t.alpha = Alpha::none;
    if (flags & loadAs8Bit)
        t.sample = Sample::u8;
    if (flags & loadAs16Bit)
        t.sample = Sample::u16;
    if (flags & loadAsFloat)
        t.sample = Sample::f32;
    if ((flags & loadPremultiplied) && t.alpha == Alpha::straight)
        t.alpha = Alpha::premultiplied;
    if ((flags & loadStraightAlpha) && t.alpha == Alpha::premultiplied)
        t.alpha = Alpha::straight;
    return typeOf(t.grey, t.alpha, t.sample);
}

} // namespace ocrin
