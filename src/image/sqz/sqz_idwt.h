#pragma once

#include "image/sqz/sqz_context.h"

#include <cstdint>

// The inverse of SQZ's reversible integer 5/3 lifting transform, in place. Coefficients are signed
// 16-bit and every lifting step wraps its result modulo 2^16, so any input is defined. The
// horizontal prediction rounds up, the vertical one down.

namespace ocrin {

/// Every plane, coarsest level first; 0, or -1 when the row buffer cannot be had (the
/// coefficients are then untouched).
int SQZ_idwt(SQZ_context_t& context) noexcept;

/// One level image of `width` x `height` (both at least 2) whose rows lie `pitch` coefficients
/// apart: along its columns, then along its rows. `scratch` holds `width` values.
void SQZ_idwt_level(std::int16_t* image, std::uint64_t width, std::uint64_t height,
                    std::uint64_t pitch, std::int16_t* scratch) noexcept;

/// One row of `width` (at least 2): the low-pass half first, then the high-pass half, becomes the
/// interleaved samples.
void SQZ_idwt_row(std::int16_t* row, std::uint64_t width, std::int16_t* scratch) noexcept;

} // namespace ocrin
