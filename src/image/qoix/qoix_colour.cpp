#include "image/qoix/qoix_header.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

#include <emmintrin.h>

// The 8-bit colour codec. Each pixel is a run, a reference to one of the last 64 new pixels, a
// literal, or a difference from the median-edge prediction over the left, upper and upper-left
// pixels, coded relative to green. Codes are whole bytes.
//
// Pixels are held as 32-bit words with red in the lowest byte, so that a pixel moves, compares
// and adds as one value.

namespace ocrin::qoix {
namespace {

constexpr HeaderLimits colourLimits = {.minLength = 29,
                                       .minChannels = 3,
                                       .maxChannels = 4,
                                       .bitdepth = 8,
                                       .maxColorspace = 2,
                                       .maxRequestedChannels = 4};

/// The stream ends in this many bytes of padding, which hold no codes.
constexpr std::size_t paddingBytes = 4;
constexpr int indexSize = 64;

using Pixel = std::uint32_t; // R | G << 8 | B << 16 | A << 24
static_assert(std::endian::native == std::endian::little, "pixels are stored as they are held");
constexpr Pixel alphaMask = 0xFF00'0000;
constexpr Pixel opaqueBlack = alphaMask;

constexpr Pixel pack(int r, int g, int b) noexcept {
    return static_cast<Pixel>((r & 0xFF) | (g & 0xFF) << 8 | (b & 0xFF) << 16);
}

/// Adds the bytes of two pixels separately, each modulo 256.
constexpr Pixel addBytes(Pixel x, Pixel y) noexcept {
    constexpr Pixel lowBits = 0x7F7F'7F7F;
    return ((x & lowBits) + (y & lowBits)) ^ ((x ^ y) & ~lowBits);
}

/// What a code byte does.
enum class Kind : std::uint8_t {
    small,       // 00-7F
    index,       // 80-BF: entry b & 3F
    medium,      // C0-DF, 1 more byte
    large,       // E0-E7, 2 more bytes
    alphaDelta,  // E8-EF: alpha += (b & 7) - 4, then the pixel's next code
    shortRun,    // F0-F7: b & 7 more pixels
    longRun,     // F8-FB, 1 more byte: ((b & 3) << 8) | s more pixels
    greyLiteral, // FC, 1 more byte
    rgbLiteral,  // FD, 3 more bytes
    rgbaLiteral, // FE, 4 more bytes
    endOfRow,    // FF
};

/// The first code byte of each kind; a kind's codes run up to the next one's first.
constexpr struct {
    int first;
    Kind kind;
} kindStarts[] = {
    {0x00, Kind::small},       {0x80, Kind::index},       {0xC0, Kind::medium},
    {0xE0, Kind::large},       {0xE8, Kind::alphaDelta},  {0xF0, Kind::shortRun},
    {0xF8, Kind::longRun},     {0xFC, Kind::greyLiteral}, {0xFD, Kind::rgbLiteral},
    {0xFE, Kind::rgbaLiteral}, {0xFF, Kind::endOfRow},
};

constexpr std::array<Kind, 256> kinds = [] {
    std::array<Kind, 256> table{};
    // Each kind takes the codes from its first on, until the next one takes over.
    for (const auto& start : kindStarts)
        std::fill(table.begin() + start.first, table.end(), start.kind);
    return table;
}();

/// The differences of codes 00-7F, packed. Codes below 40 lean their red and blue one step up, so
/// that their ranges are -1..2 where the others' are -2..1.
constexpr std::array<Pixel, 0x80> smallDeltas = [] {
    std::array<Pixel, 0x80> deltas{};
    for (int b = 0; b < 0x80; ++b) {
        const int d = (b >> 4) - 4;
        const int lean = b < 0x40 ? 1 : 0;
        deltas[b] = pack(d + ((b >> 2) & 3) - 2 + lean, d, d + (b & 3) - 2 + lean);
    }
    return deltas;
}();

/// The median edge detector, the three channels together on 16-bit lanes: the left or upper
/// sample at an edge, else the plane through the three neighbours. Alpha comes out 0. The median
/// of a, b and a + b - c lies within 0..255, so packing it back to bytes loses nothing.
Pixel medianEdge(Pixel left, Pixel above, Pixel aboveLeft) noexcept {
    const __m128i zero = _mm_setzero_si128();
    const __m128i a = _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(left)), zero);
    const __m128i b = _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(above)), zero);
    const __m128i c = _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(aboveLeft)), zero);
    const __m128i plane = _mm_sub_epi16(_mm_add_epi16(a, b), c);
    const __m128i median =
        _mm_max_epi16(_mm_min_epi16(a, b), _mm_min_epi16(_mm_max_epi16(a, b), plane));
    return static_cast<Pixel>(_mm_cvtsi128_si32(_mm_packus_epi16(median, median))) & ~alphaMask;
}

/// What carries over from one row to the next.
struct DecoderState {
    const std::uint8_t* next; // the next code byte
    const std::uint8_t* end;  // where the padding begins
    Pixel pixel = opaqueBlack;
    std::uint64_t run = 0; // pixels still to repeat
    std::array<Pixel, indexSize> index{};
    std::uint32_t indexWrites = 0;
};

constexpr std::uint64_t restOfImage = ~std::uint64_t{0};

