#pragma once

#include <algorithm>
#include <array>
#include <cstdint>

// The inverse DCT of the JPEG decoder: 8 x 8 dequantised coefficients (natural order, row =
// vertical frequency) to 8 x 8 samples, level-shifted by 128 and clamped to 0..255, row-major with
// no gap. Work is spent only on coefficients that can be non-zero.
//
// The arithmetic is 32-bit fixed point that wraps modulo 2^32, so corrupt coefficients give
// meaningless but well-defined samples. Every shortcut gives exactly the bytes of the full
// transform with the coefficients beyond the count taken as zero, for any input. The routines
// keep no state: any thread may call them on its own buffers.

namespace ocrin::jpeg {

/// `count` is 1 + the zig-zag position of the last coefficient that may be non-zero (1..64); every
/// position from there on must be zero. Writes all 64 bytes.
void idct(const std::int16_t* coefficients, std::uint8_t* destination, int count) noexcept;

/// For a block whose only non-zero coefficients lie in rows and columns 0..3; reads only those.
void idct_4x4(const std::int16_t* coefficients, std::uint8_t* destination) noexcept;

/// Entry p is the natural index (row x 8 + column) of the p-th coefficient of a block's scan.
inline constexpr std::array<std::uint8_t, 64> zigZagOrder = [] {
    std::array<std::uint8_t, 64> order{};
    int position = 0;
    for (int diagonal = 0; diagonal < 15; ++diagonal) {
        // Odd anti-diagonals run down to the left, even ones up to the right.
        for (int step = 0; step <= diagonal; ++step) {
            const int row = diagonal % 2 != 0 ? step : diagonal - step;
            const int column = diagonal - row;
            if (row < 8 && column < 8)
                order[position++] = static_cast<std::uint8_t>(row * 8 + column);
        }
    }
    return order;
}();

/// At (count - 1) x 8 + row: how many leading columns of that row can be non-zero when the first
/// `count` coefficients of the scan can (0..8).
inline constexpr std::array<std::uint8_t, 512> s_idct_row_table = [] {
    std::array<std::uint8_t, 512> table{};
    std::array<std::uint8_t, 8> columns{};
    for (int count = 1; count <= 64; ++count) {
        const int index = zigZagOrder[count - 1];
        std::uint8_t& reach = columns[index / 8];
        reach = std::max(reach, static_cast<std::uint8_t>(index % 8 + 1));
        std::copy(columns.begin(), columns.end(), table.begin() + (count - 1) * 8);
    }
    return table;
}();

/// At count - 1: how many leading rows can be non-zero when the first `count` coefficients of the
/// scan can (1..8).
inline constexpr std::array<std::uint8_t, 64> s_idct_col_table = [] {
    std::array<std::uint8_t, 64> table{};
    std::uint8_t rows = 0;
    for (int count = 1; count <= 64; ++count) {
        rows = std::max(rows, static_cast<std::uint8_t>(zigZagOrder[count - 1] / 8 + 1));
        table[count - 1] = rows;
    }
    return table;
}();

} // namespace ocrin::jpeg
