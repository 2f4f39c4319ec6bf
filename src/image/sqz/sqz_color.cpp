/*
 * Turns the 16-bit planes of a decoded image into 8-bit pixels: one byte per pixel for grey, three
 * in R, G, B order for the other colour modes. `SQZ_color_process` picks the conversion by colour
 * mode, and each conversion walks the image row by row through `Rows`, which finds the plane rows
 * and the output row. Grey and YCoCg work on 16 pixels at a time and Oklab on two, with scalar
 * code for the rest of a row. Both paths must give identical bytes, so a change to the arithmetic
 * of one belongs in the other too. Oklab alone goes through linear light and the sRGB table.
 */
#include "image/sqz/sqz_color.h"

#include <algorithm>
#include <cstddef>

#include <emmintrin.h>

namespace ocrin {

const std::array<std::uint8_t, 512> SQZ_linear_to_sRGB = {
    0,   6,   13,  18,  22,  25,  28,  31,  34,  36,  38,  40,  42,  44,  46,  48,  50,  51,  53,
    54,  56,  57,  59,  60,  61,  62,  64,  65,  66,  67,  69,  70,  71,  72,  73,  74,  75,  76,
    77,  78,  79,  80,  81,  82,  83,  84,  85,  86,  86,  87,  88,  89,  90,  91,  91,  92,  93,
    94,  95,  95,  96,  97,  98,  98,  99,  100, 101, 101, 102, 103, 103, 104, 105, 106, 106, 107,
    108, 108, 109, 110, 110, 111, 111, 112, 113, 113, 114, 115, 115, 116, 116, 117, 118, 118, 119,
    119, 120, 121, 121, 122, 122, 123, 123, 124, 125, 125, 126, 126, 127, 127, 128, 128, 129, 129,
    130, 130, 131, 132, 132, 133, 133, 134, 134, 135, 135, 136, 136, 137, 137, 138, 138, 139, 139,
    140, 140, 140, 141, 141, 142, 142, 143, 143, 144, 144, 145, 145, 146, 146, 147, 147, 147, 148,
    148, 149, 149, 150, 150, 151, 151, 151, 152, 152, 153, 153, 154, 154, 154, 155, 155, 156, 156,
    156, 157, 157, 158, 158, 159, 159, 159, 160, 160, 161, 161, 161, 162, 162, 163, 163, 163, 164,
    164, 165, 165, 165, 166, 166, 166, 167, 167, 168, 168, 168, 169, 169, 169, 170, 170, 171, 171,
    171, 172, 172, 172, 173, 173, 174, 174, 174, 175, 175, 175, 176, 176, 176, 177, 177, 177, 178,
    178, 179, 179, 179, 180, 180, 180, 181, 181, 181, 182, 182, 182, 183, 183, 183, 184, 184, 184,
    185, 185, 185, 186, 186, 186, 187, 187, 187, 188, 188, 188, 189, 189, 189, 190, 190, 190, 191,
    191, 191, 192, 192, 192, 193, 193, 193, 193, 194, 194, 194, 195, 195, 195, 196, 196, 196, 197,
    197, 197, 198, 198, 198, 198, 199, 199, 199, 200, 200, 200, 201, 201, 201, 201, 202, 202, 202,
    203, 203, 203, 204, 204, 204, 204, 205, 205, 205, 206, 206, 206, 206, 207, 207, 207, 208, 208,
    208, 208, 209, 209, 209, 210, 210, 210, 210, 211, 211, 211, 212, 212, 212, 212, 213, 213, 213,
    214, 214, 214, 214, 215, 215, 215, 215, 216, 216, 216, 217, 217, 217, 217, 218, 218, 218, 218,
    219, 219, 219, 220, 220, 220, 220, 221, 221, 221, 221, 222, 222, 222, 222, 223, 223, 223, 224,
    224, 224, 224, 225, 225, 225, 225, 226, 226, 226, 226, 227, 227, 227, 227, 228, 228, 228, 228,
    229, 229, 229, 229, 230, 230, 230, 230, 231, 231, 231, 231, 232, 232, 232, 232, 233, 233, 233,
    233, 234, 234, 234, 234, 235, 235, 235, 235, 236, 236, 236, 236, 237, 237, 237, 237, 238, 238,
    238, 238, 239, 239, 239, 239, 239, 240, 240, 240, 240, 241, 241, 241, 241, 242, 242, 242, 242,
    243, 243, 243, 243, 243, 244, 244, 244, 244, 245, 245, 245, 245, 246, 246, 246, 246, 246, 247,
    247, 247, 247, 248, 248, 248, 248, 249, 249, 249, 249, 249, 250, 250, 250, 250, 251, 251, 251,
    251, 251, 252, 252, 252, 252, 253, 253, 253, 253, 253, 254, 254, 254, 254, 255, 255, 255,
};

namespace {

constexpr std::int16_t byteOffset = 128; // planes are centred on 0
// Also what each row of the Oklab output matrix sums to, so white comes out at exactly this value.
constexpr std::int32_t linearOne = 65535;

std::uint8_t clampToByte(int v) {
    return static_cast<std::uint8_t>(std::clamp(v, 0, 255));
}

/// `value` + 128 in 16-bit two's complement, clamped.
std::uint8_t offsetToByte(int value) {
    // The narrowing makes scalar pixels wrap as the vector lanes do: 32700 + 128 becomes -32708
    // and clamps to 0, where plain int arithmetic would give 255.
    return clampToByte(static_cast<std::int16_t>(value + byteOffset));
}

// Unaligned, because a plane row starts at any multiple of the image width.
__m128i load(const std::int16_t* p) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

/// Adds 128 to 16 values with wrap-around and clamps them to bytes.
__m128i offsetToBytes(__m128i low, __m128i high) {
    const __m128i offset = _mm_set1_epi16(byteOffset);
    // The pack reads its lanes as signed and saturates them to 0..255; the eight values of `low`
    // come first in the result.
    return _mm_packus_epi16(_mm_add_epi16(low, offset), _mm_add_epi16(high, offset));
}

// Holds a reference to the context, so it must not outlive it.
struct Rows {
    const SQZ_context_t& context;
    std::uint8_t* destination;
    std::int32_t pitch;

