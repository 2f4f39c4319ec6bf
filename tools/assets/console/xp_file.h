#pragma once

#include "assets/console/cell_art.h"

#include <cstdint>
#include <span>
#include <vector>

// The console's screen files: a gzip member with a bare 10-byte header, holding a raw deflate
// stream of little-endian signed 32-bit integers: version -1, the layer count, then per layer its
// width, its height and its cells column by column, each cell a 32-bit code page 437 code and
// foreground and background RGB.

namespace consoleart {

inline constexpr int xpVersion = -1;
inline constexpr int xpCellBytes = 10;
inline constexpr int gzipHeaderBytes = 10;
inline constexpr int gzipTrailerBytes = 8; // CRC-32 and the inflated size

/// Bytes of the inflated content of `layers` full-size layers.
constexpr std::size_t xpInflatedSize(int layers) {
    return 8 + std::size_t(layers) * (8 + std::size_t(screenCells) * xpCellBytes);
}

/// The whole file, deflated as tightly as the compressor can.
std::vector<std::uint8_t> encodeXP(std::span<const Layer> layers);

/// Reads a file written by `encodeXP` back, checking its header, sizes and CRC. False when it is
/// not one of ours: any other version, a layer not of the screen's size, or a short or long stream.
bool decodeXP(std::span<const std::uint8_t> file, std::vector<Layer>& layers);

} // namespace consoleart
