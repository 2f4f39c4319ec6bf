/*
 * Converts rows of pixels between types by way of an RGBA row, which is either 8-bit or float.
 * `scanlinesConvert` picks the shortest way for each row: a copy, one step, or two steps through
 * the scratch row. Each step turns the run-time type into a template constant with `withType` and
 * lets `byFours` feed a kernel four pixels at a time. The 8-bit kernels move bytes, while the
 * float kernels normalise integers to 0..1, undo premultiplication on the way in and apply it on
 * the way out.
 */
#include "image/core/scanline_convert.h"

#include "image/core/pixel_traits.h"

#include "core/fatal.h"
#include "core/simd.h"

#include <algorithm>
#include <cstring>

namespace ocrin {
namespace {

using varno::Float4;

constexpr int groupSize = 4;
// The size of an `rgbaF32` pixel, four floats, so the padded buffers below fit a group of any
// type.
constexpr int maxPixelBytes = 16;

// The premultiplied 8-bit types are left out because they need multiplication or division by
// alpha, which the byte kernels do not do.
bool isEightBitSet(PixelType type) {
    return type == PixelType::greyU8 || type == PixelType::greyAlphaU8 ||
           type == PixelType::rgbU8 || type == PixelType::rgbaU8;
}

/// Runs `convertFour` over the row in groups of four pixels. The last, partial group goes
/// through padded copies, so that every pixel takes the same arithmetic.
template <class ConvertFour>
void byFours(const std::uint8_t* source, int sourcePixelBytes, std::uint8_t* destination,
             int destinationPixelBytes, int width, ConvertFour convertFour) noexcept {
    int x = 0;
    // Width 10 runs this loop at x = 0 and 4 and leaves 2 pixels for the padded group.
    for (; x + groupSize <= width; x += groupSize)
        convertFour(source + std::size_t(x) * sourcePixelBytes,
                    destination + std::size_t(x) * destinationPixelBytes);
    if (const int rest = width - x; rest > 0) {
        // The kernels read and write four whole pixels, which would overrun the ends of both rows
        // here. The zeros give the unused pixels defined values, and only `rest` pixels are copied
        // back.
        alignas(16) std::uint8_t paddedSource[groupSize * maxPixelBytes] = {};
        alignas(16) std::uint8_t paddedDestination[groupSize * maxPixelBytes];
        std::memcpy(paddedSource, source + std::size_t(x) * sourcePixelBytes,
                    std::size_t(rest) * sourcePixelBytes);
        convertFour(paddedSource, paddedDestination);
        std::memcpy(destination + std::size_t(x) * destinationPixelBytes, paddedDestination,
                    std::size_t(rest) * destinationPixelBytes);
    }
}

// The 8-bit road: bytes are only moved, never computed.

template <PixelType source>
void fourToRgbaU8(const std::uint8_t* in, std::uint8_t* out) noexcept {
    constexpr PixelTraits traits = traitsOf(source);
    // A sample is one byte here, so the channel count is also the pixel size in bytes.
    for (int k = 0; k < groupSize; ++k, in += traits.channels, out += 4) {
        if constexpr (traits.grey) {
            out[0] = out[1] = out[2] = in[0];
            out[3] = traits.alpha == Alpha::none ? 255 : in[1];
        } else {
            out[0] = in[0];
            out[1] = in[1];
            out[2] = in[2];
            out[3] = traits.alpha == Alpha::none ? 255 : in[3];
        }
    }
}

/// Grey takes the red byte alone, not a mean of the channels.
template <PixelType target>
void fourFromRgbaU8(const std::uint8_t* in, std::uint8_t* out) noexcept {
    constexpr PixelTraits traits = traitsOf(target);
    for (int k = 0; k < groupSize; ++k, in += 4, out += traits.channels) {
        // The first byte is red or grey alike. A pixel of (200, 10, 10) becomes grey 200 here,
        // whereas the float road would give the mean, 73.
        out[0] = in[0];
        if constexpr (traits.grey && traits.alpha != Alpha::none) {
            out[1] = in[3];
        } else if constexpr (!traits.grey) {
            out[1] = in[1];
            out[2] = in[2];
            if constexpr (traits.alpha != Alpha::none)
                out[3] = in[3];
        }
    }
}

// The float road.

/// Widens eight 16-bit integers to floats.
void widenWords(__m128i words, float* samples) noexcept {
    // Interleaving with zero widens without a sign: the word 0xFFFF becomes 65535, not -1.
    const __m128i zero = _mm_setzero_si128();
    _mm_storeu_ps(samples, _mm_cvtepi32_ps(_mm_unpacklo_epi16(words, zero)));
    _mm_storeu_ps(samples + 4, _mm_cvtepi32_ps(_mm_unpackhi_epi16(words, zero)));
}

__m128i load32(const std::uint8_t* in) noexcept {
    // `memcpy` allows an address of any alignment.
    std::int32_t word;
    std::memcpy(&word, in, 4);
    return _mm_cvtsi32_si128(word);
}

__m128i load64(const std::uint8_t* in) noexcept {
    return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(in));
}

__m128i load128(const std::uint8_t* in) noexcept {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
}

/// `bytes` (4, 8, 12 or 16) bytes from `in` and zeros after them. Reads no further.
template <int bytes>
__m128i loadBytes(const std::uint8_t* in) noexcept {
    // The 12-byte case joins two loads because a 16-byte load would read 4 bytes past the group,
    // and at the end of a row possibly past the buffer.
    if constexpr (bytes == 4)
        return load32(in);
    else if constexpr (bytes == 8)
        return load64(in);
    else if constexpr (bytes == 12)
        return _mm_unpacklo_epi64(load64(in), load32(in + 8));
    else
        return load128(in);
}

/// The `count` samples (4 to 16, a multiple of 4) from `in`, as floats of the same values.
template <Sample sample, int count>
void loadSamples(const std::uint8_t* in, float* samples) noexcept {
    // `widenWords` writes eight floats each time, so for integers `samples` needs room for `count`
    // rounded up to a multiple of 8: 4 samples fill 8 floats and 12 fill 16.
    const __m128i zero = _mm_setzero_si128();
    if constexpr (sample == Sample::u8) {
        const __m128i packed = loadBytes<count>(in);
        widenWords(_mm_unpacklo_epi8(packed, zero), samples);
        if constexpr (count > 8)
            widenWords(_mm_unpackhi_epi8(packed, zero), samples + 8);
    } else if constexpr (sample == Sample::u16) {
        // With 12 samples this takes 8 words, or 16 bytes, and the next call takes the other 4
        // words from `in + 16`.
        widenWords(loadBytes<std::min(count, 8) * 2>(in), samples);
        if constexpr (count > 8)
            widenWords(loadBytes<(count - 8) * 2>(in + 16), samples + 8);
    } else {
        std::memcpy(samples, in, count * 4);
    }
}

/// Lanes 0-2 of `v` with `alpha` in lane 3.
Float4 withAlpha(Float4 v, Float4 alpha) noexcept {
    // The inner shuffle yields (v2, v2, a0, a0), and the outer one takes v0 and v1 from `v`, then
    // v2 and a0 from that.
    return varno::shuffle<0, 1, 0, 2>(v, varno::shuffle<2, 2, 0, 0>(v, alpha));
}

template <PixelType source>
void fourToRgbaF32(const std::uint8_t* in, std::uint8_t* out) noexcept {
    constexpr PixelTraits traits = traitsOf(source);
    constexpr float scale = sampleScale(traits.sample);
    // Zeroed because the last pixel of an `rgbF32` group is loaded as four floats from index 9,
    // and `loadSamples` fills only indices 0 to 11 there.
    alignas(16) float samples[groupSize * 4 + 4] = {};
    loadSamples<traits.sample, groupSize * traits.channels>(in, samples);

    for (int k = 0; k < groupSize; ++k) {
        const float* pixel = samples + k * traits.channels;
        // Without alpha a pixel is opaque: full intensity, before the samples are scaled.
        Float4 v;
        // For RGB without alpha, the four-float load brings the next pixel's red into lane 3, and
        // `withAlpha` replaces it.
        if constexpr (traits.grey)
            v = Float4(pixel[0], pixel[0], pixel[0],
                       traits.alpha == Alpha::none ? scale : pixel[1]);
        else if constexpr (traits.alpha == Alpha::none)
            v = withAlpha(Float4::load(pixel), scale);
        else
            v = Float4::load(pixel);
        // Brings integers to 0..1, so 51 of 255 becomes 0.2. Float samples are taken as they are,
        // even outside that range.
        if constexpr (traits.sample != Sample::f32)
            v = v / scale;
        if constexpr (traits.alpha == Alpha::premultiplied) {
            // A colour with no alpha left cannot be recovered: it is kept as it is.
            const float alpha = v[3];
            // Lane 3 is divided by 1, so alpha itself survives: (0.25, 0.1, 0, 0.5) becomes (0.5,
            // 0.2, 0, 0.5).
            v = v / withAlpha(alpha == 0 ? 1.0f : alpha, 1.0f);
        }
        v.store(reinterpret_cast<float*>(out) + 4 * k);
    }
}

/// ⌊scaled + 0.5⌋ limited to 0..scale, as integers; NaN gives 0.
__m128i roundToSample(Float4 scaled, float scale) noexcept {
    // The half is added before the limits are applied, so that the result cannot exceed `scale`:
    // 255 + 0.5 is brought back to 255.
    const __m128 rounded = _mm_add_ps(scaled.v, _mm_set1_ps(0.5f));
    // MAXPS and MINPS answer their second operand when a lane is NaN.
    const __m128 clamped = _mm_min_ps(_mm_max_ps(rounded, _mm_setzero_ps()), _mm_set1_ps(scale));
    // Truncation equals rounding down because negative values are gone by now. 0.5 at scale 255 is
    // 127.5, then 128.0, and gives 128.
    return _mm_cvttps_epi32(clamped);
}

template <Sample sample>
void storeSample(std::uint8_t* out, std::int32_t value) noexcept {
    if constexpr (sample == Sample::u8) {
        *out = static_cast<std::uint8_t>(value);
    } else {
        // The value comes from `roundToSample` and lies within 0..65535, so narrowing loses
        // nothing.
        const auto narrow = static_cast<std::uint16_t>(value);
        std::memcpy(out, &narrow, 2);
    }
}

/// Samples in lanes (colour, colour, colour, alpha) per pixel, for RGB targets.
template <PixelType target>
void fourFromRgbaF32ToRgb(const Float4 (&pixels)[groupSize], std::uint8_t* out) noexcept {
    constexpr PixelTraits traits = traitsOf(target);
    constexpr float scale = sampleScale(traits.sample);
    constexpr int bytes = sampleBytes(traits.sample);
    for (int k = 0; k < groupSize; ++k, out += traits.channels * bytes) {
        Float4 v = pixels[k];
        // Multiplies colour by alpha and alpha by 1, before scaling, so that integers are rounded
        // just once. A target without alpha simply drops lane 3; the colour is not blended.
        if constexpr (traits.alpha == Alpha::premultiplied)
            v = v * withAlpha(v[3], 1.0f);
        if constexpr (traits.sample == Sample::f32) {
            alignas(16) float lanes[4];
            v.store(lanes);
            // Goes through `lanes` because an RGB pixel takes 12 bytes, and storing the full
            // vector for the last pixel would write 4 bytes too many.
            std::memcpy(out, lanes, std::size_t(traits.channels) * 4);
        } else {
            alignas(16) std::int32_t lanes[4];
            _mm_store_si128(reinterpret_cast<__m128i*>(lanes), roundToSample(v * scale, scale));
            // The channel count ends the loop before lane 3 when the target has no alpha.
            for (int c = 0; c < traits.channels; ++c)
                storeSample<traits.sample>(out + c * bytes, lanes[c]);
        }
    }
}

/// Grey is the channels' equal-weight mean, (R + G + B) × S ÷ 3 in that order.
template <PixelType target>
void fourFromRgbaF32ToGrey(const Float4 (&pixels)[groupSize], std::uint8_t* out) noexcept {
    constexpr PixelTraits traits = traitsOf(target);
    constexpr float scale = sampleScale(traits.sample);
    constexpr int bytes = sampleBytes(traits.sample);
    Float4 r = pixels[0];
    Float4 g = pixels[1];
    Float4 b = pixels[2];
    Float4 a = pixels[3];
    // Turns four pixels into four channel vectors, so lane k of `r`, `g`, `b` and `a` belongs to
    // pixel k and one addition serves four pixels.
    varno::transpose(r, g, b, a);
    Float4 sum = r + g + b;
    // Multiplying the sum by alpha premultiplies the three channels at once, and the division by 3
    // follows later.
    if constexpr (traits.alpha == Alpha::premultiplied)
        sum = sum * a;
    alignas(16) float greyLanes[4];
    alignas(16) float alphaLanes[4];
    alignas(16) std::int32_t greySamples[4];
    alignas(16) std::int32_t alphaSamples[4];
    if constexpr (traits.sample == Sample::f32) {
        (sum / 3.0f).store(greyLanes);
        a.store(alphaLanes);
    } else {
        // The channels (1, 0.5, 0) sum to 1.5, and 1.5 * 255 / 3 = 127.5 rounds to 128.
        _mm_store_si128(reinterpret_cast<__m128i*>(greySamples),
                        roundToSample(sum * scale / 3.0f, scale));
        _mm_store_si128(reinterpret_cast<__m128i*>(alphaSamples), roundToSample(a * scale, scale));
    }
    // Each lane becomes one output pixel, grey first and alpha, if the target has it, right
    // behind.
    for (int k = 0; k < groupSize; ++k, out += traits.channels * bytes) {
        if constexpr (traits.sample == Sample::f32) {
            std::memcpy(out, greyLanes + k, 4);
            if constexpr (traits.alpha != Alpha::none)
                std::memcpy(out + 4, alphaLanes + k, 4);
        } else {
            storeSample<traits.sample>(out, greySamples[k]);
            if constexpr (traits.alpha != Alpha::none)
                storeSample<traits.sample>(out + bytes, alphaSamples[k]);
        }
    }
}

template <PixelType target>
void fourFromRgbaF32(const std::uint8_t* in, std::uint8_t* out) noexcept {
    // `in` holds 16 floats, one group of `rgbaF32` pixels.
    const auto* floats = reinterpret_cast<const float*>(in);
    const Float4 pixels[groupSize] = {Float4::load(floats), Float4::load(floats + 4),
                                      Float4::load(floats + 8), Float4::load(floats + 12)};
    if constexpr (traitsOf(target).grey)
        fourFromRgbaF32ToGrey<target>(pixels, out);
    else
        fourFromRgbaF32ToRgb<target>(pixels, out);
}

/// Calls `visit.template operator()<type>()` with `type` as a constant.
template <class Visitor>
void withType(PixelType type, Visitor&& visit) noexcept {
    using enum PixelType;
    // The constant type lets the visitors choose kernels with `if constexpr`. Each valid type
    // returns from its case, so `none` and numbers outside the enum end in the fatal call after
    // the switch. A new pixel type needs a case here.
    switch (type) {
    case greyU8:
        return visit.template operator()<greyU8>();
    case greyU16:
        return visit.template operator()<greyU16>();
    case greyF32:
        return visit.template operator()<greyF32>();
    case greyAlphaU8:
        return visit.template operator()<greyAlphaU8>();
    case greyAlphaU16:
        return visit.template operator()<greyAlphaU16>();
    case greyAlphaF32:
        return visit.template operator()<greyAlphaF32>();
    case greyAlphaPremulU8:
        return visit.template operator()<greyAlphaPremulU8>();
    case greyAlphaPremulU16:
        return visit.template operator()<greyAlphaPremulU16>();
    case greyAlphaPremulF32:
        return visit.template operator()<greyAlphaPremulF32>();
    case rgbU8:
        return visit.template operator()<rgbU8>();
    case rgbU16:
        return visit.template operator()<rgbU16>();
    case rgbF32:
        return visit.template operator()<rgbF32>();
    case rgbaU8:
        return visit.template operator()<rgbaU8>();
    case rgbaU16:
        return visit.template operator()<rgbaU16>();
    case rgbaF32:
        return visit.template operator()<rgbaF32>();
    case rgbaPremulU8:
        return visit.template operator()<rgbaPremulU8>();
    case rgbaPremulU16:
        return visit.template operator()<rgbaPremulU16>();
    case rgbaPremulF32:
        return visit.template operator()<rgbaPremulF32>();
    case none:
        break;
    }
    varno::fatal();
}

// Copies bits unchanged: float rows keep NaN and values outside 0..1. Source and destination must
// not overlap.
void copyRow(PixelType type, const std::uint8_t* source, std::uint8_t* destination,
             int width) noexcept {
    std::memcpy(destination, source, std::size_t(width) * pixelTypeBytesPerPixel(type));
}

} // namespace

