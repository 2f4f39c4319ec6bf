/*
 * Compresses 8-bit grey, with or without alpha, into codes of 4-bit units packed behind whatever
 * the output already holds. Each pixel either lengthens the current run or flushes it and is then
 * coded by itself, with an alpha step first if its alpha changed. The row above is read straight
 * from the input, which works because the coding is lossless. At the end the last run is written,
 * and the stream is filled to a whole byte and a minimum length.
 */
#include "assets/qoix/qoix_stream_encoders.h"

#include <algorithm>
#include <cstdint>

// Codes of 4-bit units, high half of each byte first. Mirrors the decoder's state: the prediction
// is the mean of the last value and the one above it, halves going up.

namespace assets {
namespace {

constexpr int maxShortRun = 3;
constexpr int maxLongRun = 258; // a longer count means the rest of the image
// The long code stores the length minus 4, so 258 becomes 254 and 255 stays free for this mark.
constexpr int restOfImage = 0xFF;
constexpr std::size_t minStreamBytes = 4;

/// A sample difference taken modulo 256, as -128..127.
int wrapped(int difference) {
    return static_cast<std::int8_t>(static_cast<std::uint8_t>(difference & 0xFF));
}

bool within(int value, int low, int high) {
    return value >= low && value <= high;
}

class GreyEncoder {
public:
    explicit GreyEncoder(std::vector<std::uint8_t>& bytes) : out(bytes), start(bytes.size()) {}

    void encode(std::span<const std::uint8_t> samples, int width, int height, int channels) {
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const std::size_t at = (std::size_t(y) * width + x) * channels;
                const int grey = samples[at];
                const int a = channels == 2 ? samples[at + 1] : 255;
                if (grey == value && a == alpha) {
                    ++run;
                    continue;
                }
                flushRun();
                const int up = y == 0 ? value : samples[at - std::size_t(width) * channels];
                encodePixel(grey, a, (value + up + 1) >> 1);
            }
        }
        // Only the final run may use the mark, since it claims all the remaining pixels.
        if (run > maxLongRun)
            emit(0xF, restOfImage >> 4, restOfImage & 0xF);
        else
            flushRun();
        if (halfByte)
            emit(0xF);
        while (out.size() - start < minStreamBytes)
            out.push_back(0xFF);
    }

private:
    void encodePixel(int grey, int a, int prediction) {
        if (a != alpha) {
            const int step = wrapped(a - alpha);
            // A step of -8 is left out because step + 8 would be 0, which marks the full literal.
            if (!within(step, -7, 7)) {
                emit(0xB, 0, grey >> 4, grey & 0xF, a >> 4, a & 0xF);
                value = grey;
                alpha = a;
                return;
            }
            emit(0xB, step + 8);
            alpha = a;
        }
        const int d = wrapped(grey - prediction);
        // One unit holds -4..3 as 0..7. Beyond that, -10 becomes 6 and is written 0x8, 0x6, while
        // 9 becomes 25 and is written 0x9, 0x9.
        if (within(d, -4, 3))
            emit(d + 4);
        else if (within(d, -16, 15))
            emit(0x8 | (d + 16) >> 4, (d + 16) & 0xF);
        else
            emit(0xA, grey >> 4, grey & 0xF);
        value = grey;
    }

    void flushRun() {
        // A run of 260 is split into 258 and 2, written as 0xF, 0xF, 0xE and then 0xD.
        while (run > maxShortRun) {
            const int n = std::min(run, maxLongRun);
            emit(0xF, (n - 4) >> 4, (n - 4) & 0xF);
            run -= n;
        }
        if (run > 0)
            emit(0xC + run - 1);
        run = 0;
    }

    template <class... Nibbles>
    void emit(Nibbles... nibbles) {
        (put(static_cast<std::uint8_t>(nibbles)), ...);
    }

    void put(std::uint8_t nibble) {
        // The second half goes into the last byte of `out`, so nothing else may append between the
        // two.
        if (halfByte)
            out.back() |= nibble;
        else
            out.push_back(static_cast<std::uint8_t>(nibble << 4));
        halfByte = !halfByte;
    }

    std::vector<std::uint8_t>& out;
    std::size_t start;
    bool halfByte = false;
    int value = 0;
    int alpha = 255;
    int run = 0;
};

} // namespace

void encodeGreyStream(std::span<const std::uint8_t> samples, int width, int height, int channels,
                      std::vector<std::uint8_t>& out) {
    GreyEncoder(out).encode(samples, width, height, channels);
}

} // namespace assets
