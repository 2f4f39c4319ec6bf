#pragma once

#include "image/sqz/sqz_context.h"

#include <array>
#include <cstdint>

// The colour processes that turn SQZ's reconstructed planes into 8-bit pixels: grey, or R, G, B.
// All are integer or fixed-point, so decoding gives the same bytes on every machine. Values
// outside 0..255 are clamped.

namespace ocrin {

/// round(255 x the sRGB transfer function of i / 511): linear light to an sRGB byte, between
/// whose entries `SQZ_linear_to_srgb_byte` interpolates.
extern const std::array<std::uint8_t, 512> SQZ_linear_to_sRGB;

/// Linear light with 65535 for 1.0, to a byte.
std::uint8_t SQZ_linear_to_srgb_byte(std::int32_t linear) noexcept;

/// Writes every pixel of the image, row y at destination + y x pitch. The planes are only read.
void SQZ_color_process(const SQZ_context_t& context, std::uint8_t* destination,
                       std::int32_t pitch) noexcept;

void SQZ_color_process_ycocg_r(const SQZ_context_t& context, std::uint8_t* destination,
                               std::int32_t pitch) noexcept;
/// The planes hold L x 4096 - 2048, a x 4096 and b x 4096.
void SQZ_color_process_oklab(const SQZ_context_t& context, std::uint8_t* destination,
                             std::int32_t pitch) noexcept;
void SQZ_color_process_logl1(const SQZ_context_t& context, std::uint8_t* destination,
                             std::int32_t pitch) noexcept;

} // namespace ocrin
