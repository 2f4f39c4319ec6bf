/*
 * Turns the bytes of a QOI file into a block of packed 8-bit samples and hooks that decoder into
 * the image loader. Loading goes from `loadQOI` through `loadWholeStream` to `decodeFile`, which
 * checks the side limit, picks the output channels and calls `qoi_decode`. Both of these parse the
 * header with `readHeader`, so `qoi_decode` can also be called by itself. The decoder makes one
 * pass over the output pixels, carrying the current pixel, a 64-entry table of earlier colours and
 * a run counter; no state outlives a call.
 */
#include "image/qoi_format.h"

#include <cstdlib>
#include <cstring>

namespace ocrin {
namespace {

constexpr std::size_t headerBytes = 14;
constexpr std::size_t endMarkerBytes = 8;
/// Files claiming more pixels than this are refused before anything is allocated.
constexpr std::uint32_t maxPixels = 400'000'000;

// The 8-bit tags share their top two bits with `opRun`, so the decoder must test them first;
// otherwise 0xFE would be read as a run.
constexpr std::uint8_t opIndex = 0x00; // 2-bit tags
constexpr std::uint8_t opDiff = 0x40;
constexpr std::uint8_t opLuma = 0x80;
constexpr std::uint8_t opRun = 0xC0;
constexpr std::uint8_t opRgb = 0xFE; // 8-bit tags
constexpr std::uint8_t opRgba = 0xFF;
constexpr std::uint8_t tagMask = 0xC0;

struct Rgba {
    std::uint8_t r, g, b, a;
};

// The table slot of a colour, 0 to 63. Opaque black gives 255 * 11 = 2805, and 2805 % 64 = 53.
int hashOf(Rgba p) noexcept {
    return (p.r * 3 + p.g * 5 + p.b * 7 + p.a * 11) % 64;
}

std::uint32_t bigEndian32(const std::uint8_t* bytes) noexcept {
    return std::uint32_t{bytes[0]} << 24 | bytes[1] << 16 | bytes[2] << 8 | bytes[3];
}

/// Adds a signed difference to a sample, wrapping as the format asks.
std::uint8_t plus(std::uint8_t sample, int difference) noexcept {
    return static_cast<std::uint8_t>(sample + difference);
}

/// Requested channels from the load flags: only an RGB request with or without alpha decides.
int channelsFor(int flags) noexcept {
    if (flags & loadAsRgb) {
        if (flags & loadWithAlpha)
            return 4;
        if (flags & loadWithoutAlpha)
            return 3;
    }
    return 0;
}

/// The header's fields; false for a file that is not one the decoder takes.
bool readHeader(std::span<const std::uint8_t> file, qoi_desc& desc) noexcept {
    // At least 22 bytes, which keeps the fixed offsets below in bounds and the decoder's
    // `file.size() - endMarkerBytes` from wrapping.
    if (file.size() < headerBytes + endMarkerBytes)
        return false;
    desc.width = bigEndian32(&file[4]);
    desc.height = bigEndian32(&file[8]);
    desc.channels = file[12];
    desc.colorspace = file[13];
    // The zero tests come before the division by the width. Dividing instead of multiplying cannot
    // overflow: a width of 20,000 allows heights up to 19,999.
    return std::memcmp(file.data(), qoiSignature, 4) == 0 && desc.width != 0 && desc.height != 0 &&
           desc.channels >= 3 && desc.channels <= 4 && desc.colorspace <= 1 &&
           desc.height < maxPixels / desc.width;
}

const char* decodeFile(std::span<const std::uint8_t> file, int flags, DecodedImage& decoded) {
    qoi_desc desc;
    // A picture that the image could not take is refused before its pixels are made.
    if (readHeader(file, desc) && (desc.width > maxImageSide || desc.height > maxImageSide))
        return failure::sizeLimit;
    // A bad header also gets here, and comes back as null because `qoi_decode` reads the header
    // again.
    void* pixels = qoi_decode(file, desc, channelsFor(flags));
    if (!pixels)
        return failure::decoding;
    const int channels = channelsFor(flags) ? channelsFor(flags) : desc.channels;
    decoded.block = pixels;
    decoded.type = channels == 3 ? PixelType::rgbU8 : PixelType::rgbaU8;
    decoded.width = desc.width;
    decoded.height = desc.height;
    decoded.pitch = static_cast<std::int32_t>(std::int64_t{desc.width} * channels);
    return nullptr;
}

} // namespace

void* qoi_decode(std::span<const std::uint8_t> file, qoi_desc& desc, int channels) noexcept {
    if ((channels != 0 && channels != 3 && channels != 4) || !readHeader(file, desc))
        return nullptr;
    const std::uint8_t* bytes = file.data();
    if (channels == 0)
        channels = desc.channels;

    // `readHeader` keeps the pixel count below 400 million, so this stays under 1.6 billion bytes.
    const std::size_t pixelBytes = std::size_t{desc.width} * desc.height * channels;
    auto* pixels = static_cast<std::uint8_t*>(std::malloc(pixelBytes));
    if (!pixels)
        return nullptr;

    // A slot not yet written yields transparent black, unlike the opaque black that decoding
    // starts from.
    Rgba index[64] = {};
    Rgba px = {0, 0, 0, 255};
    int run = 0;
    // A chunk is at most 5 bytes, so one that starts before the end marker ends inside the file.
    const std::size_t chunksEnd = file.size() - endMarkerBytes;
    std::size_t p = headerBytes;
    for (std::size_t at = 0; at < pixelBytes; at += channels) {
        if (run > 0) {
            --run;
        } else if (p < chunksEnd) {
            const std::uint8_t b1 = bytes[p++];
            if (b1 == opRgb) {
                px.r = bytes[p++];
                px.g = bytes[p++];
                px.b = bytes[p++];
            } else if (b1 == opRgba) {
                px.r = bytes[p++];
                px.g = bytes[p++];
                px.b = bytes[p++];
                px.a = bytes[p++];
            } else if ((b1 & tagMask) == opIndex) {
                // The tag bits are zero, so the byte itself is the slot number.
                px = index[b1];
            } else if ((b1 & tagMask) == opDiff) {
                // Each 2-bit field is stored with 2 added, for differences of -2 to 1: 0x6B leaves
                // red and green alone and adds 1 to blue.
                px.r = plus(px.r, ((b1 >> 4) & 0x03) - 2);
                px.g = plus(px.g, ((b1 >> 2) & 0x03) - 2);
                px.b = plus(px.b, (b1 & 0x03) - 2);
            } else if ((b1 & tagMask) == opLuma) {
                const std::uint8_t b2 = bytes[p++];
                // Red and blue are coded relative to green's change. Bytes 0xA5 0x7A give green 37
                // - 32 = 5, red 5 - 8 + 7 = 4 and blue 5 - 8 + 10 = 7.
                const int greenDifference = (b1 & 0x3F) - 32;
                px.r = plus(px.r, greenDifference - 8 + ((b2 >> 4) & 0x0F));
                px.g = plus(px.g, greenDifference);
                px.b = plus(px.b, greenDifference - 8 + (b2 & 0x0F));
            } else if ((b1 & tagMask) == opRun) {
                // This pass stores the first pixel of the run itself, so 0xC5 makes six pixels in
                // total.
                run = b1 & 0x3F;
            }
            // Runs store their pixel too, which matters when a file opens with one: opaque black
            // then enters the table.
            index[hashOf(px)] = px;
        }
        pixels[at] = px.r;
        pixels[at + 1] = px.g;
        pixels[at + 2] = px.b;
        // Alpha is tracked even for 3-channel output, since the table slots depend on it.
        if (channels == 4)
            pixels[at + 3] = px.a;
    }
    return pixels;
}

// The page number and the user pointer are ignored.
void loadQOI(Image& image, const IOStream& stream, void* handle, int, int flags, void*) {
    loadWholeStream(image, stream, handle, flags,
                    [](std::span<const std::uint8_t> file, int asked, DecodedImage& decoded) {
                        return decodeFile(file, asked, decoded);
                    });
}

bool detectQOI(const IOStream& stream, void* handle) {
    return probeSignature(stream, handle, qoiSignature);
}

} // namespace ocrin
