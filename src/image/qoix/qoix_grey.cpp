#include "image/qoix/qoix_header.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

// The 8-bit grey codec, with or without alpha. Codes are made of 4-bit units read from the high
// half of each byte first; a small difference from the mean of the left and upper values takes
// one unit. Alpha is coded by deltas and literals alone.

namespace ocrin::qoix {
namespace {

constexpr HeaderLimits greyLimits = {.minLength = 29,
                                     .minChannels = 1,
                                     .maxChannels = 2,
                                     .bitdepth = 8,
                                     .maxColorspace = 1,
                                     .maxRequestedChannels = 2};

/// First nibbles of the codes.
namespace code {
constexpr int mediumDifference = 0x8; // 8, 9: 1 more nibble
constexpr int greyLiteral = 0xA;      // 2 more nibbles
constexpr int alpha = 0xB;            // q != 0: alpha delta q - 8; q = 0: grey and alpha literal
constexpr int shortRun = 0xC;         // C, D, E: 1 to 3 pixels
constexpr int longRun = 0xF;          // 2 more nibbles: N + 4 pixels, or the rest of the image
} // namespace code

constexpr int restOfImage = 0xFF;

/// The length of each code in nibbles, by its first one; an alpha code whose second nibble is 0
/// is a literal of 6.
constexpr std::uint8_t codeNibbles[16] = {1, 1, 1, 1, 1, 1, 1, 1, 2, 2, 3, 2, 1, 1, 1, 3};

class NibbleReader {
public:
    explicit NibbleReader(std::span<const std::uint8_t> stream)
        : bytes(stream.data() + header::size), count(2 * (stream.size() - header::size)) {}

    bool holds(std::uint64_t nibbles) const noexcept { return count - position >= nibbles; }

    /// The nibble `ahead` places after the next one, which must be there.
    int peek(std::uint64_t ahead = 0) const noexcept {
        const std::uint64_t at = position + ahead;
        const int byte = bytes[at >> 1];
        return at & 1 ? byte & 0xF : byte >> 4;
    }

    int byteAt(std::uint64_t ahead) const noexcept { return peek(ahead) << 4 | peek(ahead + 1); }

    void skip(std::uint64_t nibbles) noexcept { position += nibbles; }

private:
    const std::uint8_t* bytes;
    std::uint64_t count;
    std::uint64_t position = 0;
};

class GreyDecoder {
public:
    GreyDecoder(std::span<const std::uint8_t> stream, std::uint64_t pixels)
        : reader(stream), pixelCount(pixels) {}

    /// `above` is the previous output row, or null for the first one.
    void decodeRow(std::uint8_t* row, const std::uint8_t* above, std::uint32_t width,
                   int channels) noexcept {
        std::uint32_t x = 0;
        while (x < width) {
            if (run > 0) {
                const auto count =
                    static_cast<std::uint32_t>(std::min<std::uint64_t>(run, width - x));
                fill(row + std::size_t{x} * channels, count, channels);
                x += count;
                run -= count;
                continue;
            }
            const int up = above ? above[std::size_t{x} * channels] : value;
            if (readPixel((value + up + 1) >> 1, pixelsDone + x)) {
                fill(row + std::size_t{x} * channels, 1, channels);
                ++x;
            }
        }
        pixelsDone += width;
    }

private:
    /// Reads the codes of the pixel numbered `pixel` into (value, alpha); false when they start a
    /// run that includes this pixel. A code that the input does not hold whole ends the stream,
    /// and the rest of the image repeats the pixel.
    bool readPixel(int prediction, std::uint64_t pixel) noexcept {
        const int startAlpha = alpha;
        for (;;) {
            if (!reader.holds(1)) {
                run = pixelCount;
                return false;
            }
            const int c = reader.peek();
            const bool literalAlpha = c == code::alpha && reader.holds(2) && reader.peek(1) == 0;
            const std::uint64_t length = literalAlpha ? 6 : codeNibbles[c];
            if (!reader.holds(length)) {
                run = pixelCount;
                return false;
            }
            if (c < code::mediumDifference) {
                value = wrap(prediction + c - 4);
            } else if (c < code::greyLiteral) {
                value = wrap(prediction + (((c & 1) << 4) | reader.peek(1)) - 16);
            } else if (c == code::greyLiteral) {
                value = reader.byteAt(1);
            } else if (literalAlpha) {
                value = reader.byteAt(2);
                alpha = reader.byteAt(4);
            } else if (c == code::alpha) {
                // A second delta replaces the first rather than adding to it.
                alpha = wrap(startAlpha + reader.peek(1) - 8);
                reader.skip(length);
                continue;
            } else {
                run = c == code::longRun ? longRunLength(pixel) : (c - code::shortRun) + 1u;
                reader.skip(length);
                return false;
            }
            reader.skip(length);
            return true;
        }
    }

    /// Pixels from `pixel` on that a long run covers; the reader is at its first nibble.
    std::uint64_t longRunLength(std::uint64_t pixel) const noexcept {
        const int n = reader.byteAt(1);
        return n == restOfImage ? pixelCount - pixel : n + 4u;
    }

    void fill(std::uint8_t* out, std::uint32_t count, int channels) const noexcept {
        if (channels == 1) {
            std::memset(out, value, count);
            return;
        }
        for (std::uint32_t i = 0; i < count; ++i, out += 2) {
            out[0] = static_cast<std::uint8_t>(value);
            out[1] = static_cast<std::uint8_t>(alpha);
        }
    }

    static int wrap(int sample) noexcept { return sample & 0xFF; }

    NibbleReader reader;
    std::uint64_t pixelCount;
    std::uint64_t pixelsDone = 0; // before the current row
    int value = 0;
    int alpha = 255;
    std::uint64_t run = 0; // pixels still to repeat
};

} // namespace

PixelBlock qoiplane_decode(std::span<const std::uint8_t> stream, qoi_desc& desc, int channels) {
    channels = acceptHeader(stream, greyLimits, channels, desc);
    if (channels == 0)
        return nullptr;
    PixelBlock block = allocateRows(desc, channels, 1, 0);
    if (!block)
        return nullptr;
    GreyDecoder decoder(stream, std::uint64_t{desc.width} * desc.height);
    const std::uint8_t* above = nullptr;
    for (std::uint32_t y = 0; y < desc.height; ++y) {
        std::uint8_t* row = block.get() + std::size_t{y} * desc.pitch;
        decoder.decodeRow(row, above, desc.width, channels);
        above = row;
    }
    return block;
}

} // namespace ocrin::qoix