    std::uint64_t width() const { return context.descriptor.width; }
    std::uint64_t height() const { return context.descriptor.height; }
    const std::int16_t* plane(int p, std::uint64_t y) const {
        // Plane rows lie exactly `width` coefficients apart, without padding.
        return context.planes[p].plane_coefficients + y * width();
    }
    std::uint8_t* row(std::uint64_t y) const {
        // The row number is made signed before the product, so a negative pitch steps backwards
        // through memory and large offsets are not cut to 32 bits. The pitch counts bytes.
        return destination + static_cast<std::ptrdiff_t>(y) * pitch;
    }
};

void processGrayscale(const Rows& rows) {
    const std::uint64_t width = rows.width();
    for (std::uint64_t y = 0; y < rows.height(); ++y) {
        const std::int16_t* grey = rows.plane(0, y);
        std::uint8_t* out = rows.row(y);
        std::uint64_t x = 0;
        // Written as a sum because `width - 16` would wrap to a huge unsigned value for images
        // narrower than 16. A width of 20 gives one block and leaves pixels 16 to 19 to the scalar
        // loop.
        for (; x + 16 <= width; x += 16)
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x),
                             offsetToBytes(load(grey + x), load(grey + x + 8)));
        for (; x < width; ++x)
            out[x] = offsetToByte(grey[x]);
    }
}

/// R, G, B - 128 from Y, Co, Cg, lane by lane in 16-bit two's complement.
struct YCoCgLanes {
    __m128i r, g, b;

