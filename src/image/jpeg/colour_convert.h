#pragma once

#include <array>
#include <cstdint>

// Turns lines of a JPEG decoder's sample buffer into output pixels: YCbCr as JFIF defines it to
// R, G, B, 255 in 16-bit fixed point, or a plain copy of grey samples. Chroma is repeated over the
// pixels it covers, except in the expanded layout, whose chroma is already at full resolution.
//
// The sample buffer holds one MCU row: each MCU's 8 x 8 blocks (64 bytes, row-major) one after
// another. `row` is the line within the MCU row, `mcus` the MCUs across.

namespace ocrin::jpeg {

/// Colour terms by chroma sample s, with k = s - 128.
struct ColourTables {
    std::array<std::int32_t, 256> crToR; // (91881 k + 32768) >> 16
    std::array<std::int32_t, 256> cbToB; // (116130 k + 32768) >> 16
    std::array<std::int32_t, 256> crToG; // -46802 k, not yet shifted
    std::array<std::int32_t, 256> cbToG; // -22554 k + 32768: the half of the later shift
};

void fillColourTables(ColourTables& tables) noexcept;

inline std::uint8_t clampSample(int value) noexcept {
    return static_cast<std::uint8_t>(value < 0 ? 0 : value > 255 ? 255 : value);
}

/// Writes R, G, B, 255.
inline void convertPixel(const ColourTables& tables, int y, int cb, int cr,
                         std::uint8_t* out) noexcept {
    out[0] = clampSample(y + tables.crToR[cr]);
    out[1] = clampSample(y + ((tables.crToG[cr] + tables.cbToG[cb]) >> 16));
    out[2] = clampSample(y + tables.cbToB[cb]);
    out[3] = 255;
}

/// One grey byte per pixel: MCUs of one block.
void convertGreyLine(const std::uint8_t* samples, int mcus, int row, std::uint8_t* out) noexcept;
/// MCUs of Y, Cb, Cr.
void convertH1V1Line(const ColourTables& tables, const std::uint8_t* samples, int mcus, int row,
                     std::uint8_t* out) noexcept;
/// MCUs of Y left, Y right, Cb, Cr: each chroma sample serves two neighbouring pixels.
void convertH2V1Line(const ColourTables& tables, const std::uint8_t* samples, int mcus, int row,
                     std::uint8_t* out) noexcept;
/// MCUs of Y top, Y bottom, Cb, Cr: lines `row` (even) and `row` + 1, which share their chroma
/// line, into `out0` and `out1`.
void convertH1V2Lines(const ColourTables& tables, const std::uint8_t* samples, int mcus, int row,
                      std::uint8_t* out0, std::uint8_t* out1) noexcept;
/// MCUs of 12 blocks: Y, Cb and Cr, four of each in the order top-left, top-right, bottom-left,
/// bottom-right, chroma at full resolution. Computes the colour terms directly, eight pixels at a
/// time, with the same results as the tables.
void convertExpandedLine(const std::uint8_t* samples, int mcus, int row,
                         std::uint8_t* out) noexcept;

} // namespace ocrin::jpeg
