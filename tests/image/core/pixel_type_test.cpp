/*
 * Checks the arithmetic on pixel types that loading relies on. One part maps a type to its channel
 * count and bytes per pixel; the other takes a decoded type and a word of load flags to the type
 * the caller will get. Contradictory flags are rejected by areValidLoadFlags, and applyLoadFlags
 * answers them with none, so both functions must agree on what is a contradiction.
 */
#include "image/core/image.h"

#include <gtest/gtest.h>

namespace ocrin {
namespace {

using enum PixelType;

TEST(PixelType, ChannelsAndBytesFollowTheNameOfTheType) {
    // Bytes are channels times sample size, such as 3 x 4 = 12 for rgbF32. Premultiplying changes
    // the meaning of the samples but not their size.
    const struct {
        PixelType type;
        int channels, bytes;
    } cases[] = {
        {greyU8, 1, 1},
        {greyU16, 1, 2},
        {greyF32, 1, 4},
        {greyAlphaU8, 2, 2},
        {greyAlphaU16, 2, 4},
        {greyAlphaF32, 2, 8},
        {greyAlphaPremulU8, 2, 2},
        {greyAlphaPremulU16, 2, 4},
        {greyAlphaPremulF32, 2, 8},
        {rgbU8, 3, 3},
        {rgbU16, 3, 6},
        {rgbF32, 3, 12},
        {rgbaU8, 4, 4},
        {rgbaU16, 4, 8},
        {rgbaF32, 4, 16},
        {rgbaPremulU8, 4, 4},
        {rgbaPremulU16, 4, 8},
        {rgbaPremulF32, 4, 16},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(pixelTypeNumChannels(c.type), c.channels) << static_cast<int>(c.type);
        EXPECT_EQ(pixelTypeBytesPerPixel(c.type), c.bytes) << static_cast<int>(c.type);
    }
}

TEST(LoadFlags, EachRequestChangesOneAspectOfTheType) {
    // What a flag does not mention stays as decoded: loadAs8Bit on rgbaPremulU16 keeps the
    // channels and the premultiplied alpha. Alpha is settled before premultiplying, so rgbU8 with
    // both requests becomes rgbaPremulU8, while dropping the alpha of a premultiplied type leaves
    // plain rgbU8. A type of none stays none.
    const struct {
        PixelType decoded;
        int flags;
        PixelType expected;
    } cases[] = {
        {rgbaU8, 0x2150C00, greyU8}, // the emissive map's word
        {greyU8, 0x21A0C00, rgbaU8}, // the colour maps' word
        {rgbU16, 0x40000, rgbU16},   // the depth map's word
        {rgbaU16, 0x40000, rgbU16},
        {rgbU8, 0x30000, greyAlphaU8},
        {rgbU8, loadWithAlpha | loadPremultiplied, rgbaPremulU8},
        {rgbaPremulU16, loadAs8Bit, rgbaPremulU8},
        {rgbaPremulU8, loadWithoutAlpha, rgbU8},
        {greyAlphaPremulF32, loadAsRgb | loadStraightAlpha | loadAs16Bit, rgbaU16},
        {rgbaPremulF32, loadAsGrey, greyAlphaPremulF32},
        {greyAlphaU16, loadWithoutAlpha | loadAsFloat, greyF32},
        {greyU8, loadPremultiplied, greyU8},               // nothing to premultiply
        {rgbU8, 0x800000 | 0x4000000 | 0x40000000, rgbU8}, // bits that mean nothing
        {none, 0, none},
    };
    for (const auto& c : cases)
        EXPECT_EQ(applyLoadFlags(c.decoded, c.flags), c.expected)
            << static_cast<int>(c.decoded) << " with " << std::hex << c.flags;

    // Setting all of the low sixteen bits leaves each type as it was, so layout bits can travel in
    // the same word as the requests. The loop counts through the enumeration's values, which
    // relies on rgbaPremulF32 being the last of them.
    for (int type = 0; type <= static_cast<int>(rgbaPremulF32); ++type)
        EXPECT_EQ(applyLoadFlags(static_cast<PixelType>(type), 0xFFFF), PixelType(type));
}

TEST(LoadFlags, ContradictingRequestsAreInvalid) {
    // A pair is invalid when both flags decide the same aspect, such as two sample depths. The
    // last row combines flags for four different aspects with a bit that has no meaning, and
    // remains valid.
    const struct {
        int flags;
        bool valid;
    } cases[] = {
        {0, true},
        {0x21A0C00, true},
        {loadPremultiplied | loadStraightAlpha, false},
        {loadAsGrey | loadAsRgb, false},
        {loadWithAlpha | loadWithoutAlpha, false},
        {loadAs8Bit | loadAs16Bit, false},
        {loadAs16Bit | loadAsFloat, false},
        {loadAs8Bit | loadAsFloat, false},
        {loadAsGrey | loadWithAlpha | loadAs16Bit | loadPremultiplied | 0x800000, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(areValidLoadFlags(c.flags), c.valid) << std::hex << c.flags;
        // The result none is how a contradiction shows to code that applies the flags without
        // asking areValidLoadFlags first.
        if (!c.valid) {
            EXPECT_EQ(applyLoadFlags(rgbaU8, c.flags), none) << std::hex << c.flags;
        }
    }
}

} // namespace
} // namespace ocrin
