/*
 * Loads, saves and recognises PNG images through a caller's stream functions, with stb_image
 * decoding the pixels and the PNG writer encoding them. A load passes over the stream three times:
 * a probe for 16-bit samples, the decode itself, and a walk over the chunks for the pixel density.
 * Each pass leaves the position somewhere else, so an absolute seek comes before the second and
 * the third. A save builds the complete file in memory and hands it to the stream in one write.
 */
#include "image/png_format.h"

#include "image/png_writer.h"

#include <stb_image.h>

#include <cstring>

namespace ocrin {
namespace {

constexpr float inchesPerMetre = 39.37008f;
constexpr int defaultCompressionLevel = 5;

/// What the decoder reads through: a stream and its handle.
struct StreamUser {
    // Held by reference, so this object must not outlive the stream; `loadPNG` keeps it on its
    // stack for the decoder calls.
    const IOStream& stream;
    void* handle;
};

// A negative size would become a huge count in the unsigned conversion, hence the early 0.
int stb_read(void* user, char* data, int size) {
    const auto& s = *static_cast<StreamUser*>(user);
    return size <= 0 ? 0 : static_cast<int>(s.stream.read(data, 1, std::uint64_t(size), s.handle));
}

// Origin 1 seeks from the current position, so a negative n steps back, which stb_image's skip
// contract allows.
void stb_skip(void* user, int n) {
    const auto& s = *static_cast<StreamUser*>(user);
    s.stream.seek(s.handle, n, 1);
}

int stb_eof(void* user) {
    const auto& s = *static_cast<StreamUser*>(user);
    return s.stream.eof(s.handle);
}

constexpr stbi_io_callbacks callbacks = {stb_read, stb_skip, stb_eof};

/// From the pHYs chunk; every field -1 when the file gives none or gives nonsense.
struct Density {
    float aspectRatio = -1;
    float verticalDpi = -1;
};

std::uint32_t bigEndian32(const std::uint8_t* bytes) noexcept {
    return std::uint32_t{bytes[0]} << 24 | bytes[1] << 16 | bytes[2] << 8 | bytes[3];
}

Density densityOf(std::uint32_t x, std::uint32_t y, std::uint8_t unit) noexcept {
    constexpr std::uint8_t perMetre = 1;
    Density density;
    // A count of 0 would give an infinite or undefined ratio or a resolution of nothing.
    if (x != 0 && y != 0)
        density.aspectRatio = static_cast<float>(x) / static_cast<float>(y);
    // The ratio holds in any unit, but a resolution needs a known one: 2835 per metre gives 2835 /
    // 39.37008, about 72 dpi, while any other unit leaves -1.
    if (unit == perMetre && y != 0)
        density.verticalDpi = static_cast<float>(y) / inchesPerMetre;
    return density;
}

/// Walks the chunks from the start of the stream up to IEND. Every read is bounded by the
/// stream, and every step moves forward by at least a chunk's header.
Density readDensity(const IOStream& stream, void* handle) {
    constexpr std::uint32_t physBytes = 9;
    constexpr std::uint32_t crcBytes = 4;
    // A chunk header is a 4-byte length followed by the 4-byte type, so the type is compared at
    // offset 4.
    const auto isType = [](const std::uint8_t* header, const char* type) {
        return std::memcmp(header + 4, type, 4) == 0;
    };
    std::uint8_t header[8];
    if (stream.seek(handle, sizeof pngSignature, 0) != 0)
        return {};
    while (stream.read(header, 1, sizeof header, handle) == sizeof header) {
        const std::uint32_t length = bigEndian32(header);
        if (isType(header, "IEND"))
            break;
        // A pHYs chunk of any other length is skipped like an unrelated chunk.
        if (isType(header, "pHYs") && length == physBytes) {
            std::uint8_t phys[physBytes];
            if (stream.read(phys, 1, physBytes, handle) != physBytes)
                break;
            return densityOf(bigEndian32(phys), bigEndian32(phys + 4), phys[8]);
        }
        // Widened before the addition, since a length of 0xFFFFFFFF plus 4 would wrap to 3 in 32
        // bits. An IDAT of 100 bytes moves the stream 104 on, to the next header.
        if (stream.seek(handle, std::int64_t{length} + crcBytes, 1) != 0)
            break;
    }
    return {};
}

/// 0 keeps the file's channels.
int channelsFor(int flags) noexcept {
    const bool withAlpha = flags & loadWithAlpha;
    const bool withoutAlpha = flags & loadWithoutAlpha;
    // Grey is tested before RGB and wins if both are set, as adding alpha wins over removing it.
    // Without an alpha flag the answer is 0 even for grey or RGB.
    if (flags & loadAsGrey)
        return withAlpha ? 2 : withoutAlpha ? 1 : 0;
    if (flags & loadAsRgb)
        return withAlpha ? 4 : withoutAlpha ? 3 : 0;
    return 0;
}

// `channels` must be 1 to 4, as it indexes the tables directly.
PixelType typeFor(int channels, bool sixteenBit) noexcept {
    using enum PixelType;
    constexpr PixelType eightBit[] = {greyU8, greyAlphaU8, rgbU8, rgbaU8};
    constexpr PixelType sixteen[] = {greyU16, greyAlphaU16, rgbU16, rgbaU16};
    return sixteenBit ? sixteen[channels - 1] : eightBit[channels - 1];
}

} // namespace

void loadPNG(Image& image, const IOStream& stream, void* handle, int, int flags, void*) {
    StreamUser user{stream, handle};
    const bool sixteenBitFile = stbi_is_16_bit_from_callbacks(&callbacks, &user) != 0;
    if (!areValidLoadFlags(flags))
        return failLoad(image, failure::flags);
    const int requested = channelsFor(flags);
    if (stream.seek(handle, 0, 0) != 0)
        return failLoad(image, failure::io);

    // `loadAs16Bit` wins over `loadAs8Bit`, and also widens an 8-bit file.
    const bool sixteenBit = (sixteenBitFile && !(flags & loadAs8Bit)) || (flags & loadAs16Bit);
    int width = 0;
    int height = 0;
    int fileChannels = 0;
    void* pixels = sixteenBit ? static_cast<void*>(stbi_load_16_from_callbacks(
                                    &callbacks, &user, &width, &height, &fileChannels, requested))
                              : stbi_load_from_callbacks(&callbacks, &user, &width, &height,
                                                         &fileChannels, requested);
    if (!pixels)
        return failLoad(image, failure::decoding);

    // stb_image reports the file's own channel count even when it converts, so a requested count
    // takes precedence.
    const int channels = requested ? requested : fileChannels;
    const Density density = readDensity(stream, handle);
    DecodedImage decoded;
    decoded.block = pixels;
    decoded.type = typeFor(channels, sixteenBit);
    decoded.width = width;
    decoded.height = height;
    // The decoder refuses sides above 2^24, so this fits.
    decoded.pitch = width * channels * (sixteenBit ? 2 : 1);
    decoded.aspectRatio = density.aspectRatio;
    decoded.verticalDpi = density.verticalDpi;
    // The pixel block passes to `installDecoded` here; nothing in this function frees it.
    installDecoded(image, decoded, flags);
}

bool savePNG(const Image& image, const IOStream& stream, void* handle, int page, int flags, void*) {
    using enum PixelType;
    const struct {
        PixelType type;
        int channels, bits;
    } savable[] = {{greyU8, 1, 8},   {greyAlphaU8, 2, 8},   {rgbU8, 3, 8},   {rgbaU8, 4, 8},
                   {greyU16, 1, 16}, {greyAlphaU16, 2, 16}, {rgbU16, 3, 16}, {rgbaU16, 4, 16}};
    if (page != 0 || !image.data || image.layers < 1)
        return false;
    for (const auto& s : savable) {
        if (s.type != image.type)
            continue;
        // The offset of one lets flags of zero mean the default while level 0 stays selectable:
        // option 1 gives level 0, option 10 level 9.
        const int option = flags & pngCompressionMask;
        const PngEncoding encoding{option == 0 ? defaultCompressionLevel : option - 1,
                                   (flags & pngNoFilter) != 0};
        const PngPixels pixels{image.data, image.pitch, image.width, image.height, s.channels};
        const EncodedPng png =
            s.bits == 8 ? encodePng8(pixels, encoding) : encodePng16(pixels, encoding);
        // An empty result, from failed memory or an oversized image, skips the write; a short
        // write also answers false.
        return png && stream.write(png.bytes(), 1, png.size(), handle) == png.size();
    }
    return false;
}

bool detectPNG(const IOStream& stream, void* handle) {
    return probeSignature(stream, handle, pngSignature);
}

} // namespace ocrin