PixelType intermediateTypeFor(PixelType source, PixelType target) noexcept {
    // One type outside the 8-bit set is enough to need floats: `greyU8` to `rgbaPremulU8` goes
    // through `rgbaF32`.
    return isEightBitSet(source) && isEightBitSet(target) ? PixelType::rgbaU8 : PixelType::rgbaF32;
}

void convertToIntermediateScanline(PixelType sourceType, const std::uint8_t* source,
                                   PixelType intermediateType, std::uint8_t* destination,
                                   int width) noexcept {
    if (sourceType == intermediateType)
        return copyRow(sourceType, source, destination, width);
    const int sourceBytes = pixelTypeBytesPerPixel(sourceType);
    if (intermediateType == PixelType::rgbaU8) {
        // This check has to precede `withType`, because the `if constexpr` below would silently
        // write nothing for an unsupported type.
        varno::require(isEightBitSet(sourceType));
        withType(sourceType, [&]<PixelType type>() {
            // Keeps the byte kernel from being instantiated for types whose samples it cannot
            // read. `withType` compiles the visitor for every type, including those the check has
            // ruled out.
            if constexpr (traitsOf(type).sample == Sample::u8 &&
                          traitsOf(type).alpha != Alpha::premultiplied)
                byFours(source, sourceBytes, destination, 4, width, fourToRgbaU8<type>);
        });
    } else {
        varno::require(intermediateType == PixelType::rgbaF32);
        withType(sourceType, [&]<PixelType type>() {
            // 16 is the size in bytes of an `rgbaF32` pixel. `destination` therefore needs 16
            // bytes per pixel of `width`.
            byFours(source, sourceBytes, destination, 16, width, fourToRgbaF32<type>);
        });
    }
}

