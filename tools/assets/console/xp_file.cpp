/*
 * Converts layers to the console's compressed screen file and back. `encodeXP` serialises the
 * cells, deflates them with miniz and builds the gzip header and trailer by hand around the raw
 * stream. `decodeXP` undoes these steps in reverse, checking each stage before it relies on the
 * next. The two must agree on field order and sizes, so a change to one needs the same change in
 * the other.
 */
#include "assets/console/xp_file.h"

#include "core/byte_io.h"

#include <miniz.h>

#include <cstdlib>
#include <memory>

namespace consoleart {

namespace {

constexpr std::uint8_t gzipMagic[] = {0x1F, 0x8B, 0x08}; // and the method: deflate
constexpr std::uint8_t gzipMaximumCompression = 2;       // XFL
constexpr std::uint8_t gzipUnknownSystem = 255;          // OS
constexpr int deflateLevel = 10;                         // miniz's slowest and tightest
constexpr int rawDeflateWindowBits = -15;                // no zlib header
constexpr std::uint32_t gzipNoTime = 0;

// Appends four bytes, lowest first: 258 becomes 02 01 00 00, and the version -1, cast to unsigned,
// becomes four bytes of FF.
void putLE(std::vector<std::uint8_t>& bytes, std::uint32_t value) {
    for (int i = 0; i < 4; ++i)
        bytes.push_back(std::uint8_t(value >> varno::byteShift(std::endian::little, i)));
}

std::vector<std::uint8_t> serialise(std::span<const Layer> layers) {
    std::vector<std::uint8_t> bytes;
    bytes.reserve(xpInflatedSize(int(layers.size())));
    putLE(bytes, std::uint32_t(xpVersion));
    putLE(bytes, std::uint32_t(layers.size()));
    for (const Layer& layer : layers) {
        putLE(bytes, screenColumns);
        putLE(bytes, screenRows);
        // Columns are the outer loop because the format stores cells column by column; `decodeXP`
        // walks them the same way.
        for (int x = 0; x < screenColumns; ++x)
            for (int y = 0; y < screenRows; ++y) {
                const Cell& c = layer.at(x, y);
                // The code is widened to four bytes, which with six of colour makes the
                // `xpCellBytes` of a cell.
                putLE(bytes, c.code);
                bytes.insert(bytes.end(), {c.fg.r, c.fg.g, c.fg.b, c.bg.r, c.bg.g, c.bg.b});
            }
    }
    return bytes;
}

// Gzip wants the checksum of the inflated content, so this is given the serialised bytes and not
// the deflated ones.
std::uint32_t crcOf(std::span<const std::uint8_t> bytes) {
    return std::uint32_t(mz_crc32(MZ_CRC32_INIT, bytes.data(), bytes.size()));
}

// miniz hands back a plain heap block as `void*`, which `delete` cannot release.
struct FreeDeleter {
    void operator()(void* p) const noexcept { std::free(p); }
};

} // namespace

std::vector<std::uint8_t> encodeXP(std::span<const Layer> layers) {
    const std::vector<std::uint8_t> content = serialise(layers);
    std::size_t deflatedSize = 0;
    const int flags =
        int(tdefl_create_comp_flags_from_zip_params(deflateLevel, rawDeflateWindowBits, 0));
    const std::unique_ptr<void, FreeDeleter> deflated(
        tdefl_compress_mem_to_heap(content.data(), content.size(), &deflatedSize, flags));
    // An empty result means that compression failed; a finished file has at least its header and
    // trailer.
    if (!deflated)
        return {};

    std::vector<std::uint8_t> file(std::begin(gzipMagic), std::end(gzipMagic));
    file.push_back(0);       // FLG: no name, comment, extra field or header CRC
    putLE(file, gzipNoTime); // MTIME: none, so remade files are byte for byte the same
    file.push_back(gzipMaximumCompression);
    file.push_back(gzipUnknownSystem);
    const auto* d = static_cast<const std::uint8_t*>(deflated.get());
    file.insert(file.end(), d, d + deflatedSize);
    putLE(file, crcOf(content));
    putLE(file, std::uint32_t(content.size()));
    return file;
}

// Use `layers` only when the answer is true: it is emptied at the start, and a bad cell or layer
// size can leave it partly filled.
bool decodeXP(std::span<const std::uint8_t> file, std::vector<Layer>& layers) {
    layers.clear();
    // The length comes first, as it makes the reads of the header and trailer valid. Flags must be
    // 0, because optional fields would push the deflate stream beyond byte 10.
    if (file.size() < gzipHeaderBytes + gzipTrailerBytes || file[0] != gzipMagic[0] ||
        file[1] != gzipMagic[1] || file[2] != gzipMagic[2] || file[3] != 0)
        return false;
    std::span<const std::uint8_t> trailer = file.last(gzipTrailerBytes);
    // Each read moves `trailer` on by four bytes, so the CRC must be taken before the size.
    const std::uint32_t crc = *varno::readInteger<std::endian::little>(trailer);
    const std::uint32_t size = *varno::readInteger<std::endian::little>(trailer);

    std::size_t inflatedSize = 0;
    const std::span<const std::uint8_t> stream =
        file.subspan(gzipHeaderBytes, file.size() - gzipHeaderBytes - gzipTrailerBytes);
    const std::unique_ptr<void, FreeDeleter> inflated(
        tinfl_decompress_mem_to_heap(stream.data(), stream.size(), &inflatedSize, 0));
    if (!inflated || inflatedSize != size)
        return false;
    std::span<const std::uint8_t> content(static_cast<const std::uint8_t*>(inflated.get()),
                                          inflatedSize);
    if (crcOf(content) != crc)
        return false;

    // The size is checked before anything is parsed, so no read below runs out of bytes.
    constexpr std::size_t layerBytes = 8 + std::size_t(screenCells) * xpCellBytes;
    const auto next = [&content] {
        return std::int32_t(varno::readInteger<std::endian::little>(content).value_or(0));
    };
    if (content.size() < 8)
        return false;
    const std::int32_t version = next();
    const std::int32_t count = next();
    // `count` is tested before its cast, which would turn a negative number into a huge one. The
    // exact match also refuses surplus bytes at the end.
    if (version != xpVersion || count < 1 || content.size() != std::size_t(count) * layerBytes)
        return false;
    for (std::int32_t l = 0; l < count; ++l) {
        const std::int32_t columns = next();
        const std::int32_t rows = next();
        if (columns != screenColumns || rows != screenRows)
            return false;
        Layer& layer = layers.emplace_back();
        for (int x = 0; x < screenColumns; ++x)
            for (int y = 0; y < screenRows; ++y) {
                const std::int32_t code = next();
                // A cell keeps only eight bits of the code; without this test 300 would silently
                // turn into 44.
                if (code < 0 || code > 255)
                    return false;
                const std::span<const std::uint8_t> c = content.first(6);
                layer.at(x, y) = {std::uint8_t(code), {c[0], c[1], c[2]}, {c[3], c[4], c[5]}};
                content = content.subspan(6);
            }
    }
    return true;
}

} // namespace consoleart
