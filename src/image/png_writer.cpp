#include "image/png_writer.h"

#include "image/png_format.h"

#include <miniz.h>

#include <climits>
#include <cstdlib>
#include <cstring>

// The writer declares this one only in its implementation section.
extern "C" unsigned char* stbi_zlib_compress(unsigned char* data, int data_len, int* out_len,
                                             int quality);

namespace ocrin {
namespace {

constexpr std::size_t chunkOverhead = 12; // length, type and CRC
constexpr std::size_t headerDataBytes = 13;
constexpr std::uint8_t colourTypes[] = {0, 4, 2, 6}; // grey, grey + alpha, RGB, RGBA
constexpr int filterTypes = 5;
constexpr int forcedFilter = 0;

/// Images whose filtered rows would not fit the compressor's int sizes, with room for what
/// deflate adds when it cannot compress, are not written.
bool fitsTheCompressor(const PngPixels& pixels, int bytesPerSample) noexcept {
    if (pixels.width < 1 || pixels.height < 1 || pixels.channels < 1 || pixels.channels > 4)
        return false;
    const std::int64_t rowBytes = std::int64_t{pixels.width} * pixels.channels * bytesPerSample + 1;
    return rowBytes * pixels.height <= INT_MAX / 2;
}

std::uint8_t* put32(std::uint8_t* out, std::uint32_t value) noexcept {
    for (int shift = 24; shift >= 0; shift -= 8)
        *out++ = static_cast<std::uint8_t>(value >> shift);
    return out;
}

/// Writes a chunk whose data is already at `out` + 8, and returns the end of it.
std::uint8_t* frameChunk(std::uint8_t* out, const char* type, std::size_t dataBytes) noexcept {
    put32(out, static_cast<std::uint32_t>(dataBytes));
    std::memcpy(out + 4, type, 4);
    const auto crc = static_cast<std::uint32_t>(mz_crc32(MZ_CRC32_INIT, out + 4, dataBytes + 4));
    return put32(out + 8 + dataBytes, crc);
}

std::uint8_t paeth(int a, int b, int c) noexcept {
    const int p = a + b - c;
    const int pa = std::abs(p - a);
    const int pb = std::abs(p - b);
    const int pc = std::abs(p - c);
    return static_cast<std::uint8_t>(pa <= pb && pa <= pc ? a : pb <= pc ? b : c);
}

/// One row filtered with `type`, `above` being the previous row (zeros above the first one) and
/// `step` the bytes of a pixel.
void filterRow(int type, const std::uint8_t* row, const std::uint8_t* above, int bytes, int step,
               std::uint8_t* out) noexcept {
    for (int i = 0; i < bytes; ++i) {
        const int left = i >= step ? row[i - step] : 0;
        const int up = above[i];
        const int upLeft = i >= step ? above[i - step] : 0;
        int predicted = 0;
        switch (type) {
        case 1:
            predicted = left;
            break;
        case 2:
            predicted = up;
            break;
        case 3:
            predicted = (left + up) >> 1;
            break;
        case 4:
            predicted = paeth(left, up, upLeft);
            break;
        default:
            break;
        }
        out[i] = static_cast<std::uint8_t>(row[i] - predicted);
    }
}

/// The filter whose output has the smallest sum of magnitudes as signed bytes, the first of
/// equals winning: the same estimate as the 8-bit writer makes.
int cheapestFilter(const std::uint8_t* row, const std::uint8_t* above, int bytes, int step,
                   std::uint8_t* trial) noexcept {
    int best = 0;
    std::int64_t bestCost = INT64_MAX;
    for (int type = 0; type < filterTypes; ++type) {
        filterRow(type, row, above, bytes, step, trial);
        std::int64_t cost = 0;
        for (int i = 0; i < bytes; ++i)
            cost += std::abs(static_cast<std::int8_t>(trial[i]));
        if (cost < bestCost) {
            bestCost = cost;
            best = type;
        }
    }
    return best;
}

/// Each row as a filter byte and the filtered samples, 16-bit ones big-endian as the format
/// stores them. Null when out of memory.
std::uint8_t* filteredRows(const PngPixels& pixels, int bytesPerSample, bool unfiltered,
                           std::size_t& length) {
    const int rowBytes = pixels.width * pixels.channels * bytesPerSample;
    const int step = pixels.channels * bytesPerSample;
    length = std::size_t(rowBytes + 1) * pixels.height;
    auto* filtered = static_cast<std::uint8_t*>(std::malloc(length));
    auto* rows = static_cast<std::uint8_t*>(std::calloc(3, std::size_t(rowBytes)));
    if (!filtered || !rows) {
        std::free(filtered);
        std::free(rows);
        return nullptr;
    }
    std::uint8_t* above = rows;
    std::uint8_t* current = rows + rowBytes;
    std::uint8_t* trial = rows + 2 * rowBytes;
    for (int y = 0; y < pixels.height; ++y) {
        const std::uint8_t* samples = pixels.data + std::int64_t{y} * pixels.pitch;
        if (bytesPerSample == 1)
            std::memcpy(current, samples, std::size_t(rowBytes));
        else
            for (int i = 0; i < rowBytes; i += 2) {
                std::uint16_t sample;
                std::memcpy(&sample, samples + i, 2);
                current[i] = static_cast<std::uint8_t>(sample >> 8);
                current[i + 1] = static_cast<std::uint8_t>(sample);
            }
        std::uint8_t* out = filtered + std::size_t(y) * (rowBytes + 1);
        const int type =
            unfiltered ? forcedFilter : cheapestFilter(current, above, rowBytes, step, trial);
        out[0] = static_cast<std::uint8_t>(type);
        filterRow(type, current, above, rowBytes, step, out + 1);
        std::swap(above, current);
    }
    std::free(rows);
    return filtered;
}

} // namespace

EncodedPng::~EncodedPng() {
    std::free(file);
}

namespace {

EncodedPng encodePng(const PngPixels& pixels, const PngEncoding& encoding, int bytesPerSample) {
    const auto bitDepth = static_cast<std::uint8_t>(8 * bytesPerSample);
    if (!fitsTheCompressor(pixels, bytesPerSample))
        return {};
    std::size_t filteredBytes = 0;
    std::uint8_t* filtered =
        filteredRows(pixels, bytesPerSample, encoding.unfiltered, filteredBytes);
    if (!filtered)
        return {};
    int zlibBytes = 0;
    unsigned char* zlib =
        stbi_zlib_compress(filtered, static_cast<int>(filteredBytes), &zlibBytes, encoding.level);
    std::free(filtered);
    if (!zlib)
        return {};

    const std::size_t length =
        sizeof pngSignature + 3 * chunkOverhead + headerDataBytes + zlibBytes;
    auto* file = static_cast<std::uint8_t*>(std::malloc(length));
    if (!file) {
        std::free(zlib);
        return {};
    }
    std::uint8_t* out = file;
    std::memcpy(out, pngSignature, sizeof pngSignature);
    out += sizeof pngSignature;

    std::uint8_t* header =
        put32(put32(out + 8, std::uint32_t(pixels.width)), std::uint32_t(pixels.height));
    const std::uint8_t rest[] = {bitDepth, colourTypes[pixels.channels - 1], 0, 0, 0};
    std::memcpy(header, rest, sizeof rest);
    out = frameChunk(out, "IHDR", headerDataBytes);

    std::memcpy(out + 8, zlib, std::size_t(zlibBytes));
    std::free(zlib);
    out = frameChunk(out, "IDAT", std::size_t(zlibBytes));
    frameChunk(out, "IEND", 0);
    return {file, length};
}

} // namespace

EncodedPng encodePng8(const PngPixels& pixels, const PngEncoding& encoding) {
    return encodePng(pixels, encoding, 1);
}

EncodedPng encodePng16(const PngPixels& pixels, const PngEncoding& encoding) {
    return encodePng(pixels, encoding, 2);
}

} // namespace ocrin