void convertFromIntermediate(PixelType intermediateType, const std::uint8_t* source,
                             PixelType targetType, std::uint8_t* destination, int width) noexcept {
    // Also the way a row of the intermediate type reaches its target without rounding or clamping.
    if (targetType == intermediateType)
        return copyRow(targetType, source, destination, width);
    const int targetBytes = pixelTypeBytesPerPixel(targetType);
    if (intermediateType == PixelType::rgbaU8) {
        // As on the way in, an unsupported target must stop here, since the visitor would skip it
        // and leave the destination unwritten.
        varno::require(isEightBitSet(targetType));
        withType(targetType, [&]<PixelType type>() {
            if constexpr (traitsOf(type).sample == Sample::u8 &&
                          traitsOf(type).alpha != Alpha::premultiplied)
                byFours(source, 4, destination, targetBytes, width, fourFromRgbaU8<type>);
        });
    } else {
        varno::require(intermediateType == PixelType::rgbaF32);
        withType(targetType, [&]<PixelType type>() {
            // The target pixel size comes from the type at run time and must match what the kernel
            // writes per pixel, or the groups would overlap or leave gaps.
            byFours(source, 16, destination, targetBytes, width, fourFromRgbaF32<type>);
        });
    }
}

void scanlinesConvert(PixelType sourceType, const std::uint8_t* source, std::int64_t sourcePitch,
                      PixelType targetType, std::uint8_t* target, std::int64_t targetPitch,
                      int width, int height, PixelType intermediateType,
                      std::uint8_t* scratch) noexcept {
    for (int y = 0; y < height; ++y) {
        // The pitch is 64-bit, so the product is too, and a negative pitch walks upwards from the
        // row that `source` points to.
        const std::uint8_t* from = source + y * sourcePitch;
        std::uint8_t* to = target + y * targetPitch;
        // Equal types are tested first, so such rows skip the intermediate. Otherwise
        // `rgbaPremulU8` to itself would be divided and multiplied by alpha for nothing.
        if (sourceType == targetType) {
            copyRow(sourceType, from, to, width);
        } else if (sourceType == intermediateType) {
            convertFromIntermediate(intermediateType, from, targetType, to, width);
        } else if (targetType == intermediateType) {
            convertToIntermediateScanline(sourceType, from, intermediateType, to, width);
        } else {
            // `scratch` is overwritten for each row and needs `width` pixels of the intermediate
            // type: 4 bytes each for `rgbaU8`, 16 for `rgbaF32`.
            convertToIntermediateScanline(sourceType, from, intermediateType, scratch, width);
            convertFromIntermediate(intermediateType, scratch, targetType, to, width);
        }
    }
}

} // namespace ocrin
