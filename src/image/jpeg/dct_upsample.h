#pragma once

#include "image/jpeg/idct.h"

#include <algorithm>
#include <array>
#include <cstdint>

// Chroma brought to twice its resolution in the frequency domain, for JPEG frames whose luma is
// sampled 2 x 2 and whose chroma 1 x 1. Each quadrant of the 16 x 16 pixels is the 8 x 8 inverse
// DCT of a 4 x 4 block of low frequencies, made from the chroma block by integer weights in units
// of 1/1024. Keeps no state: any thread may call it on its own buffers.

namespace ocrin::jpeg {

/// Turns one chroma coefficient block (natural order, dequantised, with its coefficient count)
/// into the four 8 x 8 sample blocks that cover its 16 x 16 pixels: top-left, top-right,
/// bottom-left, bottom-right, 64 bytes each, one after another.
void expandChromaBlock(const std::int16_t* coefficients, int count,
                       std::uint8_t* quadrants) noexcept;

/// 4 x 4 integers; [i][j] holds horizontal index i, vertical index j.
using Matrix44 = std::array<std::array<std::int32_t, 4>, 4>;

/// The frequency-domain stage of `expandChromaBlock`. Each row of the block and then each column
/// of that result is split by two maps: one gives the four low frequencies that the two halves of
/// the row (or column) share, the other those that change sign from one half to the other. p takes
/// the shared part both ways, q differs vertically, r horizontally, s both ways. The top-left
/// quadrant's coefficients are then p + q + r + s, the top-right's p + q - r - s, the
/// bottom-left's p - q + r - s and the bottom-right's p - q - r + s.
struct ChromaTransform {
    Matrix44 p;
    Matrix44 q;
    Matrix44 r;
    Matrix44 s;
};

/// Reads only the rows and columns that the count lets be non-zero.
ChromaTransform transformChroma(const std::int16_t* coefficients, int count) noexcept;

/// At count - 1 (0 for counts below 1): (rows << 4) | columns, the numbers of leading rows and
/// columns that can be non-zero when the first `count` coefficients of the scan can.
inline constexpr std::array<std::uint8_t, 64> s_max_rc = [] {
    std::array<std::uint8_t, 64> table{};
    int rows = 0;
    int columns = 0;
    for (int count = 1; count <= 64; ++count) {
        rows = std::max(rows, zigZagOrder[count - 1] / 8 + 1);
        columns = std::max(columns, zigZagOrder[count - 1] % 8 + 1);
        table[count - 1] = static_cast<std::uint8_t>(rows << 4 | columns);
    }
    return table;
}();

} // namespace ocrin::jpeg
