/*
 * Saves an image as a PNG by writing a temporary PAM file and having ImageMagick convert it. Both
 * public functions share one writer and differ only in whether red and blue are swapped.
 */
#include "picture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

namespace test {
namespace {

// The system's ImageMagick by its full path: a stand-in of the same name may come first on PATH.
constexpr const char* imageMagick = "/usr/bin/convert";

std::string writePNG(varno::ImageRef<varno::RGBA> image, std::string_view name, bool swapRedBlue) {
    const std::string path = testing::TempDir() + std::string(name) + ".png";
    const std::string raw = path + ".pam";
    std::FILE* file = std::fopen(raw.c_str(), "wb");
    if (!file)
        return {};
    std::fprintf(file, "P7\nWIDTH %d\nHEIGHT %d\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n",
                 image.width, image.height);
    // Pixels are copied into a row of their own, so the swap leaves the caller's image as it was.
    // The write below takes 4 bytes per pixel.
    std::vector<varno::RGBA> row(static_cast<std::size_t>(image.width));
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            varno::RGBA p = image.at(x, y);
            if (swapRedBlue)
                std::swap(p.r, p.b);
            row[static_cast<std::size_t>(x)] = p;
        }
        std::fwrite(row.data(), 4, row.size(), file);
    }
    std::fclose(file);
    const std::string command = std::string(imageMagick) + " '" + raw + "' '" + path + "'";
    const bool converted = std::system(command.c_str()) == 0;
    // The raw file goes whether or not the conversion worked; a failed one is reported by the
    // empty path.
    std::filesystem::remove(raw);
    return converted ? path : std::string();
}

} // namespace

std::string savePicture(varno::ImageRef<varno::RGBA> image, std::string_view name) {
    return writePNG(image, name, false);
}

std::string saveWindowPicture(varno::ImageRef<varno::RGBA> bgra, std::string_view name) {
    return writePNG(bgra, name, true);
}

} // namespace test