    YCoCgLanes(__m128i y, __m128i co, __m128i cg) {
        // Undoes the lifting steps in order: green needs `t`, blue needs `t`, and red needs the
        // finished blue. The arithmetic shift rounds down, as `>>` does in the scalar loop. Co and
        // Cg are differences, so the 128 missing from Y is missing from all three results alike.
        const __m128i t = _mm_sub_epi16(y, _mm_srai_epi16(cg, 1));
        g = _mm_add_epi16(cg, t);
        b = _mm_sub_epi16(t, _mm_srai_epi16(co, 1));
        r = _mm_add_epi16(b, co);
    }
};

} // namespace

std::uint8_t SQZ_linear_to_srgb_byte(std::int32_t linear) noexcept {
    if (linear <= 0)
        return 0;
    if (linear >= linearOne)
        return 255;
    // Stretches the input over the 511 gaps between entries, as 16.16 fixed point. The largest
    // input here is 65534, whose product of about 33.5 million fits in 32 bits.
    const std::int32_t t = linear * 511;
    const std::int32_t i = t >> 16;
    const std::int32_t fraction = t & 0xFFFF;
    const int low = SQZ_linear_to_sRGB[static_cast<std::size_t>(i)];
    // The early returns keep `i` at 510 or less, so this reads entry 511 at most.
    const int high = SQZ_linear_to_sRGB[static_cast<std::size_t>(i) + 1];
    // For linear 100, `t` is 51100, so `i` is 0 and the fraction 51100; between entries 0 and 6
    // that gives (6 x 51100) >> 16 = 4. The entries never decrease, so the difference is not
    // negative.
    return static_cast<std::uint8_t>(low + (((high - low) * fraction) >> 16));
}

// NOLINTNEXTLINE(readability-non-const-parameter): written through `Rows`
void SQZ_color_process_ycocg_r(const SQZ_context_t& context, std::uint8_t* destination,
                               std::int32_t pitch) noexcept {
    const Rows rows{context, destination, pitch};
    const std::uint64_t width = rows.width();
    for (std::uint64_t y = 0; y < rows.height(); ++y) {
        const std::int16_t* luma = rows.plane(0, y);
        const std::int16_t* co = rows.plane(1, y);
        const std::int16_t* cg = rows.plane(2, y);
        std::uint8_t* out = rows.row(y);
        std::uint64_t x = 0;
        for (; x + 16 <= width; x += 16) {
            const YCoCgLanes low(load(luma + x), load(co + x), load(cg + x));
            const YCoCgLanes high(load(luma + x + 8), load(co + x + 8), load(cg + x + 8));
            // The aligned stores below require 16-byte alignment.
            alignas(16) std::uint8_t r[16];
            alignas(16) std::uint8_t g[16];
            alignas(16) std::uint8_t b[16];
            _mm_store_si128(reinterpret_cast<__m128i*>(r), offsetToBytes(low.r, high.r));
            _mm_store_si128(reinterpret_cast<__m128i*>(g), offsetToBytes(low.g, high.g));
            _mm_store_si128(reinterpret_cast<__m128i*>(b), offsetToBytes(low.b, high.b));
            // SSE2 has no general byte shuffle, so the channels are interleaved through the
            // arrays. Exactly 48 bytes are written, none beyond the block.
            for (int i = 0; i < 16; ++i) {
                out[3 * (x + i)] = r[i];
                out[3 * (x + i) + 1] = g[i];
                out[3 * (x + i) + 2] = b[i];
            }
        }
        for (; x < width; ++x) {
            // With Y 10, Co 5 and Cg -3, `t` is 10 + 2 = 12, green 9, blue 10 and red 15, stored
            // as 143, 137 and 138. The sums are not wrapped here, but `offsetToByte` keeps only
            // their low 16 bits, so the bytes match those of the lanes.
            const int t = luma[x] - (cg[x] >> 1);
            const int green = cg[x] + t;
            const int blue = t - (co[x] >> 1);
            const int red = blue + co[x];
            out[3 * x] = offsetToByte(red);
            out[3 * x + 1] = offsetToByte(green);
            out[3 * x + 2] = offsetToByte(blue);
        }
    }
}

