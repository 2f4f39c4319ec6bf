/*
 * Compresses 8-bit RGB or RGBA pixels into whole-byte codes of one to five bytes, appended to the
 * caller's vector. A pixel equal to the last one lengthens a run; any other flushes the run and
 * then takes a difference from its prediction, a slot in the index of recent pixels, or a literal,
 * with the shorter codes tried first. The last pixel, the index and the two rows are shared state,
 * and each code has to update them in stream order, or later slots and predictions would no longer
 * match the decoder's.
 */
#include "assets/qoix/qoix_stream_encoders.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>

// Mirrors the decoder's state exactly: the prediction reads the pixels already coded, and the
// index holds the last 64 pixels that a difference or a literal made.

namespace assets {
namespace {

constexpr int indexSize = 64;
constexpr int maxShortRun = 8;
constexpr int maxLongRun = 1024;
constexpr int paddingBytes = 4;
constexpr std::uint8_t padding = 0xFF;

struct Rgba {
    std::uint8_t r, g, b, a;
    bool operator==(const Rgba&) const = default;
};

/// A sample difference taken modulo 256, as -128..127.
int wrapped(int difference) {
    return static_cast<std::int8_t>(static_cast<std::uint8_t>(difference & 0xFF));
}

bool within(int value, int low, int high) {
    return value >= low && value <= high;
}

class ColourEncoder {
public:
    ColourEncoder(int width, std::vector<std::uint8_t>& bytes)
        : out(bytes), rows{std::vector<Rgba>(width), std::vector<Rgba>(width)} {}

    void encode(std::span<const std::uint8_t> samples, int width, int height, int channels) {
        const std::uint8_t* sample = samples.data();
        for (int y = 0; y < height; ++y) {
            std::vector<Rgba>& row = rows[y & 1];
            const std::vector<Rgba>* above = y == 0 ? nullptr : &rows[~y & 1];
            for (int x = 0; x < width; ++x, sample += channels) {
                const Rgba pixel = {sample[0], sample[1], sample[2],
                                    channels == 4 ? sample[3] : std::uint8_t{255}};
                row[x] = pixel;
                if (pixel == current) {
                    // Flushing at 1024 keeps the length minus 1 within the ten bits of the long
                    // run code.
                    if (++run == maxLongRun)
                        flushRun();
                    continue;
                }
                flushRun();
                encodePixel(pixel, above, x);
            }
        }
        flushRun();
        out.insert(out.end(), paddingBytes, padding);
    }

private:
    void encodePixel(Rgba pixel, const std::vector<Rgba>* above, int x) {
        if (pixel.a != current.a) {
            const int alphaStep = wrapped(pixel.a - current.a);
            // Searched before any alpha code is written, because a hit replaces both the alpha
            // step and the colour code with one byte.
            if (const int slot = findInIndex(pixel); slot >= 0) {
                emit(0x80 | slot);
                current = pixel;
                return;
            }
            // Offset by 4, a near step fills the low three bits of 0xE8..0xEF and a colour code
            // follows. A farther one needs the five-byte literal, which sets the colour as well.
            if (!within(alphaStep, -4, 3)) {
                emit(0xFE, pixel.r, pixel.g, pixel.b, pixel.a);
                enterIndex(pixel);
                return;
            }
            emit(0xE8 | (alphaStep + 4));
            current.a = pixel.a;
        }

        const Rgba p = predict(above, x);
        const int d = wrapped(pixel.g - p.g);
        const int dr = wrapped(pixel.r - p.r - d);
        const int db = wrapped(pixel.b - p.b - d);
        // Small differences with a negative d reach one step further up in red and blue.
        const int lean = d < 0 ? 1 : 0;
        // With d = -1, dr = 2 and db = -1, lean is 1, the fields are 3, 3 and 0, and the byte is
        // 0x3C. Its top bit stays 0, which tells it from the other codes.
        if (within(d, -4, 3) && within(dr - lean, -2, 1) && within(db - lean, -2, 1)) {
            emit((d + 4) << 4 | (dr + 2 - lean) << 2 | (db + 2 - lean));
        } else if (const int slot = findInIndex(pixel); slot >= 0) {
            emit(0x80 | slot);
            // A hit moves only the last pixel; the index keeps its order and gains no second copy.
            current = pixel;
            return;
        } else if (within(d, -16, 15) && within(dr, -8, 7) && within(db, -8, 7)) {
            emit(0xC0 | (d + 16), (dr + 8) << 4 | (db + 8));
        } else if (pixel.r == pixel.g && pixel.g == pixel.b) {
            emit(0xFC, pixel.g);
        } else if (within(d, -64, 63) && within(dr, -32, 31) && within(db, -32, 31)) {
            const int dd = d + 64;
            const int rr = dr + 32;
            const int bb = db + 32;
            // Nineteen bits follow a five-bit prefix: differences of 20, -5 and 9 become 84, 27
            // and 41, so the bytes are 0xE5, 0x46 and 0xE9.
            emit(0xE0 | dd >> 4, (dd & 0xF) << 4 | rr >> 2, (rr & 3) << 6 | bb);
        } else {
            emit(0xFD, pixel.r, pixel.g, pixel.b);
        }
        enterIndex(pixel);
    }

    Rgba predict(const std::vector<Rgba>* above, int x) const {
        if (!above)
            return current;
        if (x == 0)
            return (*above)[0];
        // Left plus above minus upper left, held between left and above: 100, 120 and 90 give 130,
        // cut to 120.
        const auto median = [](int a, int b, int c) {
            return static_cast<std::uint8_t>(std::clamp(a + b - c, std::min(a, b), std::max(a, b)));
        };
        const Rgba& b = (*above)[x];
        const Rgba& c = (*above)[x - 1];
        return {median(current.r, b.r, c.r), median(current.g, b.g, c.g),
                median(current.b, b.b, c.b), current.a};
    }

    int findInIndex(Rgba pixel) const {
        const auto* const found = std::ranges::find(index, pixel);
        return found == index.end() ? -1 : static_cast<int>(found - index.begin());
    }

    void enterIndex(Rgba pixel) {
        current = pixel;
        index[indexWrites++ % indexSize] = pixel;
    }

    void flushRun() {
        if (run == 0)
            return;
        // Runs of 1..8 take one byte, 0xF0..0xF7. Longer ones put the top two bits of n into the
        // first byte: a run of 300 has n = 299 and becomes 0xF9, 0x2B.
        const int n = run - 1;
        if (run <= maxShortRun)
            emit(0xF0 | n);
        else
            emit(0xF8 | n >> 8, n & 0xFF);
        run = 0;
    }

    template <class... Bytes>
    void emit(Bytes... bytes) {
        (out.push_back(static_cast<std::uint8_t>(bytes)), ...);
    }

    std::vector<std::uint8_t>& out;
    std::array<std::vector<Rgba>, 2> rows;
    Rgba current = {0, 0, 0, 255};
    // The zeroed slots are searched like entered ones, so transparent black is found at slot 0
    // before anything has been entered.
    std::array<Rgba, indexSize> index{};
    unsigned indexWrites = 0;
    int run = 0;
};

} // namespace

void encodeColourStream(std::span<const std::uint8_t> samples, int width, int height, int channels,
                        std::vector<std::uint8_t>& out) {
    ColourEncoder(width, out).encode(samples, width, height, channels);
}

} // namespace assets
