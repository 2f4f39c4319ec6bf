/*
 * Turns a whole QOIX file held in memory into a block of pixels. The fixed header settles the
 * pixel type first; an LZ4-packed code stream is then unpacked into a temporary buffer behind a
 * copy of that header, and one of three decoders runs on the result. The decoders thus see the
 * same layout whether or not the file was packed.
 */
#include "image/qoix/qoix_header.h"

#include <lz4.h>

#include <cstdint>
#include <cstring>
#include <limits>

namespace ocrin::qoix {
namespace {

/// No LZ4 block unpacks to more than about 255 times its own length, so a larger claim is a lie
/// that would only make us allocate for nothing.
constexpr std::uint64_t maxLz4Ratio = 255;
// With this bit clear a raw size is at most 2^31 - 1, which fits the int that LZ4 takes.
constexpr std::uint32_t rawSizeTopBit = 0x8000'0000;

// Premultiplication matters only with an alpha channel, so 1 and 3 channels ignore `colorspace`;
// `default` means 4, as the caller admits only 1 to 4.
PixelType pixelTypeOf(int bitdepth, int channels, int colorspace) noexcept {
    const bool premultiplied = colorspace == premultipliedColorspace;
    const bool wide = bitdepth == 10;
    switch (channels) {
    case 1:
        return wide ? PixelType::greyU16 : PixelType::greyU8;
    case 2:
        if (premultiplied)
            return wide ? PixelType::greyAlphaPremulU16 : PixelType::greyAlphaPremulU8;
        return wide ? PixelType::greyAlphaU16 : PixelType::greyAlphaU8;
    case 3:
        return wide ? PixelType::rgbU16 : PixelType::rgbU8;
    default:
        if (premultiplied)
            return wide ? PixelType::rgbaPremulU16 : PixelType::rgbaPremulU8;
        return wide ? PixelType::rgbaU16 : PixelType::rgbaU8;
    }
}

/// The header followed by the unpacked code stream, marked uncompressed; null when the block is
/// refused or does not unpack to exactly the size it claims.
PixelBlock unpackLz4(std::span<const std::uint8_t> file, std::size_t& length) noexcept {
    if (file.size() < header::lz4Block)
        return nullptr;
    const std::uint32_t rawSize = loadBigEndian32(file.data() + header::rawSize);
    const std::uint64_t blockSize = file.size() - header::lz4Block;
    // A 10-byte block, for example, may claim at most 2550 bytes.
    if ((rawSize & rawSizeTopBit) != 0 || rawSize > maxLz4Ratio * blockSize ||
        blockSize > static_cast<std::uint64_t>(std::numeric_limits<int>::max()))
        return nullptr;

    length = header::size + rawSize;
    PixelBlock unpacked(static_cast<std::uint8_t*>(std::malloc(length)));
    if (!unpacked)
        return nullptr;
    std::memcpy(unpacked.get(), file.data(), header::size);
    // Needed because acceptHeader refuses a stream that is not marked uncompressed.
    unpacked[header::compression] = static_cast<std::uint8_t>(Compression::none);
    const int produced =
        LZ4_decompress_safe(reinterpret_cast<const char*>(file.data() + header::lz4Block),
                            reinterpret_cast<char*>(unpacked.get() + header::size),
                            static_cast<int>(blockSize), static_cast<int>(rawSize));
    // A shorter result would leave the end of the malloc'd buffer unwritten.
    if (produced < 0 || static_cast<std::uint32_t>(produced) != rawSize)
        return nullptr;
    return unpacked;
}

} // namespace

PixelBlock qoix_lz4_decode(std::span<const std::uint8_t> file, qoi_desc& desc, int flags,
                           PixelType& type) {
    type = PixelType::none;
    if (file.size() < header::size || !areValidLoadFlags(flags))
        return nullptr;
    const int channels = file[header::channels];
    const int bitdepth = file[header::bitdepth];
    if ((bitdepth != 8 && bitdepth != 10) || channels < 1 || channels > 4)
        return nullptr;
    const PixelType chosen = pixelTypeOf(bitdepth, channels, file[header::colorspace]);

    // Owns the bytes that `stream` may view, so it must outlive the decoder call.
    PixelBlock unpacked;
    std::span<const std::uint8_t> stream = file;
    if (file[header::compression] != static_cast<std::uint8_t>(Compression::none)) {
        std::size_t length = 0;
        if (file[header::compression] == static_cast<std::uint8_t>(Compression::lz4))
            unpacked = unpackLz4(file, length);
        // Also catches a compression value that is neither none nor LZ4, for which nothing was
        // unpacked.
        if (!unpacked)
            return nullptr;
        stream = {unpacked.get(), length};
    }

    // Stays set even if the decoder then returns null, so callers must test the block.
    type = chosen;
    if (bitdepth == 10)
        return qoi10b_decode(stream, desc, channels);
    if (channels <= 2)
        return qoiplane_decode(stream, desc, channels);
    return qoix_decode(stream, desc, channels);
}

} // namespace ocrin::qoix
