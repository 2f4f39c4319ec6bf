/*
 * Encodes an image as PNG in memory with miniz, then writes the bytes to a file, creating the
 * target directory first.
 */
#include "picture.h"

#include <miniz.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

namespace test {

std::string savePng(const std::string& name, varno::ImageRef<varno::RGBA> image) {
    std::vector<varno::RGBA> rows;
    // The encoder is given no stride and reads tightly packed rows, so scanlines are copied
    // without any padding between them.
    for (int y = 0; y < image.height; ++y)
        rows.insert(rows.end(), image.scanline(y), image.scanline(y) + image.width);
    std::size_t length = 0;
    void* png =
        tdefl_write_image_to_png_file_in_memory(rows.data(), image.width, image.height, 4, &length);
    std::filesystem::create_directories(PICTURE_DIR);
    const std::string path = std::string(PICTURE_DIR) + "/" + name + ".png";
    if (std::FILE* file = std::fopen(path.c_str(), "wb")) {
        std::fwrite(png, 1, length, file);
        std::fclose(file);
    }
    mz_free(png);
    return path;
}

} // namespace test
