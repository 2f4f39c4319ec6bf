#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// Test pictures, and the command-line JPEG tools that compress them and decode them for
// reference. The tools are found when the build is configured; tests skip when one is missing.

namespace test {

/// Samples row by row, `channels` (1 or 3) per pixel.
struct Raster {
    int width = 0;
    int height = 0;
    int channels = 0;
    std::vector<std::uint8_t> samples;

    std::uint8_t at(int x, int y, int channel) const {
        return samples[(static_cast<std::size_t>(y) * width + x) * channels + channel];
    }
};

/// Gradients across the picture; with `detail`, also hard edges, a ring and fine texture.
Raster makeTestPicture(int width, int height, int channels, bool detail);

/// Binary PGM (1 channel) or PPM (3), 8-bit.
void writePnm(const std::filesystem::path& path, const Raster& raster);
std::optional<Raster> readPnm(const std::filesystem::path& path);

std::vector<std::uint8_t> readFile(const std::filesystem::path& path);
void writeFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes);

/// The tools' paths; empty when the build found none.
const std::string& cjpegPath();
const std::string& djpegPath();
const std::string& jpegtranPath();

/// Runs `tool` with `arguments` (already quoted where needed); true when it exits with 0.
bool runTool(const std::string& tool, const std::string& arguments);

/// A fresh folder for the running test's files.
std::filesystem::path scratchFolder();

} // namespace test
