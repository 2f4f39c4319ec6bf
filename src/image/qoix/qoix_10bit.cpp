#include "image/qoix/qoix_header.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

// The 10-bit codec, for 1 to 4 channels. Codes are bit fields of whole 2-bit units, read from the
// most significant bit of each byte first; a small grey difference from the mean of the left and
// upper pixels takes 6 bits. Samples come out as 16 bits, the top bits repeated below.
//
// A pixel is held as one 64-bit word of four 16-bit lanes, red lowest, so that the three colour
// channels are predicted and added together; every lane holds a value below 1024 between steps.

namespace ocrin::qoix {
namespace {

constexpr HeaderLimits tenBitLimits = {.minLength = 30,
                                       .minChannels = 1,
                                       .maxChannels = 4,
                                       .bitdepth = 10,
                                       .maxColorspace = 2,
                                       .maxRequestedChannels = 4};

using Pixel = std::uint64_t; // R | G << 16 | B << 32 | A << 48, each 0..1023
constexpr Pixel colourLanes = 0x0000'03FF'03FF'03FF;
constexpr Pixel alphaLane = 0x03FF'0000'0000'0000;
constexpr Pixel onePerColourLane = 0x0000'0001'0001'0001;
constexpr int alphaShift = 48;
constexpr Pixel opaqueBlack = alphaLane;

constexpr Pixel packColour(int r, int g, int b) noexcept {
    return static_cast<Pixel>(r & 0x3FF) | static_cast<Pixel>(g & 0x3FF) << 16 |
           static_cast<Pixel>(b & 0x3FF) << 32;
}

constexpr int lane(Pixel pixel, int shift) noexcept {
    return static_cast<int>(pixel >> shift & 0x3FF);
}

/// Bits from the most significant end of a 64-bit window. Near the end of the input it switches
/// to a zero-padded copy of the last bytes, so that its 8-byte loads never leave the input;
/// `remaining` says how many bits are real. Copied into locals while a row is decoded.
struct BitStream {
    /// The longest code.
    static constexpr int maxCodeBits = 48;
    /// Room for the last 7 bytes and the loads the reader makes before it stops within them.
    static constexpr std::size_t tailBytes = 24;

    const std::uint8_t* next;
    const std::uint8_t* end;
    std::uint8_t* tail; // `tailBytes` of zeros, until the switch
    std::uint64_t window = 0;
    int count = 0;           // loaded bits at the top of `window`
    std::uint64_t remaining; // bits of input not yet consumed

    /// The next 64 bits, of which at least `maxCodeBits` are loaded.
    std::uint64_t peek() noexcept {
        if (count < maxCodeBits)
            refill();
        return window;
    }

    /// Consumes a code of `bits` bits; false, consuming nothing, when the input holds fewer.
    bool take(int bits) noexcept {
        if (remaining < static_cast<std::uint64_t>(bits))
            return false;
        window <<= bits;
        count -= bits;
        remaining -= static_cast<std::uint64_t>(bits);
        return true;
    }

