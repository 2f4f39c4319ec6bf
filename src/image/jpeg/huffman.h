#pragma once

#include "image/jpeg/bit_reader.h"

#include <array>
#include <cstdint>

// Huffman decoding tables of the JPEG decoder: built from a DHT segment's code counts and symbols,
// they resolve every code of up to 8 bits with one look-up and walk a small tree for longer ones.

namespace ocrin::jpeg {

/// What a DHT segment gives one table slot. `counts[0]` is 0, `counts[L]` the number of codes of
/// L bits; `symbols` lists the symbol values in code order.
struct HuffmanDefinition {
    std::array<std::uint8_t, 17> counts;
    std::array<std::uint8_t, 256> symbols;
};

/// Whether the canonical codes of `counts` fit their lengths: no length gets more codes than the
/// code space left for it.
bool fitsCodeSpace(const std::array<std::uint8_t, 17>& counts) noexcept;

/// Decoding tables for one slot.
///
/// `lookup` and `lookupExt` are indexed by the next 8 bits. `lookup` holds the symbol of a code
/// of up to 8 bits, a negative tree node for the prefix of a longer code, or 0 where no code
/// starts. `lookupExt` holds the same tree nodes; for a code of L <= 8 bits whose symbol S has
/// n = S & 15 extra bits it holds S | L << 8, or, when the extra bits fit in the same 8 bits,
/// S | 0x8000 | (L + n) << 8 | E << 16 with E their value.
///
/// Tree node v (-1, -3, -5, ...) owns the entries -v - 1 (next bit 1) and -v (next bit 0), each
/// holding the next node, a symbol, or 0 while free.
struct HuffmanTable {
    /// The most that 255 codes can need, counts that over-subscribe the code space refused: 261
    /// nodes, for 2 codes of 15 bits and 253 of 16. The nodes below one 8-bit prefix number its
    /// codes less one, plus one for each length along the edge of the used code space.
    static constexpr int treeEntries = 2 * 261;

    std::array<std::int32_t, 256> lookup;
    std::array<std::int32_t, 256> lookupExt;
    std::array<std::uint8_t, 256> codeLength; // 0 for symbols the table does not hold
    std::array<std::int32_t, treeEntries> tree;
    /// For AC decoding, by the next 8 bits: when they hold a whole code of a coefficient (size
    /// 1..15) and its extra bits, value << 16 | run << 8 | bits taken; else 0.
    std::array<std::int32_t, 256> fastCoefficient;
};

/// Builds `table` from `definition`. False when the tree would not fit, which counts that pass
/// `fitsCodeSpace` never cause.
bool buildHuffmanTable(const HuffmanDefinition& definition, HuffmanTable& table) noexcept;

namespace detail {
/// Walks the tree from `node` with the bits after the first 8 of the window; answers the symbol
/// and the code's length.
inline int walkTree(const HuffmanTable& table, std::uint32_t window, int node,
                    int& length) noexcept {
    std::uint32_t mask = 0x00800000;
    length = 8;
    do {
        node = table.tree[-(node + ((window & mask) != 0 ? 1 : 0))];
        mask >>= 1;
        ++length;
    } while (node < 0);
    return node;
}
} // namespace detail

/// Consumes one code and answers its symbol. Bits that match no code give symbol 0.
inline int decodeSymbol(BitReader& reader, BitReader::Window& window,
                        const HuffmanTable& table) noexcept {
    int symbol = table.lookup[window.bits >> 24];
    if (symbol >= 0) {
        reader.getBitsNoMarkers(window, table.codeLength[symbol]);
        return symbol;
    }
    int length;
    symbol = detail::walkTree(table, window.bits, symbol, length);
    reader.getBitsNoMarkers(window, length);
    return symbol;
}

/// Consumes one code and the symbol's extra bits (symbol & 15 of them), whose raw value goes to
/// `extra`.
inline int decodeSymbol(BitReader& reader, BitReader::Window& window, const HuffmanTable& table,
                        int& extra) noexcept {
    const std::int32_t entry = table.lookupExt[window.bits >> 24];
    if (entry < 0) {
        int length;
        const int symbol = detail::walkTree(table, window.bits, entry, length);
        reader.getBitsNoMarkers(window, length);
        extra = static_cast<int>(reader.getBitsNoMarkers(window, symbol & 15));
        return symbol;
    }
    if ((entry & 0x8000) != 0) {
        reader.getBitsNoMarkers(window, (entry >> 8) & 31);
        extra = entry >> 16;
        return entry & 0xFF;
    }
    const int length = (entry >> 8) & 31;
    const int extraBits = entry & 15;
    if (length + extraBits <= BitReader::availableBits(window)) {
        const std::uint32_t both = reader.getBitsNoMarkers(window, length + extraBits);
        extra = static_cast<int>(both & ((1u << extraBits) - 1));
    } else {
        reader.getBitsNoMarkers(window, length);
        extra = static_cast<int>(reader.getBitsNoMarkers(window, extraBits));
    }
    return entry & 0xFF;
}

/// The same for a caller that keeps no window of its own.
inline int decodeSymbol(BitReader& reader, const HuffmanTable& table) noexcept {
    BitReader::Window window = reader.borrowWindow();
    const int symbol = decodeSymbol(reader, window, table);
    reader.returnWindow(window);
    return symbol;
}

} // namespace ocrin::jpeg
