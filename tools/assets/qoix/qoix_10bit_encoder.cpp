/*
 * Turns 10-bit samples into variable-length bit codes appended to the caller's vector. One encoder
 * object serves one picture: its loop walks the pixels in reading order, counts repeats of the
 * last pixel, and gives each differing pixel an optional alpha step and a colour or grey code, or
 * one literal with all its samples. A pending run is written before the next pixel's codes, since
 * their order in the stream is the order of the pixels. Predictions come from the last pixel and
 * two buffered rows, and filler ones close the stream.
 */
#include "assets/qoix/qoix_stream_encoders.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

// Codes of whole 2-bit units, most significant bit first. Mirrors the decoder's state: the
// prediction is the current pixel in the first row and, below it, the mean of the current pixel
// and the one above, halves going up. Grey pictures keep their value in all three colours.

namespace assets {
namespace {

constexpr int opaque = 1023;
// Lengths 1..7 are stored as 0..6 in three bits. The value 7 there announces a long run, whose
// next eight bits hold the length minus 8, hence 8..263.
constexpr int maxShortRun = 7;
constexpr int maxLongRun = 263;
constexpr int endPaddingBytes = 5;

struct Pixel {
    int r, g, b, a;
    bool operator==(const Pixel&) const = default;
};

/// A sample difference taken modulo 1024, as -512..511.
int wrapped(int difference) {
    // The xor and the subtraction extend the sign of the low ten bits. Going from 1020 to 3 gives
    // -1017, whose low bits are 7, so a small step across the wrap stays small.
    return ((difference & 0x3FF) ^ 0x200) - 0x200;
}

bool within(int value, int low, int high) {
    return value >= low && value <= high;
}

class BitWriter {
public:
    explicit BitWriter(std::vector<std::uint8_t>& bytes) : out(bytes) {}

    /// The low `bits` bits of `value`, the highest first.
    void put(int bits, std::uint32_t value) {
        for (int i = bits - 1; i >= 0; --i) {
            // Old bits leave at the top, so the byte needs no clearing after it is pushed.
            pending = static_cast<std::uint8_t>(pending << 1 | (value >> i & 1));
            if (++pendingBits == 8) {
                out.push_back(pending);
                pendingBits = 0;
            }
        }
    }

    /// Fills the last byte with ones.
    void finish() {
        while (pendingBits != 0)
            put(1, 1);
    }

private:
    std::vector<std::uint8_t>& out;
    std::uint8_t pending = 0;
    int pendingBits = 0;
};

class TenBitEncoder {
public:
    TenBitEncoder(int width, int channels, std::vector<std::uint8_t>& out)
        : bits(out),
          colour(channels >= 3), rows{std::vector<Pixel>(width), std::vector<Pixel>(width)} {}

    void encode(std::span<const std::uint16_t> samples, int width, int height, int channels) {
        const std::uint16_t* s = samples.data();
        for (int y = 0; y < height; ++y) {
            std::vector<Pixel>& row = rows[y & 1];
            const std::vector<Pixel>* above = y == 0 ? nullptr : &rows[~y & 1];
            for (int x = 0; x < width; ++x, s += channels) {
                const Pixel pixel = colour ? Pixel{s[0], s[1], s[2], channels == 4 ? s[3] : opaque}
                                           : Pixel{s[0], s[0], s[0], channels == 2 ? s[1] : opaque};
                // Stored before the run test, because the next row predicts from pixels inside
                // runs too.
                row[x] = pixel;
                if (pixel == current) {
                    ++run;
                    continue;
                }
                flushRun();
                encodePixel(pixel, above ? &(*above)[x] : nullptr);
            }
        }
        flushRun();
        bits.finish();
        for (int i = 0; i < endPaddingBytes; ++i)
            bits.put(8, 0xFF);
    }

private:
    void encodePixel(Pixel pixel, const Pixel* above) {
        // An alpha step carries no colour, so a colour code must follow it even when the colour
        // stays the same. A far step takes the full literal instead, which ends the pixel.
        if (pixel.a != current.a) {
            if (!putAlphaStep(wrapped(pixel.a - current.a))) {
                putRgbaLiteral(pixel);
                current = pixel;
                return;
            }
            current.a = pixel.a;
        }
        const Pixel predicted = prediction(above);
        // Red and blue are coded as what remains after the green step: if all three lie 20 above
        // their predictions, d is 20 and the other two are 0.
        const int d = wrapped(pixel.g - predicted.g);
        if (colour)
            putColour(pixel, d, wrapped(pixel.r - predicted.r - d),
                      wrapped(pixel.b - predicted.b - d));
        else
            putGrey(pixel.g, d);
        current = pixel;
    }