    void refill() noexcept {
        if (end - next < 8 && end != tail + tailBytes) {
            std::memcpy(tail, next, static_cast<std::size_t>(end - next));
            next = tail;
            end = tail + tailBytes;
        }
        std::uint64_t loaded = 0;
        std::memcpy(&loaded, next, sizeof(loaded));
        if constexpr (std::endian::native == std::endian::little)
            loaded = __builtin_bswap64(loaded);
        // Bits below `count` that were loaded before are loaded again, unchanged.
        window |= loaded >> count;
        next += (63 - count) >> 3;
        count |= 56;
    }
};

/// `bits` bits at `offset` from the top of `window`.
int field(std::uint64_t window, int offset, int bits) noexcept {
    return static_cast<int>(window << offset >> (64 - bits));
}

/// The same, as a two's complement number.
int signedField(std::uint64_t window, int offset, int bits) noexcept {
    return static_cast<int>(static_cast<std::int64_t>(window << offset) >> (64 - bits));
}

/// What carries over from one row to the next.
struct DecoderState {
    BitStream bits;
    Pixel pixel = opaqueBlack;
    std::uint64_t run = 0; // pixels still to repeat
};

constexpr std::uint64_t restOfImage = ~std::uint64_t{0};

/// How the fields of a difference code lie after its prefix.
struct DifferenceLayout {
    int prefixBits, dBits, rqBits;
    int bits(bool colour) const noexcept { return prefixBits + dBits + (colour ? 2 * rqBits : 0); }
};

constexpr DifferenceLayout difference5 = {1, 5, 4}; // prefix 0
constexpr DifferenceLayout difference4 = {2, 4, 3}; // prefix 10
constexpr DifferenceLayout difference7 = {3, 7, 6}; // prefix 110
constexpr DifferenceLayout difference9 = {5, 9, 8}; // prefix 11100

/// The prediction of the pixel at `x` from the current one, and in rows after the first from the
/// one above: (c + u + 1) >> 1 in each lane. The sums stay below 2^11, and the bit that the shift
/// brings down from the next lane is masked off.
template <bool firstRow>
Pixel predict(Pixel current, const Pixel* above, std::uint32_t x) noexcept {
    if constexpr (firstRow)
        return current & colourLanes;
    else
        return ((current & colourLanes) + (above[x] & colourLanes) + onePerColourLane) >> 1 &
               colourLanes;
}

/// Consumes a code of `bits` bits. A code that the input does not hold whole ends the stream: the
/// last pixel repeats over the rest of the image.
bool takeCode(DecoderState& s, int bits) noexcept {
    if (s.bits.take(bits))
        return true;
    s.run = restOfImage;
    return false;
}

/// A difference from the prediction of the pixel at `x`: d in every colour lane, and for colour
/// images r more in red and q more in blue.
template <bool colour, bool firstRow>
[[gnu::always_inline]] inline void difference(DecoderState& s, std::uint64_t w,
                                              DifferenceLayout layout, const Pixel* above,
                                              std::uint32_t x) noexcept {
    if (!takeCode(s, layout.bits(colour)))
        return;
    const int d = signedField(w, layout.prefixBits, layout.dBits);
    Pixel delta = 0;
    if constexpr (colour) {
        const int at = layout.prefixBits + layout.dBits;
        const int r = signedField(w, at, layout.rqBits);
        const int q = signedField(w, at + layout.rqBits, layout.rqBits);
        delta = packColour(d + r, d, d + q);
    } else {
        delta = packColour(d, d, d);
    }
    s.pixel =
        ((predict<firstRow>(s.pixel, above, x) + delta) & colourLanes) | (s.pixel & alphaLane);
}

/// An alpha change of a two's complement field of `deltaBits` after the prefix. The same pixel's
/// next code follows.
void alphaChange(DecoderState& s, std::uint64_t w, int prefixBits, int deltaBits) noexcept {
    if (takeCode(s, prefixBits + deltaBits)) {
        const int alpha = lane(s.pixel, alphaShift) + signedField(w, prefixBits, deltaBits);
        s.pixel = (s.pixel & colourLanes) | static_cast<Pixel>(alpha & 0x3FF) << alphaShift;
    }
}

/// A run: the current pixel, then n more, or 7 and an 8-bit count more.
void run(DecoderState& s, std::uint64_t w) noexcept {
    const int n = field(w, 5, 3);
    if (takeCode(s, n < 7 ? 8 : 16))
        s.run = n < 7 ? n + 1u : 8u + field(w, 8, 8);
}

/// A grey value for the colour lanes, alpha kept.
void greyLiteral(DecoderState& s, std::uint64_t w) noexcept {
    if (!takeCode(s, 18))
        return;
    const int v = field(w, 8, 10);
    s.pixel = packColour(v, v, v) | (s.pixel & alphaLane);
}

/// Every colour channel's value (the one grey value for grey images), then alpha's, or alpha kept.
template <bool colour>
void literal(DecoderState& s, std::uint64_t w, bool withAlpha) noexcept {
    constexpr int colourBits = colour ? 30 : 10;
    if (!takeCode(s, 8 + colourBits + (withAlpha ? 10 : 0)))
        return;
    const int v = field(w, 8, 10);
    const Pixel rgb =
        colour ? packColour(v, field(w, 18, 10), field(w, 28, 10)) : packColour(v, v, v);
    const Pixel alpha = withAlpha ? static_cast<Pixel>(field(w, 8 + colourBits, 10)) << alphaShift
                                  : s.pixel & alphaLane;
    s.pixel = rgb | alpha;
}

/// Fills `row`, with `above` the previous working row; the first row predicts from the current
/// pixel alone. Grey images (1 or 2 channels) keep their value in all three colour lanes, and
/// their codes carry no red and blue fields. False when an end-of-image code stops the decoding.
template <bool colour, bool firstRow>
bool decodeRow(DecoderState& state, Pixel* row, const Pixel* above, std::uint32_t width) noexcept {
    DecoderState s = state; // in locals, out of the way of the pixel stores
    std::uint32_t x = 0;
    while (x < width) {
        if (s.run > 0) {
            const auto count =
                static_cast<std::uint32_t>(std::min<std::uint64_t>(s.run, width - x));
            std::fill_n(row + x, count, s.pixel);
            x += count;
            s.run -= count;
            continue;
        }
        const std::uint64_t w = s.bits.peek();
        const int top = field(w, 0, 8);
        if (top < 0x80) {
            difference<colour, firstRow>(s, w, difference5, above, x);
        } else if (top < 0xC0) {
            difference<colour, firstRow>(s, w, difference4, above, x);
        } else if (top < 0xE0) {
            difference<colour, firstRow>(s, w, difference7, above, x);
        } else if (top < 0xE8) {
            difference<colour, firstRow>(s, w, difference9, above, x);
        } else if (top < 0xF0) {
            alphaChange(s, w, 5, 5); // prefix 11101
            continue;                // the same pixel's next code
        } else if (top < 0xF8) {
            run(s, w); // prefix 11110
            continue;
        } else if (top < 0xFC) {
            alphaChange(s, w, 6, 8); // prefix 111110
            continue;
        } else if (top == 0xFC) {
            greyLiteral(s, w);
        } else if (top != 0xFF) {
            literal<colour>(s, w, top == 0xFE);
        } else {
            break; // end of image
        }
        if (s.run == 0) // else the code was cut off, and the pixel repeats from here on
            row[x++] = s.pixel;
    }
    state = s;
    return x == width; // short of the end only at an end-of-image code
}

void storeRow(const Pixel* row, std::uint32_t width, int channels, std::uint16_t* out) noexcept {
    for (std::uint32_t x = 0; x < width; ++x) {
        // 10 bits to 16, (v << 6) | (v >> 4), so that 0 and 1023 become 0 and 65535: all four
        // lanes at once, for neither part leaves its lane.
        const Pixel p = row[x];
        const Pixel wide = (p << 6 | (p >> 4 & 0x003F'003F'003F'003F));
        const auto sample = [wide](int index) {
            return static_cast<std::uint16_t>(wide >> 16 * index);
        };
        switch (channels) {
        case 1:
            *out++ = sample(0);
            break;
        case 2:
            *out++ = sample(0);
            *out++ = sample(3);
            break;
        case 3:
            *out++ = sample(0);
            *out++ = sample(1);
            *out++ = sample(2);
            break;
        default:
            std::memcpy(out, &wide, sizeof(wide));
            out += 4;
            break;
        }
    }
}

template <bool colour>
void decodeImage(std::span<const std::uint8_t> codes, const qoi_desc& desc, int channels,
                 std::uint8_t* block, std::size_t workingStart) noexcept {
    const std::size_t imageBytes = std::size_t{desc.height} * static_cast<std::size_t>(desc.pitch);
    Pixel* rows[2] = {reinterpret_cast<Pixel*>(block + workingStart), nullptr};
    rows[1] = rows[0] + desc.width;
    std::uint8_t tail[BitStream::tailBytes] = {};
    DecoderState state = {.bits = {.next = codes.data(),
                                   .end = codes.data() + codes.size(),
                                   .tail = tail,
                                   .remaining = 8 * std::uint64_t{codes.size()}}};
    for (std::uint32_t y = 0; y < desc.height; ++y) {
        std::uint8_t* out = block + std::size_t{y} * desc.pitch;
        Pixel* row = rows[y & 1];
        const bool more = y == 0 ? decodeRow<colour, true>(state, row, nullptr, desc.width)
                                 : decodeRow<colour, false>(state, row, rows[~y & 1], desc.width);
        if (!more) {
            // An end-of-image code: the rows it leaves out are black.
            std::memset(out, 0, imageBytes - std::size_t{y} * desc.pitch);
            return;
        }
        storeRow(row, desc.width, channels, reinterpret_cast<std::uint16_t*>(out));
    }
}

} // namespace

PixelBlock qoi10b_decode(std::span<const std::uint8_t> stream, qoi_desc& desc, int channels) {
    channels = acceptHeader(stream, tenBitLimits, channels, desc);
    if (channels == 0)
        return nullptr;
    // The working rows follow the image on a pixel boundary.
    const std::uint64_t workingBytes = std::uint64_t{desc.width} * 2 * sizeof(Pixel);
    PixelBlock block = allocateRows(desc, channels, 2, workingBytes + alignof(Pixel) - 1);
    if (!block)
        return nullptr;
    const std::size_t imageBytes = std::size_t{desc.height} * static_cast<std::size_t>(desc.pitch);
    const std::size_t workingStart = (imageBytes + alignof(Pixel) - 1) & ~(alignof(Pixel) - 1);
    const std::span<const std::uint8_t> codes = stream.subspan(header::size);
    if (desc.channels >= 3)
        decodeImage<true>(codes, desc, channels, block.get(), workingStart);
    else
        decodeImage<false>(codes, desc, channels, block.get(), workingStart);
    return block;
}

} // namespace ocrin::qoix
