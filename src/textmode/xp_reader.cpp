#include "textmode/xp_reader.h"

#include "textmode/tables.h"

#include <miniz.h>

#include <algorithm>
#include <limits>
#include <optional>

namespace halvex {

namespace {

constexpr std::size_t gzipHeaderBytes = 10;
constexpr std::size_t gzipTrailerBytes = 8; // CRC-32, then the inflated size
constexpr std::uint8_t gzipMagic[] = {0x1F, 0x8B, 0x08};

// Deflate cannot expand its input by more than this: a longer announced size is a lie, and it is
// refused before it turns into an allocation.
constexpr std::uint64_t maxInflateRatio = 1032;
constexpr std::uint64_t smallestStreamAllowance = 64;

constexpr rgba_t transparentBackground = {255, 0, 255, 0};

std::uint32_t readLE32(const std::uint8_t* p) noexcept {
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
           std::uint32_t(p[3]) << 24;
}

/// Inflates the gzip member `file` into `buffer`, which grows to hold the whole member and never
/// shrinks. The number of bytes inflated, or none when the file is not a member, or its stream does
/// not inflate in full within the size its trailer announces.
std::optional<std::size_t> inflateMember(std::span<const std::uint8_t> file,
                                         varno::Vec<std::uint8_t>& buffer,
                                         tinfl_decompressor_tag& decompressor) {
    if (file.size() < gzipHeaderBytes + gzipTrailerBytes ||
        !std::equal(std::begin(gzipMagic), std::end(gzipMagic), file.begin()))
        return std::nullopt;
    const std::uint32_t inflatedSize = readLE32(file.data() + file.size() - 4);
    const std::size_t deflatedBytes = file.size() - gzipHeaderBytes - gzipTrailerBytes;
    if (inflatedSize >> 31 ||
        inflatedSize > deflatedBytes * maxInflateRatio + smallestStreamAllowance)
        return std::nullopt;

    if (buffer.capacity() <= inflatedSize)
        buffer.reserve(buffer.capacity() == 0 ? std::size_t(inflatedSize) + 1
                                              : inflatedSize + 2 * buffer.capacity());
    buffer.resize(std::max<std::size_t>(buffer.capacity(), 1));

    tinfl_init(&decompressor);
    std::size_t inBytes = deflatedBytes;
    std::size_t outBytes = inflatedSize;
    const tinfl_status status =
        tinfl_decompress(&decompressor, file.data() + gzipHeaderBytes, &inBytes, buffer.data(),
                         buffer.data(), &outBytes, TINFL_FLAG_USING_NON_WRAPPING_OUTPUT_BUF);
    if (status != TINFL_STATUS_DONE)
        return std::nullopt;
    return outBytes;
}

/// Reads the layers' sizes from a copy of `reader`, which stands at the first layer: the image is
/// as large as the largest layer in each direction. False when a size is negative, or when no data
/// of `cellsAvailable` bytes could describe it, which refuses the file before it turns into an
/// allocation.
bool measureLayers(XPInterpreter reader, int layers, std::size_t cellsAvailable,
                   std::int64_t& width, std::int64_t& height) noexcept {
    for (int l = 0; l < layers; ++l) {
        const std::int64_t w = reader.read_s32_LE();
        const std::int64_t h = reader.read_s32_LE();
        if (w < 0 || h < 0 || std::uint64_t(w * h) > cellsAvailable)
            return false;
        width = std::max(width, w);
        height = std::max(height, h);
        reader.skip(std::size_t(w * h) * XPInterpreter::cellBytes);
    }
    return std::uint64_t(width) * std::uint64_t(height) * std::uint64_t(layers) <= cellsAvailable;
}

/// Reads one layer's size and its cells, column by column, into layer `layer` of `image`. A cell
/// with the transparent background leaves the image's cell as it was.
void readLayer(XPInterpreter& reader, int layer, const std::array<rgba_t, 16>& palette,
               TM_Image& image) noexcept {
    const int w = reader.read_s32_LE();
    const int h = reader.read_s32_LE();
    for (int x = 0; x < w; ++x) {
        for (int y = 0; y < h; ++y) {
            const bool whole = reader.remaining() >= XPInterpreter::cellBytes;
            const int code = reader.read_s32_LE() & 0xFF;
            std::uint8_t c[6];
            for (std::uint8_t& byte : c)
                byte = reader.readByte();
            if (whole && c[3] == transparentBackground.r && c[4] == transparentBackground.g &&
                c[5] == transparentBackground.b)
                continue;
            const int fg = XPInterpreter::nearestPaletteIndex(palette, c[0], c[1], c[2]);
            const int bg = XPInterpreter::nearestPaletteIndex(palette, c[3], c[4], c[5]);
            image.at(layer, x, y) = {CP437_TO_UNICODE[std::size_t(code)],
                                     static_cast<std::uint8_t>(bg * 16 + fg), 0};
        }
    }
}

} // namespace

std::int32_t XPInterpreter::read_s32_LE() noexcept {
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i)
        value |= std::uint32_t(readByte()) << (8 * i);
    return static_cast<std::int32_t>(value);
}

std::uint8_t XPInterpreter::readByte() noexcept {
    if (atEnd())
        return 0;
    return data[position++];
}

void XPInterpreter::skip(std::size_t bytes) noexcept {
    position += std::min(bytes, remaining());
}

int XPInterpreter::nearestPaletteIndex(const std::array<rgba_t, 16>& palette, int r, int g,
                                       int b) noexcept {
    int best = 0;
    int bestDistance = std::numeric_limits<int>::max();
    for (int i = 0; i < 16; ++i) {
        const int dr = r - palette[i].r;
        const int dg = g - palette[i].g;
        const int db = b - palette[i].b;
        const int d = 3 * dr * dr + 4 * dg * dg + 2 * db * db;
        if (d < bestDistance) {
            best = i;
            bestDistance = d;
            if (d == 0)
                break;
        }
    }
    return best;
}

bool XPInterpreter::interpret(std::span<const std::uint8_t> file, varno::Vec<std::uint8_t>& buffer,
                              tinfl_decompressor_tag& decompressor,
                              const std::array<rgba_t, 16>& palette, TM_Image& image) {
    const std::optional<std::size_t> inflatedBytes = inflateMember(file, buffer, decompressor);
    if (!inflatedBytes)
        return false;
    XPInterpreter reader({buffer.data(), *inflatedBytes});
    reader.read_s32_LE(); // the version, which changes nothing we read
    const std::int32_t layers = reader.read_s32_LE();
    if (layers < 1 || layers > maxLayers)
        return false;
    std::int64_t width = 0;
    std::int64_t height = 0;
    if (!measureLayers(reader, layers, *inflatedBytes, width, height))
        return false;
    image.resize(layers, static_cast<int>(width), static_cast<int>(height));
    for (int l = 0; l < layers; ++l)
        readLayer(reader, l, palette, image);
    return true;
}

} // namespace halvex
