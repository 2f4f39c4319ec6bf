#pragma once

#include "image/sqz/sqz_decoder.h"

#include <cmath>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// Pictures and decoding routines shared by the SQZ tests.

namespace ocrin::test {

/// Packs a string of '0' and '1', most significant bit first; other characters only separate.
/// The last byte is padded with zeros.
inline std::vector<std::uint8_t> bits(std::string_view text) {
    std::vector<std::uint8_t> bytes;
    int used = 0;
    for (const char c : text) {
        if (c != '0' && c != '1')
            continue;
        if (used % 8 == 0)
            bytes.push_back(0);
        if (c == '1')
            bytes.back() = static_cast<std::uint8_t>(bytes.back() | (0x80 >> (used % 8)));
        ++used;
    }
    return bytes;
}

/// A 48-bit header; the fields as the stream stores them, sides minus one included.
inline std::vector<std::uint8_t> header(int storedWidth, int storedHeight, int mode,
                                        int storedLevels, int scan, int subsampling) {
    const auto field = [](int value, int width) {
        std::string text;
        for (int i = width - 1; i >= 0; --i)
            text += (value >> i & 1) != 0 ? '1' : '0';
        return text;
    };
    return bits(field(0xA5, 8) + field(storedWidth, 16) + field(storedHeight, 16) + field(mode, 2) +
                field(storedLevels, 3) + field(scan, 2) + field(subsampling, 1));
}

inline std::vector<std::uint8_t> concatenate(std::vector<std::uint8_t> a,
                                             std::span<const std::uint8_t> b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

struct Decoded {
    int result = 0;
    SQZ_image_descriptor_t descriptor;
    std::vector<std::uint8_t> pixels;
};

/// Asks for the size, then decodes with a tight pitch.
inline Decoded decodeSqz(std::span<const std::uint8_t> stream) {
    Decoded out;
    std::uint64_t size = 0;
    out.result = SQZ_decode(stream.data(), nullptr, 0, stream.size(), &size, &out.descriptor);
    if (out.result != SQZ_destination_too_small)
        return out;
    out.pixels.resize(size);
    const auto pitch = static_cast<std::int32_t>(out.descriptor.width * out.descriptor.num_planes);
    out.result = SQZ_decode(stream.data(), out.pixels.data(), pitch, stream.size(), &size, nullptr);
    return out;
}

/// A smooth colour picture with fine texture: gradients, a few soft shapes, and noise.
inline std::vector<std::uint8_t> texturedPicture(int width, int height, int channels,
                                                 std::uint32_t seed = 1) {
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height * channels);
    std::uint32_t state = seed;
    const auto noise = [&] {
        state = state * 1664525u + 1013904223u;
        return static_cast<int>(state >> 28) - 8; // -8..7
    };
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const double u = static_cast<double>(x) / width;
            const double v = static_cast<double>(y) / height;
            const double base[3] = {
                0.5 + 0.35 * std::sin(6.0 * u + 2.0 * v),
                0.45 + 0.3 * std::cos(4.0 * v - 3.0 * u) * std::sin(3.0 * u),
                0.4 + 0.4 * std::exp(-12.0 * ((u - 0.6) * (u - 0.6) + (v - 0.4) * (v - 0.4))),
            };
            for (int c = 0; c < channels; ++c) {
                const double value = 255.0 * base[c] + noise();
                pixels[(static_cast<std::size_t>(y) * width + x) * channels + c] =
                    static_cast<std::uint8_t>(std::lround(std::fmin(255.0, std::fmax(0.0, value))));
            }
        }
    return pixels;
}

/// The mean absolute difference of two pictures of the same size.
inline double meanError(std::span<const std::uint8_t> a, std::span<const std::uint8_t> b) {
    double sum = 0;
    for (std::size_t i = 0; i < a.size(); ++i)
        sum += std::abs(a[i] - b[i]);
    return sum / static_cast<double>(a.size());
}

inline int maxError(std::span<const std::uint8_t> a, std::span<const std::uint8_t> b) {
    int most = 0;
    for (std::size_t i = 0; i < a.size(); ++i)
        most = std::max(most, std::abs(a[i] - b[i]));
    return most;
}

} // namespace ocrin::test
