#include "image/sqz/sqz_bitplane.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace ocrin {
namespace {

constexpr int topBitplaneBits = 4;

std::uint16_t& wordAt(const SQZ_dwt_subband_t& band, SQZ_list_node_t node) {
    return reinterpret_cast<std::uint16_t&>(
        band.band_coefficients[static_cast<std::uint64_t>(node.y) * band.stride + node.x]);
}

/// The run length of a sorting pass, an interleaved Elias-gamma code; nothing when the data ends
/// after a continuation flag. A code longer than any band saturates.
bool readRun(SQZ_bit_buffer_t& reader, std::uint64_t& run) {
    constexpr std::uint64_t saturated = std::numeric_limits<std::uint64_t>::max();
    run = 1;
    while (!SQZ_bit_buffer_at_end(reader)) {
        if (SQZ_bit_buffer_read_bit(reader) != 0)
            break;
        if (SQZ_bit_buffer_at_end(reader))
            return false;
        const unsigned bit = SQZ_bit_buffer_read_bit(reader);
        run = run > (saturated - 1) / 2 ? saturated : 2 * run + bit;
    }
    return true;
}

/// Walks the insignificant list once: the positions it passes over close up behind the cursor,
/// the ones it names move to the end of the newly significant list.
class SortingCursor {
public:
    SortingCursor(SQZ_dwt_subband_t& passBand, int bitplane)
        : band(passBand), list(passBand.insignificant),
          planeBit(static_cast<std::uint16_t>(1u << bitplane)) {}

    ~SortingCursor() {
        // Whatever the cursor did not reach follows the positions kept before it.
        std::memmove(list.nodes + kept, list.nodes + next,
                     (list.length - next) * sizeof(SQZ_list_node_t));
        list.length = kept + (list.length - next);
    }

    bool atEnd() const { return next == list.length; }

    /// Passes over up to `count` positions.
    void skip(std::uint64_t count) {
        count = std::min(count, list.length - next);
        if (kept != next)
            std::memmove(list.nodes + kept, list.nodes + next, count * sizeof(SQZ_list_node_t));
        kept += count;
        next += count;
    }

    void nameSignificant(unsigned signBit) {
        const SQZ_list_node_t node = list.nodes[next++];
        wordAt(band, node) |= static_cast<std::uint16_t>(planeBit | signBit);
        SQZ_list_t& fresh = band.newly_significant;
        fresh.nodes[fresh.length++] = node;
    }

private:
    SQZ_dwt_subband_t& band;
    SQZ_list_t& list;
    std::uint16_t planeBit;
    std::uint64_t next = 0; // the cursor
    std::uint64_t kept = 0; // positions before the cursor that stay insignificant
};

} // namespace

int SQZ_decode_init_subband(SQZ_dwt_subband_t& band, SQZ_scan_context_t& scan,
                            SQZ_bit_buffer_t& reader) noexcept {
    const std::uint64_t count = band.width * band.height;
    if (count > std::numeric_limits<std::size_t>::max() / (2 * sizeof(SQZ_list_node_t)))
        return SQZ_out_of_memory;
    // Every node is written before it is read, so the pool needs no zeroing.
    band.node_pool =
        static_cast<SQZ_list_node_t*>(std::malloc(2 * count * sizeof(SQZ_list_node_t)));
    if (!band.node_pool && count != 0)
        return SQZ_out_of_memory;
    band.pool_capacity = count;
    band.pool_used = SQZ_scan_fill_nodes(scan, band.node_pool);
    band.insignificant = {band.node_pool, band.pool_used};
    band.significant = {band.node_pool + count, 0};
    band.newly_significant = {band.node_pool + count, 0};

    band.max_bitplane = band.bitplane = SQZ_bit_buffer_read_field(reader, topBitplaneBits);
    return 0;
}

int SQZ_decode_sorting_pass(SQZ_dwt_subband_t& band, SQZ_bit_buffer_t& reader) noexcept {
    const int p = band.bitplane;
    if (band.insignificant.length == 0 || p <= 0)
        return 1;
    if (SQZ_bit_buffer_at_end(reader))
        return 0;

    SortingCursor cursor(band, p);
    while (!SQZ_bit_buffer_at_end(reader)) {
        const unsigned signBit = SQZ_bit_buffer_read_bit(reader);
        if (SQZ_bit_buffer_at_end(reader)) {
            if (!cursor.atEnd())
                cursor.nameSignificant(signBit);
            return 0;
        }
        std::uint64_t run = 0;
        if (!readRun(reader, run))
            return 0;
        cursor.skip(run - 1);
        if (cursor.atEnd())
            return SQZ_bit_buffer_at_end(reader) ? 0 : 1;
        cursor.nameSignificant(signBit);
    }
    return 0;
}

int SQZ_decode_bitplane(SQZ_dwt_subband_t& band, SQZ_bit_buffer_t& reader) noexcept {
    if (SQZ_decode_sorting_pass(band, reader) == 0)
        return 0;
    // Only a band with a bit plane above 0 has significant positions.
    if (band.bitplane > 0) {
        const auto planeBit = static_cast<std::uint16_t>(1u << band.bitplane);
        const SQZ_list_t& significant = band.significant;
        for (std::uint64_t i = 0; i < significant.length && !SQZ_bit_buffer_at_end(reader); ++i)
            if (SQZ_bit_buffer_read_bit(reader) != 0)
                wordAt(band, significant.nodes[i]) |= planeBit;
    }
    if (SQZ_bit_buffer_at_end(reader))
        return 0;

    // The new positions already follow the old ones.
    band.significant.length += band.newly_significant.length;
    band.newly_significant = {band.significant.nodes + band.significant.length, 0};
    if (band.bitplane > 0)
        --band.bitplane;
    return 1;
}

void SQZ_decode_round_coefficients(SQZ_context_t& context) noexcept {
    for (std::uint64_t p = 0; p < context.descriptor.num_planes; ++p)
        for (auto& level : context.planes[p].bands)
            for (SQZ_dwt_subband_t& band : level) {
                const int b = band.bitplane;
                if (band.max_bitplane == 0 || b < 2)
                    continue;
                // Bits 1 to b - 1.
                const auto middle =
                    static_cast<std::uint16_t>(((0xFFFFu << b) ^ 0xFFFEu) & 0xFFFFu);
                for (std::uint64_t i = 0; i < band.significant.length; ++i)
                    wordAt(band, band.significant.nodes[i]) |= middle;
            }
}

void SQZ_decode_signs(SQZ_context_t& context) noexcept {
    const SQZ_image_descriptor_t& d = context.descriptor;
    const std::uint64_t count = d.width * d.height * d.num_planes;
    std::int16_t* words = context.coefficient_buffer;
    for (std::uint64_t i = 0; i < count; ++i)
        words[i] = SQZ_signed_coefficient(words[i]);
}

} // namespace ocrin
