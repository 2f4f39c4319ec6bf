#pragma once

#include <cstdint>
#include <vector>

// Screens in the .xp format, built in memory for the tests.
namespace test {

struct XPCell {
    int code = ' ';
    std::uint8_t fg[3] = {255, 255, 255};
    std::uint8_t bg[3] = {0, 0, 0};
};

struct XPLayer {
    int width = 0;
    int height = 0;
    std::vector<XPCell> cells; // column by column: x outer, y inner
};

/// The uncompressed content: version -1, the layer count, then each layer.
std::vector<std::uint8_t> xpContent(const std::vector<XPLayer>& layers);

/// `content` as a gzip member with a bare 10-byte header. `flags` is the header's FLG byte.
std::vector<std::uint8_t> gzipped(const std::vector<std::uint8_t>& content, std::uint8_t flags = 0);

/// A layer of `width` x `height` cells, all `cell`.
XPLayer filledLayer(int width, int height, XPCell cell);

} // namespace test
