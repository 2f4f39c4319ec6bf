#pragma once

#include "image/core/image.h"

// What a pixel type is made of. The 18 types are numbered model x 9 + alpha kind x 3 + sample
// kind, so each aspect follows from the number by arithmetic. For the library's own files.

namespace ocrin {

enum class Sample { u8, u16, f32 };
enum class Alpha { none, straight, premultiplied };

struct PixelTraits {
    bool grey;
    Alpha alpha;
    Sample sample;
    int channels;
};

inline constexpr int typesPerModel = 9;
inline constexpr int typesPerAlphaKind = 3;

/// Not for `none`.
constexpr PixelTraits traitsOf(PixelType type) noexcept {
    const int value = static_cast<int>(type);
    const bool grey = value < typesPerModel;
    const auto alpha = static_cast<Alpha>(value % typesPerModel / typesPerAlphaKind);
    return {grey, alpha, static_cast<Sample>(value % typesPerAlphaKind),
            (grey ? 1 : 3) + (alpha == Alpha::none ? 0 : 1)};
}

constexpr PixelType typeOf(bool grey, Alpha alpha, Sample sample) noexcept {
    return static_cast<PixelType>((grey ? 0 : typesPerModel) +
                                  static_cast<int>(alpha) * typesPerAlphaKind +
                                  static_cast<int>(sample));
}

constexpr int sampleBytes(Sample sample) noexcept {
    return sample == Sample::u8 ? 1 : sample == Sample::u16 ? 2 : 4;
}

/// The value of a sample at full intensity.
constexpr float sampleScale(Sample sample) noexcept {
    return sample == Sample::u8 ? 255.0f : sample == Sample::u16 ? 65535.0f : 1.0f;
}

} // namespace ocrin
