#pragma once

#include "image/core/image.h"

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <span>

// The decoders of QOIX, the library's own lossless format. A file is a 25-byte header followed by
// a code stream, optionally packed into one LZ4 block; the code stream is read by one of three
// codecs, chosen by the sample depth and the number of channels:
//
//     8-bit, 3 or 4 channels   `qoix_decode`       byte codes, median-edge prediction, a FIFO index
//     8-bit, 1 or 2 channels   `qoiplane_decode`   nibble codes, left-and-up average prediction
//     10-bit, 1 to 4 channels  `qoi10b_decode`     bit codes in 2-bit units, delivered as 16 bits
//
// No function here keeps state between calls, so any thread may call them. None reads outside
// the bytes it is given: a stream that ends early repeats the last pixel over the rest of the
// image.

namespace ocrin::qoix {

/// The header's layout. Multi-byte fields are big-endian; floats are IEEE words.
namespace header {
inline constexpr std::size_t magic = 0; // "qoix"
inline constexpr std::size_t width = 4;
inline constexpr std::size_t height = 8;
inline constexpr std::size_t version = 12;
inline constexpr std::size_t channels = 13;
inline constexpr std::size_t bitdepth = 14;
inline constexpr std::size_t colorspace = 15; // 0 or 1: straight alpha, 2: premultiplied
inline constexpr std::size_t compression = 16;
inline constexpr std::size_t aspectRatio = 17; // -1 when the file gives none
inline constexpr std::size_t verticalDpi = 21; // -1 when the file gives none
inline constexpr std::size_t size = 25;
/// With LZ4 compression: the unpacked code stream's size, then the block.
inline constexpr std::size_t rawSize = 25;
inline constexpr std::size_t lz4Block = 29;
} // namespace header

inline constexpr std::uint8_t magicBytes[4] = {'q', 'o', 'i', 'x'};

enum class Compression : std::uint8_t { none = 0, lz4 = 1 };
inline constexpr std::uint8_t premultipliedColorspace = 2;

/// Width times height stays below this in every file.
inline constexpr std::uint32_t maxPixelCount = 400'000'000;

/// The header as a codec reports it.
struct qoi_desc {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::int32_t pitch = 0; // bytes per output row
    std::uint8_t channels = 0;
    std::uint8_t bitdepth = 0;
    std::uint8_t colorspace = 0;
    std::uint8_t compression = 0;
    float aspectRatio = -1;
    float verticalDpi = -1;
};

struct CHeapRelease {
    void operator()(std::uint8_t* block) const noexcept { std::free(block); }
};

/// Decoded pixels on the C heap: `height` rows of `pitch` bytes from the start, perhaps followed
/// by the codec's working space.
using PixelBlock = std::unique_ptr<std::uint8_t[], CHeapRelease>;

/// Decodes a whole file: undoes the LZ4 layer when there is one and runs the codec. `type` is the
/// pixel type of the result, or `none` when the file was refused before one could be chosen.
/// Null for a refused file, invalid `flags` or a failed allocation.
PixelBlock qoix_lz4_decode(std::span<const std::uint8_t> file, qoi_desc& desc, int flags,
                           PixelType& type);

// The codecs take the header and the uncompressed code stream after it. `channels` is the number
// of output channels, or 0 for the file's own; on success `desc` holds the header and the pitch.

/// 8-bit colour: `channels` 0, 3 or 4.
PixelBlock qoix_decode(std::span<const std::uint8_t> stream, qoi_desc& desc, int channels);
/// 8-bit grey, with or without alpha: `channels` 0, 1 or 2.
PixelBlock qoiplane_decode(std::span<const std::uint8_t> stream, qoi_desc& desc, int channels);
/// 10-bit, 1 to 4 channels, as 16-bit samples: `channels` 0 to 4.
PixelBlock qoi10b_decode(std::span<const std::uint8_t> stream, qoi_desc& desc, int channels);

} // namespace ocrin::qoix
