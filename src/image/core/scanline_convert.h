#pragma once

#include "image/core/image.h"

#include <cstdint>

// Row by row conversion between pixel types. No type maps to another directly: a row goes to an
// intermediate RGBA row (`rgbaU8` between two 8-bit types with straight or no alpha, `rgbaF32`
// otherwise) and from there to the target. The routines cannot fail; they take any row length
// and handle four pixels at a time where the row is long enough.

namespace ocrin {

/// `rgbaU8` when both types are among `greyU8`, `greyAlphaU8`, `rgbU8` and `rgbaU8`, else
/// `rgbaF32`.
PixelType intermediateTypeFor(PixelType source, PixelType target) noexcept;

/// One row of `width` pixels to `rgbaU8` (from the 8-bit types only) or `rgbaF32` (from any).
void convertToIntermediateScanline(PixelType sourceType, const std::uint8_t* source,
                                   PixelType intermediateType, std::uint8_t* destination,
                                   int width) noexcept;

/// One row from `rgbaU8` (to the 8-bit types only) or `rgbaF32` (to any). Float samples outside
/// 0..1 are clamped on their way to integers, and NaN becomes 0.
void convertFromIntermediate(PixelType intermediateType, const std::uint8_t* source,
                             PixelType targetType, std::uint8_t* destination, int width) noexcept;

/// `height` rows, each side stepping by its own pitch. `scratch` holds one intermediate row and
/// is used only when neither side is of the intermediate type.
void scanlinesConvert(PixelType sourceType, const std::uint8_t* source, std::int64_t sourcePitch,
                      PixelType targetType, std::uint8_t* target, std::int64_t targetPitch,
                      int width, int height, PixelType intermediateType,
                      std::uint8_t* scratch) noexcept;

} // namespace ocrin
