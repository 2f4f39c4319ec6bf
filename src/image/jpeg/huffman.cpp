#include "image/jpeg/huffman.h"

#include "image/jpeg/coefficients.h"

namespace ocrin::jpeg {

namespace {

constexpr int lookupBits = 8;

/// The fast coefficient entry of symbol `symbol` with a code of `length` <= 8 bits.
std::int32_t fastCoefficientEntry(int symbol, int length, int index) noexcept {
    const int size = symbol & 15;
    if (size == 0 || length + size > lookupBits)
        return 0;
    const int bits = (index >> (lookupBits - length - size)) & ((1 << size) - 1);
    const int value = extendSign(bits, size);
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(value) << 16) | (symbol >> 4) << 8 |
           (length + size);
}

/// The extended look-up entry of symbol `symbol` with a code of `length` <= 8 bits, at index
/// `index` of the 8-bit look-up.
std::int32_t extendedEntry(int symbol, int length, int index) noexcept {
    const int extraBits = symbol & 15;
    if (extraBits == 0 || length + extraBits > lookupBits)
        return symbol | length << 8;
    const int extra = (index >> (lookupBits - length - extraBits)) & ((1 << extraBits) - 1);
    return symbol | 0x8000 | (length + extraBits) << 8 | extra << 16;
}

/// Hands out the tree's nodes in order: -1, -3, -5, ...
class TreeNodes {
public:
    /// The next node, or 0 when the tree is full.
    int take() noexcept {
        if (-next >= HuffmanTable::treeEntries)
            return 0;
        const int node = next;
        next -= 2;
        return node;
    }

private:
    int next = -1;
};

/// Enters a code of `length` <= 8 bits in every look-up index that starts with it.
void addShortCode(HuffmanTable& table, int symbol, int length, std::uint32_t code) noexcept {
    const int first = static_cast<int>(code << (lookupBits - length));
    for (int index = first; index < first + (1 << (lookupBits - length)); ++index) {
        table.lookup[index] = symbol;
        table.lookupExt[index] = extendedEntry(symbol, length, index);
        table.fastCoefficient[index] = fastCoefficientEntry(symbol, length, index);
    }
}

/// The node that tree entry `entry` leads to, taking a new one while it is free; 0 when the tree
/// is full, a symbol when a shorter code already ends there.
int childNode(std::int32_t& entry, TreeNodes& nodes) noexcept {
    if (entry == 0)
        entry = nodes.take();
    return entry;
}

/// Enters a code of more than 8 bits: its first 8 bits lead from the look-up tables to a tree
/// node, and each further bit one node on. False when the tree is full or a shorter code owns a
/// node on the way, which only counts that do not fit cause.
bool addLongCode(HuffmanTable& table, TreeNodes& nodes, int symbol, int length,
                 std::uint32_t code) noexcept {
    const std::uint32_t prefix = (code >> (length - lookupBits)) & 0xFF;
    std::int32_t& root = table.lookup[prefix];
    if (root == 0) {
        root = nodes.take();
        if (root == 0)
            return false;
        table.lookupExt[prefix] = root;
    }
    int node = root;
    if (node > 0)
        return false;
    for (int bit = length - lookupBits - 1; bit > 0; --bit) {
        node = childNode(table.tree[-(node + static_cast<int>((code >> bit) & 1))], nodes);
        if (node >= 0)
            return false;
    }
    table.tree[-(node + static_cast<int>(code & 1))] = symbol;
    return true;
}

} // namespace

bool fitsCodeSpace(const std::array<std::uint8_t, 17>& counts) noexcept {
    std::uint32_t nextCode = 0;
    for (int length = 1; length <= 16; ++length) {
        nextCode += counts[length];
        if (nextCode > 1u << length)
            return false;
        nextCode <<= 1;
    }
    return true;
}

bool buildHuffmanTable(const HuffmanDefinition& definition, HuffmanTable& table) noexcept {
    table.lookup.fill(0);
    table.lookupExt.fill(0);
    table.codeLength.fill(0);
    table.tree.fill(0);
    table.fastCoefficient.fill(0);

    TreeNodes nodes;
    std::uint32_t code = 0;
    int position = 0; // in code order, which is also the order of `symbols`
    for (int length = 1; length <= 16; ++length) {
        for (int i = 0; i < definition.counts[length] && position < 256; ++i, ++code, ++position) {
            if (code >= 1u << length) // over-subscribed counts
                return false;
            const int symbol = definition.symbols[position];
            table.codeLength[symbol] = static_cast<std::uint8_t>(length);
            if (length <= lookupBits)
                addShortCode(table, symbol, length, code);
            else if (!addLongCode(table, nodes, symbol, length, code))
                return false;
        }
        code <<= 1;
    }
    return true;
}

} // namespace ocrin::jpeg
