/*
 * Writes pictures by dumping the pixels into a plain uncompressed file next to the target and
 * having ImageMagick turn that into the final format. Colour images pass through a PAM file,
 * 16-bit ones through a PGM file, and both end in convertFile. A raw file that cannot be opened or
 * a failed conversion shows in the return value.
 */
#include "picture_file.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace test {
namespace {

// The system's ImageMagick by its full path: a stand-in of the same name may come first on PATH.
constexpr const char* imageMagick = "/usr/bin/convert";

bool convertFile(const std::string& from, const std::string& to) {
    const std::string command = std::string(imageMagick) + " '" + from + "' '" + to + "'";
    const bool converted = std::system(command.c_str()) == 0;
    // The raw file is an intermediate, so it goes whether or not the conversion worked.
    std::filesystem::remove(from);
    return converted;
}

std::string picturePath(std::string_view name) {
    std::filesystem::create_directories("pictures");
    return "pictures/" + std::string(name) + ".png";
}

} // namespace

bool encodePicture(varno::ImageRef<varno::RGBA> image, const std::string& path) {
    const std::string raw = path + ".pam";
    std::FILE* file = std::fopen(raw.c_str(), "wb");
    if (!file)
        return false;
    std::fprintf(file, "P7\nWIDTH %d\nHEIGHT %d\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n",
                 image.width, image.height);
    // Written row by row because the pitch may be larger than width x 4 bytes; padding must not
    // reach the file.
    for (int y = 0; y < image.height; ++y)
        std::fwrite(image.scanline(y), 4, image.width, file);
    // Closing flushes the buffered bytes, so it has to come before the converter reads the file.
    std::fclose(file);
    return convertFile(raw, path);
}

std::string savePicture(varno::ImageRef<varno::RGBA> image, std::string_view name) {
    const std::string path = picturePath(name);
    return encodePicture(image, path) ? path : std::string();
}

std::string savePicture(varno::ImageRef<varno::L16> image, std::string_view name) {
    const std::string path = picturePath(name);
    const std::string raw = path + ".pgm";
    std::FILE* file = std::fopen(raw.c_str(), "wb");
    if (!file)
        return {};
    std::fprintf(file, "P5\n%d %d\n65535\n", image.width, image.height);
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            const unsigned value = image.at(x, y).l;
            // PGM samples with a maximum above 255 take two bytes, the high one first: 0x1234 is
            // written as 0x12, 0x34.
            const unsigned char bigEndian[2] = {static_cast<unsigned char>(value >> 8),
                                                static_cast<unsigned char>(value & 0xFF)};
            std::fwrite(bigEndian, 1, 2, file);
        }
    std::fclose(file);
    return convertFile(raw, path) ? path : std::string();
}

} // namespace test
