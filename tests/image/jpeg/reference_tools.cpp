/*
 * Supplies the comparison tests with pictures, file access and a way to run external tools.
 * makeTestPicture computes a picture that is the same on every run, by passing each pixel through
 * gradient, optionally addDetail, and storePixel. writePnm and readPnm exchange such rasters with
 * the tools as binary PGM or PPM, while readFile and writeFile move JPEG bytes unchanged. The tool
 * paths are fixed at build time, and runTool starts a tool through the shell.
 */
#include "reference_tools.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include <unistd.h>

namespace test {

namespace {

/// Red, green and blue of one pixel, before rounding.
using Samples = std::array<double, 3>;

/// Red rising across, green rising down, blue falling along the diagonal.
Samples gradient(int x, int y, int width, int height) {
    // Both fractions stay below 1, so red runs from 40 to under 220, green from 30 to under 220,
    // and blue from 200 down to just over 50. Without added detail nothing has to be clamped.
    const double u = static_cast<double>(x) / width;
    const double v = static_cast<double>(y) / height;
    return {40 + 180 * u, 30 + 190 * v, 200 - 150 * (u + v) / 2};
}

/// Grain from `noise` (stepped once per pixel), inverted squares in the right half, a dark ring
/// left of the centre and a fine ripple in green.
void addDetail(Samples& samples, int x, int y, int width, int height, std::uint32_t& noise) {
    // Unsigned arithmetic wraps at 2^32 by definition, so the sequence is the same everywhere. The
    // state carries over from pixel to pixel, which makes the picture depend on the order of the
    // calls.
    noise = noise * 1664525u + 1013904223u;
    // The top 8 bits are scaled to -12 to 12: 0 gives -12 and 255 gives 12.
    const double grain = static_cast<double>(noise >> 24) / 255.0 * 24 - 12;
    const bool square = x % 24 < 12 && y % 20 < 10 && x > width / 2;
    const double dx = x - width / 3.0;
    const double dy = y - height / 2.0;
    // Pixels within 2 of a radius of height / 4. At 150 x 97 the centre is (50, 48.5) and the
    // radius 24.25.
    const bool ring = std::abs(std::sqrt(dx * dx + dy * dy) - height / 4.0) < 2;
    // The order matters: grain is inverted along with the square, and the ring replaces whatever
    // came before it.
    for (double& s : samples) {
        s += grain;
        if (square)
            s = 255 - s;
        if (ring)
            s = 10;
    }
    // One wave takes about 9 pixels. It is added last and so runs through the ring too, where
    // green swings between -10 and 30; storePixel clamps the negative part.
    samples[1] += 20 * std::sin(x * 0.7);
}

/// Rounds and clamps the pixel into the raster; a grey raster takes the mean of the three.
void storePixel(Raster& raster, int x, int y, const Samples& samples) {
    for (int c = 0; c < raster.channels; ++c) {
        const double s =
            raster.channels == 1 ? (samples[0] + samples[1] + samples[2]) / 3 : samples[c];
        // Samples lie row by row with the channels of a pixel together. Clamping before the cast
        // matters, since -10 would otherwise wrap to 246.
        raster.samples[(static_cast<std::size_t>(y) * raster.width + x) * raster.channels + c] =
            static_cast<std::uint8_t>(std::clamp(std::lround(s), 0l, 255l));
    }
}

} // namespace

Raster makeTestPicture(int width, int height, int channels, bool detail) {
    Raster raster{width, height, channels, {}};
    raster.samples.resize(static_cast<std::size_t>(width) * height * channels);
    // The fixed seed makes every call with the same arguments return the same picture.
    std::uint32_t noise = 12345;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            Samples samples = gradient(x, y, width, height);
            if (detail)
                addDetail(samples, x, y, width, height, noise);
            storePixel(raster, x, y, samples);
        }
    }
    return raster;
}

void writePnm(const std::filesystem::path& path, const Raster& raster) {
    std::ofstream file(path, std::ios::binary);
    // P5 is grey and P6 is RGB. The samples follow the header without row padding, so the raster
    // has to be packed.
    file << (raster.channels == 1 ? "P5" : "P6") << '\n'
         << raster.width << ' ' << raster.height << "\n255\n";
    file.write(reinterpret_cast<const char*>(raster.samples.data()),
               static_cast<std::streamsize>(raster.samples.size()));
}

// Gives nullopt for a file that is absent, of another type, of another sample depth or too short.
// A comment in the header is refused as well, because the numbers are read directly.
std::optional<Raster> readPnm(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::string magic;
    Raster raster;
    int maxValue = 0;
    file >> magic >> raster.width >> raster.height >> maxValue;
    if (!file || (magic != "P5" && magic != "P6") || maxValue != 255)
        return std::nullopt;
    file.get(); // the one whitespace byte before the samples
    raster.channels = magic == "P5" ? 1 : 3;
    raster.samples.resize(static_cast<std::size_t>(raster.width) * raster.height * raster.channels);
    file.read(reinterpret_cast<char*>(raster.samples.data()),
              static_cast<std::streamsize>(raster.samples.size()));
    // A read that comes up short sets the fail state, so a truncated file does not pass as a
    // picture with zeros at its end.
    if (!file)
        return std::nullopt;
    return raster;
}

std::vector<std::uint8_t> readFile(const std::filesystem::path& path) {
    // A file that cannot be opened yields an empty vector, just like an empty file. The stream
    // buffer iterators take bytes as they are, without skipping whitespace.
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

void writeFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
}

const std::string& cjpegPath() {
    // The path comes from a macro that the build defines; an empty one means that the tool was not
    // found. The static string lives until the program ends, so the reference stays valid.
    static const std::string path = VELMORA_CJPEG;
    return path;
}

const std::string& djpegPath() {
    static const std::string path = VELMORA_DJPEG;
    return path;
}

const std::string& jpegtranPath() {
    static const std::string path = VELMORA_JPEGTRAN;
    return path;
}

bool runTool(const std::string& tool, const std::string& arguments) {
    // The arguments go to the shell as they are, so callers quote the paths in them. Error output
    // is discarded, and only an exit status of 0 counts as success.
    const std::string command = "'" + tool + "' " + arguments + " 2>/dev/null";
    return std::system(command.c_str()) == 0;
}

std::filesystem::path scratchFolder() {
    // There is a current test only while one is running, so this must be called from a fixture or
    // a test body.
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "." + info->name();
    // Parameterised tests have slashes in their names, which would otherwise create nested
    // folders.
    for (char& c : name)
        if (c == '/')
            c = '_';
    std::filesystem::path folder = std::filesystem::path(::testing::TempDir()) /
                                   ("jpeg-" + std::to_string(::getpid()) + "-" + name);
    // Process ids are reused, so a folder of the same name may be left from an earlier run; it is
    // emptied to keep old results out.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder;
}

} // namespace test
