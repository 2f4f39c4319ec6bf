#pragma once

#include "image/jpeg/idct.h"

#include <array>
#include <cstdint>

// Helpers of the entropy decoders that turn decoded bits into coefficients.

namespace ocrin::jpeg {

/// The value of `bits` (`size` of them) as a coefficient of magnitude category `size` (0..15):
/// the upper half of the range stands for itself, the lower half for the negative values.
inline int extendSign(int bits, int size) noexcept {
    static constexpr std::array<int, 16> smallestPositive = {
        0, 1, 2, 4, 8, 16, 32, 64, 128, 256, 512, 1024, 2048, 4096, 8192, 16384};
    static constexpr std::array<int, 16> negativeOffset = {
        0,       1 - 2,   1 - 4,    1 - 8,    1 - 16,   1 - 32,   1 - 64,    1 - 128,
        1 - 256, 1 - 512, 1 - 1024, 1 - 2048, 1 - 4096, 1 - 8192, 1 - 16384, 1 - 32768};
    return bits < smallestPositive[size] ? bits + negativeOffset[size] : bits;
}

/// The low 16 bits of `value`, as a coefficient: corrupt data wraps instead of overflowing.
inline std::int16_t low16(std::uint32_t value) noexcept {
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(value));
}

inline std::int16_t low16(int value) noexcept {
    return low16(static_cast<std::uint32_t>(value));
}

/// Natural index of the coefficient at each zig-zag position.
inline constexpr const std::array<std::uint8_t, 64>& zigZag = zigZagOrder;

} // namespace ocrin::jpeg
