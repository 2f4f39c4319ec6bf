#pragma once

#include "image/core/loader.h"

#include <cstdint>

// PNG files, read and written through an `IOStream`: 1 to 4 channels of 8 or 16 bits.

namespace ocrin {

inline constexpr std::uint8_t pngSignature[] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};

/// Encoder options of `savePNG`: the low four bits n choose deflate level n - 1, or 5 for 0.
inline constexpr int pngCompressionMask = 0xF;
/// Stores every row unfiltered instead of choosing the filter row by row.
inline constexpr int pngNoFilter = 0x10;

/// The format table's entries. `loadPNG` takes the pixel aspect ratio and the vertical resolution
/// from the file's pHYs chunk. `savePNG` writes page 0 of an 8- or 16-bit grey, grey and alpha,
/// RGB or RGBA image with straight alpha; it answers false for anything else.
void loadPNG(Image& image, const IOStream& stream, void* handle, int page, int flags, void* user);
bool savePNG(const Image& image, const IOStream& stream, void* handle, int page, int flags,
             void* user);
bool detectPNG(const IOStream& stream, void* handle);

} // namespace ocrin