namespace {

// Oklab to linear sRGB in fixed point: l', m', s' and l, m, s with 65536 for 1.0.
constexpr std::int16_t lightnessOffset = 2048;
// Lifts lightness from 4096 for 1.0 to 65536 for 1.0.
constexpr std::int64_t lightnessScale = 16;

struct Linear {
    std::int32_t red, green, blue;
};

// White has lightness 2048 and a = b = 0: all three roots are 65536, their cubes shift back to
// 65536, and each matrix row sums to 65535, which is stored as 255. The extreme 16-bit inputs give
// roots below 1.25 million, whose cubes fit in 64 bits.
Linear oklabToLinear(std::int16_t lightness, std::int64_t a, std::int64_t b) {
    const std::int64_t lx = static_cast<std::int16_t>(lightness + lightnessOffset) * lightnessScale;
    // a and b carry a factor of 4096 and the weights one of 65536, so the shift by 12 leaves the
    // scale of `lx`.
    const std::int64_t lRoot = lx + ((25974 * a + 14143 * b) >> 12);
    const std::int64_t mRoot = lx + ((-6918 * a - 4185 * b) >> 12);
    const std::int64_t sRoot = lx + ((-5864 * a - 84638 * b) >> 12);
    // The cube of a root scaled by 2^16 is scaled by 2^48; the shift by 32 restores 2^16. A
    // negative root keeps its sign.
    const std::int64_t l = (lRoot * lRoot * lRoot) >> 32;
    const std::int64_t m = (mRoot * mRoot * mRoot) >> 32;
    const std::int64_t s = (sRoot * sRoot * sRoot) >> 32;
    return {static_cast<std::int32_t>((267169 * l - 216771 * m + 15137 * s) >> 16),
            static_cast<std::int32_t>((-83127 * l + 171030 * m - 22368 * s) >> 16),
            static_cast<std::int32_t>((-275 * l - 46099 * m + 111909 * s) >> 16)};
}

// The same on two pixels in doubles, which hold every product and sum exactly as long as the
// cubes stay below 2^53; each shift becomes a floor. Larger roots, which only damaged planes
// give, take the integer path.

constexpr double rootLimit = 180000; // 180000^3 < 2^53

/// floor(x), for values whose floor fits in 32 bits.
__m128d floorOf(__m128d x) {
    // Conversion truncates towards zero, so a negative fraction lands one too high: -2.5 becomes
    // -2, which exceeds the input, and the masked 1.0 brings it to -3, as an arithmetic shift
    // would.
    const __m128d truncated = _mm_cvtepi32_pd(_mm_cvttpd_epi32(x));
    return _mm_sub_pd(truncated, _mm_and_pd(_mm_cmpgt_pd(truncated, x), _mm_set1_pd(1.0)));
}

__m128d mix(__m128d x, double kx, __m128d y, double ky, __m128d z, double kz) {
    return _mm_add_pd(_mm_add_pd(_mm_mul_pd(x, _mm_set1_pd(kx)), _mm_mul_pd(y, _mm_set1_pd(ky))),
                      _mm_mul_pd(z, _mm_set1_pd(kz)));
}

__m128d root(__m128d lx, __m128d a, double ka, __m128d b, double kb) {
    const __m128d chroma =
        _mm_add_pd(_mm_mul_pd(a, _mm_set1_pd(ka)), _mm_mul_pd(b, _mm_set1_pd(kb)));
    // Scaling by a power of two is exact, so the floor equals the integer path's `>> 12`. The
    // floor must come before `lx` is added and the root cubed.
    return _mm_add_pd(lx, floorOf(_mm_mul_pd(chroma, _mm_set1_pd(1.0 / 4096))));
}

__m128d cubeShifted(__m128d r) {
    // Multiplies by 2^-32 only after the full cube is formed; with roots under `rootLimit` the
    // result stays below 1.4 million, well within what `floorOf` accepts.
    return floorOf(_mm_mul_pd(_mm_mul_pd(_mm_mul_pd(r, r), r), _mm_set1_pd(1.0 / 4294967296.0)));
}

bool rootsInRange(__m128d l, __m128d m, __m128d s) {
    // Clearing the sign bit gives the absolute value, so large negative roots are caught too.
    const __m128d signless = _mm_castsi128_pd(_mm_set1_epi64x(0x7FFFFFFFFFFFFFFF));
    const __m128d largest = _mm_max_pd(_mm_max_pd(_mm_and_pd(l, signless), _mm_and_pd(m, signless)),
                                       _mm_and_pd(s, signless));
    // One mask bit per pixel; both must pass, so a single large root sends the whole pair to the
    // integer path.
    return _mm_movemask_pd(_mm_cmplt_pd(largest, _mm_set1_pd(rootLimit))) == 0b11;
}

/// Two pixels; false when they need the integer path.
bool oklabToLinearPair(const std::int16_t* lightness, const std::int16_t* aPlane,
                       const std::int16_t* bPlane, Linear* out) {
    const auto pair = [](int first, int second) {
        // The conversion reads only the two low integers; the zeros are filler.
        return _mm_cvtepi32_pd(_mm_setr_epi32(first, second, 0, 0));
    };
    // The sum is cut to 16 bits before scaling, exactly as in `oklabToLinear`.
    const __m128d lx = _mm_mul_pd(pair(static_cast<std::int16_t>(lightness[0] + lightnessOffset),
                                       static_cast<std::int16_t>(lightness[1] + lightnessOffset)),
                                  _mm_set1_pd(lightnessScale));
    const __m128d a = pair(aPlane[0], aPlane[1]);
    const __m128d b = pair(bPlane[0], bPlane[1]);
    const __m128d lRoot = root(lx, a, 25974, b, 14143);
    const __m128d mRoot = root(lx, a, -6918, b, -4185);
    const __m128d sRoot = root(lx, a, -5864, b, -84638);
    // Must come before the cubes, which would lose exactness. `out` is still unwritten here, so
    // the caller has to fill both pixels.
    if (!rootsInRange(lRoot, mRoot, sRoot))
        return false;
    const __m128d l = cubeShifted(lRoot);
    const __m128d m = cubeShifted(mRoot);
    const __m128d s = cubeShifted(sRoot);
    const __m128d toLinear = _mm_set1_pd(1.0 / 65536);
    // Each store writes four integers, of which the upper two are zero, so a row needs four slots
    // though only two are used; that also keeps every row 16-byte aligned.
    alignas(16) std::int32_t channel[3][4];
    const __m128d rgb[3] = {mix(l, 267169, m, -216771, s, 15137),
                            mix(l, -83127, m, 171030, s, -22368),
                            mix(l, -275, m, -46099, s, 111909)};
    for (int c = 0; c < 3; ++c)
        _mm_store_si128(reinterpret_cast<__m128i*>(channel[c]),
                        _mm_cvttpd_epi32(floorOf(_mm_mul_pd(rgb[c], toLinear))));
    // Turns the arrangement from by channel to by pixel.
    for (int i = 0; i < 2; ++i)
        out[i] = {channel[0][i], channel[1][i], channel[2][i]};
    return true;
}

// Colours outside the sRGB range arrive as values below 0 or above 65535 and are clamped per
// channel by the byte conversion.
void storeLinear(std::uint8_t* out, Linear v) {
    out[0] = SQZ_linear_to_srgb_byte(v.red);
    out[1] = SQZ_linear_to_srgb_byte(v.green);
    out[2] = SQZ_linear_to_srgb_byte(v.blue);
}

} // namespace

