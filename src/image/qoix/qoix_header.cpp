/*
 * Gives a decoder its two first steps: acceptHeader parses and checks the header against that
 * codec's limits, then allocateRows sizes the output from the same `desc`. The order matters,
 * because the size arithmetic relies on the pixel limit that the first step enforces.
 */
#include "image/qoix/qoix_header.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace ocrin::qoix {

int acceptHeader(std::span<const std::uint8_t> stream, const HeaderLimits& limits,
                 int requestedChannels, qoi_desc& desc) noexcept {
    if (stream.size() < limits.minLength || stream.size() < header::size)
        return 0;
    const std::uint8_t* bytes = stream.data();
    // `desc` is filled before anything is checked, so after a refusal it holds the rejected
    // values.
    desc.width = loadBigEndian32(bytes + header::width);
    desc.height = loadBigEndian32(bytes + header::height);
    desc.channels = bytes[header::channels];
    desc.bitdepth = bytes[header::bitdepth];
    desc.colorspace = bytes[header::colorspace];
    desc.compression = bytes[header::compression];
    desc.aspectRatio = std::bit_cast<float>(loadBigEndian32(bytes + header::aspectRatio));
    desc.verticalDpi = std::bit_cast<float>(loadBigEndian32(bytes + header::verticalDpi));

    // The test for a zero width must stay ahead of the division. As the quotient is rounded down,
    // a height below it keeps width x height below maxPixelCount.
    const bool accepted =
        std::equal(std::begin(magicBytes), std::end(magicBytes), bytes + header::magic) &&
        desc.width != 0 && desc.height != 0 && bytes[header::version] <= 1 &&
        desc.channels >= limits.minChannels && desc.channels <= limits.maxChannels &&
        desc.bitdepth == limits.bitdepth && desc.colorspace <= limits.maxColorspace &&
        desc.compression == static_cast<std::uint8_t>(Compression::none) &&
        desc.height < maxPixelCount / desc.width;
    if (!accepted || requestedChannels < 0 || requestedChannels > limits.maxRequestedChannels)
        return 0;
    return requestedChannels == 0 ? desc.channels : requestedChannels;
}

PixelBlock allocateRows(qoi_desc& desc, int channels, int sampleBytes,
                        std::uint64_t extraBytes) noexcept {
    // The header's limit keeps width x height below 2^29, so none of these products overflows 64
    // bits; the pitch, though, may not fit the 32 bits that an image keeps it in.
    const std::uint64_t pitch = std::uint64_t{desc.width} * channels * sampleBytes;
    const std::uint64_t bytes = pitch * desc.height + extraBytes;
    // A row of 2^28 pixels with 4 channels of 2 bytes comes to 2^31 and is refused.
    if (pitch > std::numeric_limits<std::int32_t>::max() ||
        bytes > std::numeric_limits<std::ptrdiff_t>::max())
        return nullptr;
    desc.pitch = static_cast<std::int32_t>(pitch);
    // The memory is not zeroed, so the decoder has to write every sample.
    return PixelBlock(static_cast<std::uint8_t*>(std::malloc(static_cast<std::size_t>(bytes))));
}

} // namespace ocrin::qoix
