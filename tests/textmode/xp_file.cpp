/*
 * Builds .xp files in memory: the layers are laid out as little-endian content, which is then
 * deflated and wrapped as a gzip member. The two steps are separate so that a test can alter the
 * content before it is compressed, or the finished file after.
 */
#include "textmode/xp_file.h"

#include <miniz.h>

#include <cstdlib>
#include <cstring>

namespace test {

namespace {

// Shifting makes the order independent of the host: 0x01020304 is written as 04 03 02 01.
void putLE32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

} // namespace

std::vector<std::uint8_t> xpContent(const std::vector<XPLayer>& layers) {
    std::vector<std::uint8_t> out;
    putLE32(out, 0xFFFFFFFFu);
    putLE32(out, static_cast<std::uint32_t>(layers.size()));
    for (const XPLayer& layer : layers) {
        putLE32(out, static_cast<std::uint32_t>(layer.width));
        putLE32(out, static_cast<std::uint32_t>(layer.height));
        // Each cell takes ten bytes: four of code, three of foreground, three of background. The
        // cells are written as they stand, without comparing their number with width times height.
        for (const XPCell& c : layer.cells) {
            putLE32(out, static_cast<std::uint32_t>(c.code));
            out.insert(out.end(), c.fg, c.fg + 3);
            out.insert(out.end(), c.bg, c.bg + 3);
        }
    }
    return out;
}

// `flags` changes only the header byte; no optional field is added for it. The trailer holds the
// CRC-32 and then the size of the uncompressed content, both little-endian.
std::vector<std::uint8_t> gzipped(const std::vector<std::uint8_t>& content, std::uint8_t flags) {
    std::vector<std::uint8_t> out = {0x1F, 0x8B, 0x08, flags, 0, 0, 0, 0, 0, 0xFF};
    std::size_t deflatedSize = 0;
    void* deflated = tdefl_compress_mem_to_heap(content.data(), content.size(), &deflatedSize,
                                                TDEFL_DEFAULT_MAX_PROBES);
    const auto* bytes = static_cast<const std::uint8_t*>(deflated);
    out.insert(out.end(), bytes, bytes + deflatedSize);
    // The buffer is on the heap and owned here, so it is freed once its bytes have been copied.
    std::free(deflated);
    putLE32(out,
            static_cast<std::uint32_t>(mz_crc32(MZ_CRC32_INIT, content.data(), content.size())));
    putLE32(out, static_cast<std::uint32_t>(content.size()));
    return out;
}

XPLayer filledLayer(int width, int height, XPCell cell) {
    return {width, height, std::vector<XPCell>(std::size_t(width) * std::size_t(height), cell)};
}

} // namespace test
