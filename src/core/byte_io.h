#pragma once

#include "core/vec.h"

#include <bit>
#include <cstdint>
#include <optional>
#include <span>

namespace varno {

/// Where the byte at `position` belongs in a 32-bit word.
constexpr int byteShift(std::endian order, int position) noexcept {
    return 8 * (order == std::endian::little ? position : 3 - position);
}

template <std::endian order>
void writeInteger(Vec<std::uint8_t>& bytes, std::uint32_t value) {
    for (int i = 0; i < 4; ++i)
        bytes.pushBack(static_cast<std::uint8_t>(value >> byteShift(order, i)));
}

/// Takes four bytes off the front of `bytes`, or nothing when fewer are left.
template <std::endian order>
std::optional<std::uint32_t> readInteger(std::span<const std::uint8_t>& bytes) noexcept {
    if (bytes.size() < 4)
        return std::nullopt;
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i)
        value |= std::uint32_t{bytes[i]} << byteShift(order, i);
    bytes = bytes.subspan(4);
    return value;
}

} // namespace varno
