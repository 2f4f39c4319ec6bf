#pragma once

#include "core/vec.h"
#include "image/sqz/sqz_decoder.h"

#include <cstddef>
#include <cstdint>
#include <span>

// Makes SQZ streams of the editor's artwork. The code is embedded, so the first n bytes of a
// stream are themselves a stream of the same picture, coarser: `cutSqz` gives any lossy size.
// Grayscale and YCoCg-R streams are lossless; Oklab and logl1 ones lose a little in the colour
// conversion. Used by the asset tools and the tests only, never shipped.

namespace ocrin {

struct SqzEncodeOptions {
    SQZ_color_mode_t colorMode = SQZ_ycocg_r;
    int levels = 5; // 1..8, and at most floor(log2(min(width, height))) - 2
    SQZ_scan_order_t scanOrder = SQZ_snake;
    bool subsampling = false; // delays the chroma planes by one round
};

/// Encodes `width` x `height` pixels of `channels` bytes (1 for grayscale, 3 as R, G, B for the
/// other modes), rows packed. Empty when the options or the size are outside the format, or when a
/// wavelet coefficient needs more than 14 magnitude bits.
varno::Vec<std::uint8_t> encodeSqz(std::span<const std::uint8_t> pixels, int width, int height,
                                   int channels, const SqzEncodeOptions& options);

/// The first `budget` bytes of `stream`, at most all of it. Decodes from 7 bytes on.
std::span<const std::uint8_t> cutSqz(std::span<const std::uint8_t> stream, std::size_t budget);

} // namespace ocrin
