/*
 * Decides whether a stream begins like one of five formats. Most tests compare a fixed signature
 * through `probeSignature`. The BMP test instead reads two header fields itself through a helper
 * that moves the stream, and its public wrapper puts the position back.
 */
#include "image/format_detectors.h"

#include <algorithm>

namespace ocrin {
namespace {

/// From the end of the "BM" tag to the bitmap information header's size field.
constexpr std::int64_t bmpHeaderSizeOffset = 12;
constexpr std::uint32_t bmpHeaderSizes[] = {12, 40, 52, 56, 108, 124};

bool isBmpFrom(const IOStream& stream, void* handle) {
    std::uint8_t tag[2] = {};
    if (stream.read(tag, 1, 2, handle) != 2 || tag[0] != 'B' || tag[1] != 'M')
        return false;
    std::uint8_t size[4] = {};
    // The tag read has advanced two bytes, so a relative seek of 12 lands on offset 14.
    if (stream.seek(handle, bmpHeaderSizeOffset, 1) != 0 || stream.read(size, 1, 4, handle) != 4)
        return false;
    // Little-endian: the bytes 28 00 00 00 give 40, which is in the list.
    const std::uint32_t headerSize =
        size[0] | size[1] << 8 | size[2] << 16 | std::uint32_t{size[3]} << 24;
    return std::ranges::find(bmpHeaderSizes, headerSize) != std::end(bmpHeaderSizes);
}

} // namespace

bool detectDDS(const IOStream& stream, void* handle) {
    return probeSignature(stream, handle, ddsSignature);
}

bool detectTGA(const IOStream&, void*) {
    return false;
}

bool detectGIF(const IOStream& stream, void* handle) {
    // The second probe relies on the first having restored the position after a mismatch.
    return probeSignature(stream, handle, gif87Signature) ||
           probeSignature(stream, handle, gif89Signature);
}

bool detectBMP(const IOStream& stream, void* handle) {
    const std::int64_t start = stream.tell(handle);
    if (start < 0)
        return false;
    // The answer waits for the seek back: a match whose position cannot be restored counts as no.
    const bool found = isBmpFrom(stream, handle);
    // Whatever was read, the next test starts where this one did.
    return stream.seek(handle, start, 0) == 0 && found;
}

bool detectJXL(const IOStream& stream, void* handle) {
    return probeSignature(stream, handle, jxlSignature);
}

} // namespace ocrin
