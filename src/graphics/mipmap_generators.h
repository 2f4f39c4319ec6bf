#pragma once

#include "graphics/box.h"
#include "graphics/image_ref.h"

// The filters that make one mipmap level from the level before it. Each writes `rect` of
// `destination` (clipped to it by the caller) from `source`, whose size is at least twice the
// destination's. Destination pixel (x, y) draws on the 2 x 2 block at (2x, 2y) of the source, and
// the cubic filters also on the ring of pixels around it, clamped to the source's edges.
//
// The results are exact integers, the same whether four pixels at a time or one.

namespace varno {

/// Per channel (p00 + p10 + p01 + p11 + 2) >> 2.
void generateLevelBoxRGBA(ImageRef<RGBA> source, ImageRef<RGBA> destination, box2i rect) noexcept;
void generateLevelBoxL16(ImageRef<L16> source, ImageRef<L16> destination, box2i rect) noexcept;

/// Colour weighted by alpha and squared, premultiplied: 255 x mean of a (c / 255)^2 per colour
/// channel and 255 x mean of a in alpha, with a = alpha / 255. In single precision, rounded to
/// nearest.
void generateLevelBoxAlphaCovIntoPremulRGBA(ImageRef<RGBA> source, ImageRef<RGBA> destination,
                                            box2i rect) noexcept;

/// The 4 x 4 kernel (1, 3, 3, 1) x (1, 3, 3, 1) over rows 2y - 1 .. 2y + 2 and columns
/// 2x - 1 .. 2x + 2: (weighted sum + 32) >> 6.
void generateLevelCubicRGBA(ImageRef<RGBA> source, ImageRef<RGBA> destination, box2i rect) noexcept;
void generateLevelCubicL16(ImageRef<L16> source, ImageRef<L16> destination, box2i rect) noexcept;

} // namespace varno
