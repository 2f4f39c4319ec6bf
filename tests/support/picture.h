#pragma once

#include "graphics/image_ref.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

// Pictures in tests: filled with one colour, read out row by row, and saved for a person to look
// at. A saved picture goes to "<name>.png" in one folder of the build tree, made when the first
// picture is saved; every save answers the file's path, or an empty string when it could not be
// written.

namespace test {

std::string savePicture(varno::ImageRef<varno::RGBA> image, std::string_view name);
/// A depth map, as 16-bit grey.
std::string savePicture(varno::ImageRef<varno::L16> image, std::string_view name);
/// A window's picture, whose bytes are in B, G, R, A order.
std::string saveWindowPicture(varno::ImageRef<varno::RGBA> bgra, std::string_view name);

/// Sets every pixel of `image` to `colour`.
template <class Color>
void fillImage(varno::ImageRef<Color> image, Color colour) {
    for (int y = 0; y < image.height; ++y)
        std::fill_n(image.scanline(y), image.width, colour);
}

/// The pixels row by row, without the gaps between rows.
template <class Color>
std::vector<Color> pixelsOf(varno::ImageRef<Color> image) {
    std::vector<Color> pixels;
    pixels.reserve(std::size_t(image.width) * std::size_t(image.height));
    for (int y = 0; y < image.height; ++y)
        pixels.insert(pixels.end(), image.scanline(y), image.scanline(y) + image.width);
    return pixels;
}

} // namespace test
