/*
 * Builds a complete QOIX file in memory: a fixed header, then the code stream of one of three
 * codecs, either as it is or as an LZ4 block. Both public functions follow the same path: check
 * the picture, write the header, let the codec append to the same vector, then finish it. The
 * header starts out marked as uncompressed, and the packing step changes that mark in its own
 * copy. An empty result means a refused picture or a failed compression.
 */
#include "assets/qoix/qoix_encoder.h"

#include "assets/qoix/qoix_stream_encoders.h"

#include <lz4.h>

#include <algorithm>
#include <bit>

namespace assets {
namespace {

constexpr std::uint64_t maxPixelCount = 400'000'000;
constexpr std::uint8_t fileVersion = 1;
constexpr int premultiplied = 2;
constexpr std::uint16_t maxTenBitSample = 1023;
// Four bytes of signature, eight of size, five single-byte fields and eight for the two floats.
// This and the offset below must follow any change in headerOf(), since packLz4() cuts and patches
// by them.
constexpr std::size_t headerSize = 25;
constexpr std::size_t compressionOffset = 16;

void appendBigEndian(std::vector<std::uint8_t>& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<std::uint8_t>(value >> shift));
}

bool fitsFormat(std::size_t sampleCount, const QoixPicture& picture, int bitdepth) {
    if (picture.width <= 0 || picture.height <= 0 || picture.channels < 1 || picture.channels > 4 ||
        picture.colorspace < 0 || picture.colorspace > premultiplied)
        return false;
    // The 8-bit grey codec knows no premultiplied alpha.
    if (bitdepth == 8 && picture.channels <= 2 && picture.colorspace == premultiplied)
        return false;
    // The decoder's own test, which integer division makes a little stricter than the product's.
    const auto width = static_cast<std::uint64_t>(picture.width);
    const auto height = static_cast<std::uint64_t>(picture.height);
    // The width is known to be positive here, so the division is defined. At a width of 20000 the
    // quotient is 20000, so 19999 rows pass and 20000 do not.
    return height < maxPixelCount / width &&
           sampleCount == width * height * static_cast<std::uint64_t>(picture.channels);
}

std::vector<std::uint8_t> headerOf(const QoixPicture& picture, int bitdepth) {
    std::vector<std::uint8_t> out = {'q', 'o', 'i', 'x'};
    appendBigEndian(out, static_cast<std::uint32_t>(picture.width));
    appendBigEndian(out, static_cast<std::uint32_t>(picture.height));
    out.push_back(fileVersion);
    out.push_back(static_cast<std::uint8_t>(picture.channels));
    out.push_back(static_cast<std::uint8_t>(bitdepth));
    out.push_back(static_cast<std::uint8_t>(picture.colorspace));
    out.push_back(static_cast<std::uint8_t>(QoixCompression::none));
    // The floats are stored as their bit patterns, so -1 becomes 0xBF800000.
    appendBigEndian(out, std::bit_cast<std::uint32_t>(picture.aspectRatio));
    appendBigEndian(out, std::bit_cast<std::uint32_t>(picture.verticalDpi));
    return out;
}

/// Packs the code stream after the header into one LZ4 block, preceded by its unpacked size.
std::optional<std::vector<std::uint8_t>> packLz4(const std::vector<std::uint8_t>& raw) {
    // `raw` must already hold the header, or this subtraction would wrap around.
    const std::size_t rawSize = raw.size() - headerSize;
    // Tested before the size is narrowed to the int that LZ4 takes.
    if (rawSize > static_cast<std::size_t>(LZ4_MAX_INPUT_SIZE))
        return std::nullopt;
    const int bound = LZ4_compressBound(static_cast<int>(rawSize));
    std::vector<std::uint8_t> packed(raw.begin(), raw.begin() + headerSize);
    packed[compressionOffset] = static_cast<std::uint8_t>(QoixCompression::lz4);
    appendBigEndian(packed, static_cast<std::uint32_t>(rawSize));
    const std::size_t blockStart = packed.size();
    // Room for the worst case, as data that does not compress makes a block larger than its input.
    // The surplus is cut off once the real size is known.
    packed.resize(blockStart + static_cast<std::size_t>(bound));
    const int blockSize = LZ4_compress_default(
        reinterpret_cast<const char*>(raw.data() + headerSize),
        reinterpret_cast<char*>(packed.data() + blockStart), static_cast<int>(rawSize), bound);
    if (blockSize <= 0)
        return std::nullopt;
    packed.resize(blockStart + static_cast<std::size_t>(blockSize));
    return packed;
}

std::optional<std::vector<std::uint8_t>> finish(std::vector<std::uint8_t> raw,
                                                QoixCompression compression) {
    if (compression == QoixCompression::lz4)
        return packLz4(raw);
    return raw;
}

} // namespace

std::optional<std::vector<std::uint8_t>> encodeQoix(std::span<const std::uint8_t> samples,
                                                    const QoixPicture& picture,
                                                    QoixCompression compression) {
    if (!fitsFormat(samples.size(), picture, 8))
        return std::nullopt;
    std::vector<std::uint8_t> out = headerOf(picture, 8);
    // The choice rests on the same channel count that the header records, so the two agree on the
    // codec.
    if (picture.channels >= 3)
        encodeColourStream(samples, picture.width, picture.height, picture.channels, out);
    else
        encodeGreyStream(samples, picture.width, picture.height, picture.channels, out);
    return finish(std::move(out), compression);
}

std::optional<std::vector<std::uint8_t>> encodeQoix(std::span<const std::uint16_t> samples,
                                                    const QoixPicture& picture,
                                                    QoixCompression compression) {
    // The size check comes first, so the samples are scanned only for a picture that fits the
    // format.
    if (!fitsFormat(samples.size(), picture, 10) ||
        std::ranges::any_of(samples, [](std::uint16_t s) { return s > maxTenBitSample; }))
        return std::nullopt;
    std::vector<std::uint8_t> out = headerOf(picture, 10);
    encodeTenBitStream(samples, picture.width, picture.height, picture.channels, out);
    return finish(std::move(out), compression);
}

} // namespace assets
