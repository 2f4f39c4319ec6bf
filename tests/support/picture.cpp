/*
 * Packs a view's rows into a vector without gaps, encodes them as PNG in memory and writes the
 * result to the picture folder. The public functions differ in pixel type and byte order; all of
 * them end in savePixels, which answers an empty string when a step fails.
 */
#include "support/picture.h"

#include "image/core/image.h"
#include "image/core/io_stream.h"
#include "image/png_format.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <system_error>
#include <utility>

namespace test {
namespace {

/// Encodes rows of `type` without gaps between them with the image library's own writer and
/// stores the file.
template <class Color>
std::string savePixels(std::vector<Color> pixels, int width, int height, ocrin::PixelType type,
                       std::string_view name) {
    // Formed in 64 bits so that a row too long for the image's 32-bit pitch is refused instead of
    // wrapping.
    const std::int64_t pitch = std::int64_t{width} * std::int64_t{sizeof(Color)};
    if (pitch > std::numeric_limits<std::int32_t>::max())
        return {};
    ocrin::Image image; // borrows `pixels`: it owns no block, so it frees nothing
    image.type = type;
    image.data = reinterpret_cast<std::uint8_t*>(pixels.data());
    image.width = width;
    image.height = height;
    image.layers = 1;
    image.pitch = static_cast<std::int32_t>(pitch);
    ocrin::MemoryStreamState png = ocrin::MemoryStreamState::growing();
    if (!ocrin::savePNG(image, ocrin::memoryStream, &png, 0, 0, nullptr))
        return {};

    std::error_code error;
    // Collects the error instead of throwing; if the folder is still missing, fopen fails below.
    std::filesystem::create_directories(VELMORA_PICTURE_DIR, error);
    std::string path = std::string(VELMORA_PICTURE_DIR) + "/" + std::string(name) + ".png";
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return {};
    // A write error may surface only when fclose flushes, so both results count. The file is
    // closed even after a short write.
    const bool written = std::fwrite(png.bytes, 1, png.size, file) == png.size;
    const bool closed = std::fclose(file) == 0;
    return written && closed ? path : std::string();
}

} // namespace

std::string savePicture(varno::ImageRef<varno::RGBA> image, std::string_view name) {
    return savePixels(pixelsOf(image), image.width, image.height, ocrin::PixelType::rgbaU8, name);
}

std::string savePicture(varno::ImageRef<varno::L16> image, std::string_view name) {
    return savePixels(pixelsOf(image), image.width, image.height, ocrin::PixelType::greyU16, name);
}

std::string saveWindowPicture(varno::ImageRef<varno::RGBA> bgra, std::string_view name) {
    std::vector<varno::RGBA> pixels = pixelsOf(bgra);
    // Swaps in the packed copy, so the caller's pixels keep their order.
    for (varno::RGBA& p : pixels)
        std::swap(p.r, p.b);
    return savePixels(std::move(pixels), bgra.width, bgra.height, ocrin::PixelType::rgbaU8, name);
}

} // namespace test