/// Fills `row`. `above` is the previous row, unused in the first one, where the prediction is the
/// current pixel. The state lives in locals while the row is decoded, out of the way of the
/// pixel stores.
template <bool firstRow>
void decodeRow(DecoderState& state, Pixel* row, const Pixel* above, std::uint32_t width) noexcept {
    const std::uint8_t* next = state.next;
    const std::uint8_t* const end = state.end;
    Pixel pixel = state.pixel;
    std::uint64_t run = state.run;
    std::uint32_t indexWrites = state.indexWrites;
    Pixel* const index = state.index.data();

    const auto predict = [&](std::uint32_t x) {
        if constexpr (firstRow)
            return pixel & ~alphaMask;
        if (x == 0)
            return above[0] & ~alphaMask;
        return medianEdge(pixel, above[x], above[x - 1]);
    };
    // A new colour with the current alpha enters the index.
    const auto setColour = [&](Pixel rgb) {
        pixel = (rgb & ~alphaMask) | (pixel & alphaMask);
        index[indexWrites++ % indexSize] = pixel;
    };

    std::uint32_t x = 0;
    while (x < width) {
        if (run > 0) {
            const auto count = static_cast<std::uint32_t>(std::min<std::uint64_t>(run, width - x));
            std::fill_n(row + x, count, pixel);
            x += count;
            run -= count;
            continue;
        }
        if (next >= end) {
            run = restOfImage; // the stream is exhausted: the last pixel repeats
            continue;
        }
        const std::uint8_t b = *next++;
        switch (kinds[b]) {
        case Kind::small:
            setColour(addBytes(predict(x), smallDeltas[b]));
            break;
        case Kind::index:
            pixel = index[b & (indexSize - 1)];
            break;
        case Kind::medium: {
            const int d = (b & 0x1F) - 16;
            const int s = *next++;
            setColour(addBytes(predict(x), pack(d + (s >> 4) - 8, d, d + (s & 0x0F) - 8)));
            break;
        }
        case Kind::large: {
            const int s1 = next[0];
            const int s2 = next[1];
            next += 2;
            const int d = (((b & 7) << 4) | (s1 >> 4)) - 64;
            const int r = (((s1 & 0x0F) << 2) | (s2 >> 6)) - 32;
            const int q = (s2 & 0x3F) - 32;
            setColour(addBytes(predict(x), pack(d + r, d, d + q)));
            break;
        }
        case Kind::alphaDelta:
            pixel = addBytes(pixel, static_cast<Pixel>((b & 7) - 4) << 24);
            continue; // the same pixel's next code, if the stream holds one
        case Kind::shortRun:
            run = b & 7u;
            break;
        case Kind::longRun:
            run = ((b & 3u) << 8) | *next++;
            break;
        case Kind::greyLiteral:
            setColour(pack(next[0], next[0], next[0]));
            next += 1;
            break;
        case Kind::rgbLiteral:
            setColour(pack(next[0], next[1], next[2]));
            next += 3;
            break;
        case Kind::rgbaLiteral:
            pixel = static_cast<Pixel>(next[3]) << 24;
            setColour(pack(next[0], next[1], next[2]));
            next += 4;
            break;
        case Kind::endOfRow:
            x = width; // the rest of the row keeps what the working row held
            continue;
        }
        row[x++] = pixel;
    }

    state.next = next;
    state.pixel = pixel;
    state.run = run;
    state.indexWrites = indexWrites;
}

void storeRow(const Pixel* row, std::uint32_t width, int channels, std::uint8_t* output) noexcept {
    if (channels == 4) {
        std::memcpy(output, row, std::size_t{width} * sizeof(Pixel));
        return;
    }
    // Whole words, each one's alpha byte overwritten by the next pixel; the last pixel byte-wise.
    for (std::uint32_t x = 0; x + 1 < width; ++x, output += 3)
        std::memcpy(output, &row[x], 4);
    const Pixel last = row[width - 1];
    output[0] = static_cast<std::uint8_t>(last);
    output[1] = static_cast<std::uint8_t>(last >> 8);
    output[2] = static_cast<std::uint8_t>(last >> 16);
}

} // namespace

PixelBlock qoix_decode(std::span<const std::uint8_t> stream, qoi_desc& desc, int channels) {
    channels = acceptHeader(stream, colourLimits, channels, desc);
    if (channels != 3 && channels != 4)
        return nullptr;
    // Two working rows follow the image, on a pixel boundary. They start zeroed, for an
    // end-of-row code in the first rows leaves pixels that no code wrote.
    const std::uint64_t workingBytes = std::uint64_t{desc.width} * 2 * sizeof(Pixel);
    PixelBlock block = allocateRows(desc, channels, 1, workingBytes + alignof(Pixel) - 1);
    if (!block)
        return nullptr;
    const std::size_t imageBytes = std::size_t{desc.height} * static_cast<std::size_t>(desc.pitch);
    const std::size_t workingStart = (imageBytes + alignof(Pixel) - 1) & ~(alignof(Pixel) - 1);
    Pixel* rows[2] = {reinterpret_cast<Pixel*>(block.get() + workingStart), nullptr};
    rows[1] = rows[0] + desc.width;
    std::memset(rows[0], 0, workingBytes);

    DecoderState state = {.next = stream.data() + header::size,
                          .end = stream.data() + stream.size() - paddingBytes};
    for (std::uint32_t y = 0; y < desc.height; ++y) {
        Pixel* row = rows[y & 1];
        if (y == 0)
            decodeRow<true>(state, row, nullptr, desc.width);
        else
            decodeRow<false>(state, row, rows[~y & 1], desc.width);
        storeRow(row, desc.width, channels, block.get() + std::size_t{y} * desc.pitch);
    }
    return block;
}

} // namespace ocrin::qoix
