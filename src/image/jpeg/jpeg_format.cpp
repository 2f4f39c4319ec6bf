/*
 * Connects the JPEG decoder to the image loader. A load checks the flags, wraps the caller's
 * stream in a read function, decodes into a picture and hands its pixel block to installDecoded; a
 * failure goes to failLoad and returns before anything is installed. Detection compares the
 * stream's start with the two SOI bytes.
 */
#include "image/jpeg/jpeg_format.h"

#include "image/jpeg/decompress.h"

#include <array>

namespace ocrin {

namespace {

constexpr const char* badComponentCount = "Invalid number of component for image";

/// Channels to decode for `flags`: -1 for as many as the file has.
int requestedChannels(int flags) noexcept {
    const bool withoutAlpha = (flags & loadWithoutAlpha) != 0;
    // Grey counts only together with loadWithoutAlpha; without it the flags fall through to the
    // RGB test, and failing that to the file's own count.
    if ((flags & loadAsGrey) != 0 && withoutAlpha)
        return 1;
    if ((flags & loadAsRgb) != 0)
        return withoutAlpha ? 3 : (flags & loadWithAlpha) != 0 ? 4 : -1;
    return -1;
}

} // namespace

void loadJPEG(Image& image, const IOStream& stream, void* handle, int, int flags, void*) {
    if (!areValidLoadFlags(flags)) {
        failLoad(image, failure::flags);
        return;
    }

    const auto read = [&stream, handle](std::uint8_t* buffer, int maxBytes,
                                        bool& endOfStream) noexcept {
        const std::uint64_t count =
            stream.read(buffer, 1, static_cast<std::uint64_t>(maxBytes), handle);
        // Asked after the read, so that the end is reported together with the last bytes.
        endOfStream = stream.eof(handle) != 0;
        return static_cast<int>(count);
    };
    jpeg::Picture picture;
    if (!jpeg::decompress(read, requestedChannels(flags), picture)) {
        failLoad(image, failure::decoding);
        return;
    }
    if (picture.components != 1 && picture.components != 3 && picture.components != 4) {
        failLoad(image, badComponentCount);
        return;
    }

    DecodedImage decoded;
    // The picture gives up its block here; from now on only `decoded` holds it.
    decoded.block = picture.pixels.release();
    decoded.data = static_cast<std::uint8_t*>(decoded.block);
    decoded.type = picture.channels == 1   ? PixelType::greyU8
                   : picture.channels == 3 ? PixelType::rgbU8
                                           : PixelType::rgbaU8;
    decoded.width = picture.width;
    decoded.height = picture.height;
    // Rows are packed without padding: 3 channels by 100 pixels give 300 bytes.
    decoded.pitch = picture.channels * picture.width;
    decoded.aspectRatio = picture.aspectRatio;
    decoded.verticalDpi = picture.verticalDpi;
    installDecoded(image, decoded, flags);
}

bool detectJPEG(const IOStream& stream, void* handle) {
    static constexpr std::array<std::uint8_t, 2> startOfImage = {0xFF, 0xD8};
    return probeSignature(stream, handle, startOfImage);
}

} // namespace ocrin
