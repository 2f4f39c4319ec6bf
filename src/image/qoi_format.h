#pragma once

#include "image/core/loader.h"

#include <cstdint>
#include <span>

// The published QOI format, version 1.0: 8-bit RGB or RGBA.

namespace ocrin {

inline constexpr std::uint8_t qoiSignature[] = {'q', 'o', 'i', 'f'};

struct qoi_desc {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint8_t channels = 0;   // 3 or 4, as the file has them
    std::uint8_t colorspace = 0; // 0 sRGB with linear alpha, 1 all linear
};

/// The pixels of a QOI file in a new block of the C heap, rows packed, with `channels` samples
/// per pixel (3 or 4), or the file's own count for 0. Null when the file is malformed, too large
/// or the heap is exhausted. A file that ends early repeats its last pixel.
void* qoi_decode(std::span<const std::uint8_t> file, qoi_desc& desc, int channels) noexcept;

/// The format table's entries.
void loadQOI(Image& image, const IOStream& stream, void* handle, int page, int flags, void* user);
bool detectQOI(const IOStream& stream, void* handle);

} // namespace ocrin