// NOLINTNEXTLINE(readability-non-const-parameter): written through `Rows`
void SQZ_color_process_oklab(const SQZ_context_t& context, std::uint8_t* destination,
                             std::int32_t pitch) noexcept {
    const Rows rows{context, destination, pitch};
    const std::uint64_t width = rows.width();
    for (std::uint64_t y = 0; y < rows.height(); ++y) {
        const std::int16_t* lightness = rows.plane(0, y);
        const std::int16_t* aPlane = rows.plane(1, y);
        const std::int16_t* bPlane = rows.plane(2, y);
        std::uint8_t* out = rows.row(y);
        std::uint64_t x = 0;
        for (; x + 2 <= width; x += 2) {
            Linear pair[2];
            // Either branch leaves both entries of `pair` set, and with the same values wherever
            // the fast path accepts the pixels.
            if (!oklabToLinearPair(lightness + x, aPlane + x, bPlane + x, pair))
                for (int i = 0; i < 2; ++i)
                    pair[i] = oklabToLinear(lightness[x + i], aPlane[x + i], bPlane[x + i]);
            storeLinear(out + 3 * x, pair[0]);
            storeLinear(out + 3 * x + 3, pair[1]);
        }
        // Runs at most once, for the last pixel of an odd width: with width 7 the pairs start at
        // 0, 2 and 4, leaving pixel 6.
        for (; x < width; ++x)
            storeLinear(out + 3 * x, oklabToLinear(lightness[x], aPlane[x], bPlane[x]));
    }
}