    /// What the decoder predicts for the next pixel's colour (see the top of the file); its alpha
    /// is the current one.
    Pixel prediction(const Pixel* above) const {
        if (!above)
            return current;
        const auto mean = [](int c, int u) { return (c + u + 1) >> 1; };
        return {mean(current.r, above->r), mean(current.g, above->g), mean(current.b, above->b),
                current.a};
    }

    /// False when the step is too far for a code of its own.
    bool putAlphaStep(int step) {
        if (within(step, -16, 15)) {
            bits.put(5, 0b11101);
            bits.put(5, step & 0x1F);
        } else if (within(step, -128, 127)) {
            bits.put(6, 0b111110);
            bits.put(8, step & 0xFF);
        } else {
            return false;
        }
        return true;
    }

    /// The shortest code that holds the green difference `d` and the red and blue ones beyond it.
    void putColour(Pixel pixel, int d, int dr, int db) {
        // The ranges must match the field widths passed below: 8 and 4 mean -8..7 in four bits and
        // -4..3 in three. A wider range would lose high bits in the mask.
        const auto fits = [&](int dRange, int rqRange) {
            return within(d, -dRange, dRange - 1) && within(dr, -rqRange, rqRange - 1) &&
                   within(db, -rqRange, rqRange - 1);
        };
        if (fits(8, 4))
            putDifference(0b10, 2, 4, 3, d, dr, db);
        else if (fits(16, 8))
            putDifference(0b0, 1, 5, 4, d, dr, db);
        else if (fits(64, 32))
            putDifference(0b110, 3, 7, 6, d, dr, db);
        else if (fits(256, 128))
            putDifference(0b11100, 5, 9, 8, d, dr, db);
        else if (pixel.r == pixel.g && pixel.g == pixel.b)
            putGreyLiteral(pixel.g);
        else
            putLiteral(pixel);
    }

    // Shares the prefixes of the colour codes but leaves out red and blue, for 6, 10 or 14 bits
    // against 18 for the literal.
    void putGrey(int value, int d) {
        if (within(d, -16, 15))
            putDifference(0b0, 1, 5, 0, d, 0, 0);
        else if (within(d, -64, 63))
            putDifference(0b110, 3, 7, 0, d, 0, 0);
        else if (within(d, -256, 255))
            putDifference(0b11100, 5, 9, 0, d, 0, 0);
        else
            putGreyLiteral(value);
    }

    void putDifference(int prefix, int prefixBits, int dBits, int rqBits, int d, int dr, int db) {
        bits.put(prefixBits, static_cast<std::uint32_t>(prefix));
        // The mask keeps the two's complement: -3 in five bits is 29.
        bits.put(dBits, static_cast<std::uint32_t>(d) & ((1u << dBits) - 1));
        if (rqBits > 0) {
            bits.put(rqBits, static_cast<std::uint32_t>(dr) & ((1u << rqBits) - 1));
            bits.put(rqBits, static_cast<std::uint32_t>(db) & ((1u << rqBits) - 1));
        }
    }

    void putGreyLiteral(int value) {
        bits.put(8, 0b11111100);
        bits.put(10, static_cast<std::uint32_t>(value));
    }

    void putLiteral(Pixel pixel) {
        bits.put(8, 0b11111101);
        putSamples(pixel);
    }

    void putRgbaLiteral(Pixel pixel) {
        bits.put(8, 0b11111110);
        putSamples(pixel);
        bits.put(10, pixel.a);
    }

    void putSamples(Pixel pixel) {
        if (colour) {
            bits.put(10, pixel.r);
            bits.put(10, pixel.g);
            bits.put(10, pixel.b);
        } else {
            bits.put(10, pixel.g);
        }
    }

    // A run of 300 goes out as 263 and 37, with 255 and 29 in the long fields. With no run pending
    // nothing is written.
    void flushRun() {
        while (run > 0) {
            const int n = std::min(run, maxLongRun);
            bits.put(5, 0b11110);
            if (n <= maxShortRun) {
                bits.put(3, n - 1);
            } else {
                bits.put(3, 7);
                bits.put(8, n - 8);
            }
            run -= n;
        }
    }

    BitWriter bits;
    bool colour;
    std::array<std::vector<Pixel>, 2> rows;
    // Counts as a pixel already coded, so a picture that begins with opaque black opens with a
    // run. It carries over from the end of one row to the start of the next.
    Pixel current = {0, 0, 0, opaque};
    int run = 0;
};

} // namespace

// Samples must be 0..1023 on arrival: put() drops higher bits, so 1024 would be stored as 0.
void encodeTenBitStream(std::span<const std::uint16_t> samples, int width, int height, int channels,
                        std::vector<std::uint8_t>& out) {
    TenBitEncoder(width, channels, out).encode(samples, width, height, channels);
}

} // namespace assets
