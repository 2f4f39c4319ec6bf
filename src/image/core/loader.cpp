/*
 * Carries an encoded picture from a stream into an `Image`. The stream is measured and read whole,
 * a codec's callback decodes the bytes, and the resulting block is handed to the image and
 * converted as the load flags ask. Callers learn the outcome from `image.error`; a failure before
 * the conversion also drops whatever pixels the image held.
 */
#include "image/core/loader.h"

#include <cstdlib>

namespace ocrin {
namespace {

/// The bytes of a stream from its start, or the reason there are none. The position is left at
/// the start.
struct StreamSize {
    std::int64_t bytes = -1;
    const char* failure = nullptr;
};

// Seeks to the end, takes the position as the size, and seeks back so that the following read
// begins at byte 0. A stream that cannot seek therefore fails to load.
StreamSize measure(const IOStream& stream, void* handle) noexcept {
    if (stream.seek(handle, 0, 2) != 0)
        return {.failure = failure::io};
    const std::int64_t end = stream.tell(handle);
    if (end < 0 || stream.seek(handle, 0, 0) != 0)
        return {.failure = failure::io};
    return {.bytes = end};
}

} // namespace

void failLoad(Image& image, const char* message) noexcept {
    // Comes first because it resets the pixels and type but not `error`.
    image.releasePixels();
    image.error = message;
}

void loadWholeStream(Image& image, const IOStream& stream, void* handle, int flags,
                     DecodeFunction decode) {
    const StreamSize size = measure(stream, handle);
    if (size.failure)
        return failLoad(image, size.failure);
    const auto length = static_cast<std::uint64_t>(size.bytes);
    // One byte more than needed, so that an empty stream does not look like a failed allocation.
    auto* file = static_cast<std::uint8_t*>(std::malloc(length + 1));
    if (!file)
        return failLoad(image, failure::allocation);

    const char* message = nullptr;
    DecodedImage decoded;
    // Flags are checked before any reading or decoding. Items are one byte long, so a read that
    // yields 900 of 1000 bytes counts as an I/O failure.
    if (!areValidLoadFlags(flags))
        message = failure::flags;
    else if (stream.read(file, 1, length, handle) != length)
        message = failure::io;
    else
        message = decode({file, length}, flags, decoded);
    // Freed before the pixels are installed, so a codec must not return a block or `data` that
    // points into the file's bytes.
    std::free(file);

    if (message)
        return failLoad(image, message);
    installDecoded(image, decoded, flags);
}

// Takes over `decoded.block` on every path; the caller must not free it afterwards.
void installDecoded(Image& image, const DecodedImage& decoded, int flags) {
    // Tested on the 64-bit values, before narrowing: a width of 4,294,967,297 would otherwise turn
    // into 1. Zero is accepted.
    const auto withinLimits = [](std::int64_t side) { return side >= 0 && side <= maxImageSide; };
    if (!withinLimits(decoded.width) || !withinLimits(decoded.height)) {
        std::free(decoded.block);
        return failLoad(image, failure::sizeLimit);
    }

    image.releasePixels();
    image.ownedBlock = decoded.block;
    image.data = decoded.data ? decoded.data : static_cast<std::uint8_t*>(decoded.block);
    image.type = decoded.type;
    image.width = static_cast<std::int32_t>(decoded.width);
    image.height = static_cast<std::int32_t>(decoded.height);
    image.pitch = decoded.pitch;
    // Promises nothing about the codec's layout, so a requested border makes `convertTo` allocate
    // new storage.
    image.layoutConstraints = 0;
    image.layers = 1;
    image.layerStride = 0;
    image.aspectRatio = decoded.aspectRatio;
    image.verticalDpi = decoded.verticalDpi;
    image.error = nullptr;
    // The result can be ignored here, as `convertTo` sets `error` itself whether it succeeds or
    // fails.
    image.convertTo(applyLoadFlags(decoded.type, flags), layoutOf(flags));
}

} // namespace ocrin