// NOLINTNEXTLINE(readability-non-const-parameter): written through `Rows`
void SQZ_color_process_logl1(const SQZ_context_t& context, std::uint8_t* destination,
                             std::int32_t pitch) noexcept {
    constexpr std::int16_t whiteOffset = 221;
    // Corrupt planes can overflow the sums, which then wrap as unsigned 32-bit values do.
    const auto mix = [](std::uint32_t w, std::uint32_t a, std::uint32_t b, std::uint32_t kw,
                        std::uint32_t ka, std::uint32_t kb) {
        // The cast applies to the sum before the shift, so a negative sum stays negative and
        // clamps to 0. Shifted as unsigned, -65536 would become 65535 and clamp to 255.
        return clampToByte(static_cast<std::int32_t>(kw * w + ka * a + kb * b) >> 16);
    };
    const Rows rows{context, destination, pitch};
    const std::uint64_t width = rows.width();
    for (std::uint64_t y = 0; y < rows.height(); ++y) {
        const std::int16_t* first = rows.plane(0, y);
        const std::int16_t* second = rows.plane(1, y);
        const std::int16_t* third = rows.plane(2, y);
        std::uint8_t* out = rows.row(y);
        for (std::uint64_t x = 0; x < width; ++x) {
            const auto w = static_cast<std::uint32_t>(
                static_cast<std::int32_t>(static_cast<std::int16_t>(first[x] + whiteOffset)));
            const auto a = static_cast<std::uint32_t>(static_cast<std::int32_t>(second[x]));
            const auto b = static_cast<std::uint32_t>(static_cast<std::int32_t>(third[x]));
            // Negative factors and samples are held modulo 2^32, which leaves products and sums
            // correct as long as the true sum fits in 32 signed bits. A pixel of three zeros has
            // `w` 221 and gives 113, 138 and 128.
            out[3 * x] = mix(w, a, b, 33779, static_cast<std::uint32_t>(-52830), 19051);
            out[3 * x + 1] = mix(w, a, b, 41184, 8188, static_cast<std::uint32_t>(-50317));
            out[3 * x + 2] = mix(w, a, b, 38182, 37906, 37420);
        }
    }
}

// The destination needs three bytes per pixel for the three named modes and one for the default.
// Those modes also read planes 1 and 2, which must therefore be laid out.
void SQZ_color_process(const SQZ_context_t& context, std::uint8_t* destination,
                       std::int32_t pitch) noexcept {
    switch (context.descriptor.color_mode) {
    case SQZ_ycocg_r:
        SQZ_color_process_ycocg_r(context, destination, pitch);
        break;
    case SQZ_oklab:
        SQZ_color_process_oklab(context, destination, pitch);
        break;
    case SQZ_logl1:
        SQZ_color_process_logl1(context, destination, pitch);
        break;
    // Every other mode value ends here and uses plane 0 alone.
    default:
        processGrayscale(Rows{context, destination, pitch});
        break;
    }
}

} // namespace ocrin
