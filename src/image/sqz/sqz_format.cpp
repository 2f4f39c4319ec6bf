/*
 * Connects the SQZ decoder to the image loader: detection by a one-byte signature, and decoding of
 * a whole stream into a block from malloc. The decoder runs twice over the same bytes, first to
 * learn the size and dimensions, then to fill the block.
 */
#include "image/sqz/sqz_format.h"

#include "image/sqz/sqz_decoder.h"

#include <array>
#include <cstdlib>

namespace ocrin {
namespace {

/// Every failure of the decoder, a missing pixel block included, counts as one of reading.
const char* decodeSqz(std::span<const std::uint8_t> file, int /*flags*/, DecodedImage& decoded) {
    SQZ_image_descriptor_t descriptor;
    std::uint64_t size = 0;
    // With no destination and a size of 0, the too-small answer is the wanted one: the header has
    // passed, and size and descriptor are set.
    if (SQZ_decode(file.data(), nullptr, 0, file.size(), &size, &descriptor) !=
        SQZ_destination_too_small)
        return failure::io;

    // The header limits keep a row well inside 32 bits.
    const auto pitch = static_cast<std::int32_t>(descriptor.width * descriptor.num_planes);
    auto* pixels = static_cast<std::uint8_t*>(std::malloc(size));
    // If malloc gave null, the decoder refuses it because size is no longer 0, and free accepts
    // null.
    if (SQZ_decode(file.data(), pixels, pitch, file.size(), &size, nullptr) != SQZ_ok) {
        std::free(pixels);
        return failure::io;
    }
    decoded.block = pixels;
    decoded.data = pixels;
    decoded.type = descriptor.num_planes == 1 ? PixelType::greyU8 : PixelType::rgbU8;
    decoded.width = static_cast<std::int64_t>(descriptor.width);
    decoded.height = static_cast<std::int64_t>(descriptor.height);
    decoded.pitch = pitch;
    return nullptr;
}

} // namespace

void loadSQZ(Image& image, const IOStream& stream, void* handle, int /*page*/, int flags,
             void* /*user*/) {
    const auto decode = [](std::span<const std::uint8_t> file, int decodeFlags,
                           DecodedImage& decoded) { return decodeSqz(file, decodeFlags, decoded); };
    loadWholeStream(image, stream, handle, flags, decode);
}

bool detectSQZ(const IOStream& stream, void* handle) {
    constexpr std::array<std::uint8_t, 1> signature = {0xA5};
    return probeSignature(stream, handle, signature);
}

} // namespace ocrin
