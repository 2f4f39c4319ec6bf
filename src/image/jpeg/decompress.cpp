/*
 * Decodes one JPEG stream into a malloc'd pixel buffer with no padding between rows. The header
 * must be read before the size is known, and the decoder prepared before it yields lines. Each
 * line is converted to the wanted channel count before the next is requested, because the
 * decoder's line is valid only until then.
 */
#include "image/jpeg/decompress.h"

#include "image/jpeg/decoder.h"

#include <cstring>

namespace ocrin::jpeg {

namespace {

/// Luma weights of R, G and B in 1/65536; they sum to 65536.
constexpr std::uint32_t redWeight = 19595, greenWeight = 38470, blueWeight = 7471;

/// One decoder line (grey, or R, G, B, 255) as `channels` bytes per pixel.
void storeLine(const std::uint8_t* line, int width, bool colour, int channels,
               std::uint8_t* out) noexcept {
    if (!colour) {
        if (channels == 1) {
            std::memcpy(out, line, width);
            return;
        }
        for (int x = 0; x < width; ++x, out += channels) {
            out[0] = out[1] = out[2] = line[x];
            if (channels == 4)
                out[3] = 255;
        }
        return;
    }
    switch (channels) {
    case 1:
        // The weights sum to 65536, so white gives (65536 * 255 + 32768) >> 16 = 255 and no clamp
        // is needed; pure red gives 76.
        for (int x = 0; x < width; ++x, line += 4)
            out[x] = static_cast<std::uint8_t>(
                (redWeight * line[0] + greenWeight * line[1] + blueWeight * line[2] + 32768) >> 16);
        break;
    case 3:
        for (int x = 0; x < width; ++x, line += 4, out += 3)
            std::memcpy(out, line, 3);
        break;
    default:
        // The decoder's fourth byte is already 255, so the line is copied whole.
        std::memcpy(out, line, static_cast<std::size_t>(width) * 4);
        break;
    }
}

} // namespace

bool decompress(ReadFunction read, int requestedChannels, Picture& picture) noexcept {
    picture = Picture{};
    if (requestedChannels != -1 && requestedChannels != 1 && requestedChannels != 3 &&
        requestedChannels != 4)
        return false;

    Decoder decoder;
    if (!decoder.readHeader(read))
        return false;
    // Set before the set-up, so these three stay filled in even when a later step returns false.
    picture.width = decoder.width();
    picture.height = decoder.height();
    picture.components = decoder.componentCount();
    if (!decoder.prepare())
        return false;

    const int channels = requestedChannels == -1 ? decoder.componentCount() : requestedChannels;
    const std::size_t rowBytes = static_cast<std::size_t>(channels) * picture.width;
    picture.pixels.reset(static_cast<std::uint8_t*>(std::malloc(rowBytes * picture.height)));
    if (!picture.pixels)
        return false;

    const bool colour = decoder.componentCount() == 3;
    for (int y = 0; y < picture.height; ++y) {
        const std::uint8_t* line = nullptr;
        int length = 0;
        // Running out of lines early (1) counts as failure just like -1, and the rows already
        // converted are dropped.
        if (decoder.decode(line, length) != 0) {
            picture.pixels.reset();
            return false;
        }
        storeLine(line, picture.width, colour, channels, picture.pixels.get() + y * rowBytes);
    }
    picture.channels = channels;
    picture.aspectRatio = decoder.aspectRatio();
    picture.verticalDpi = decoder.verticalDpi();
    return true;
}

} // namespace ocrin::jpeg
