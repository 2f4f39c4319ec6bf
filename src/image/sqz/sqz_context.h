#pragma once

#include "image/sqz/sqz_bit_buffer.h"
#include "image/sqz/sqz_decoder.h"

#include <array>
#include <cstdint>

// The state of one SQZ decoding: the coefficient planes, their subbands in the order the stream
// codes them, and the lists of the bit-plane code.
//
// A plane of width x height coefficients holds its wavelet levels in place. Level l of L (0
// coarsest) is a W_l x H_l image in the top-left corner, in the plane rows that are multiples of
// 2^(L-1-l); its even rows and left ceil(W_l / 2) columns are the low-pass halves, and its low-pass
// quarter is the level l - 1 image.

namespace ocrin {

inline constexpr int SQZ_max_planes = 3;
inline constexpr int SQZ_max_levels = 8;
inline constexpr int SQZ_bands_per_level = 4;
inline constexpr std::uint8_t SQZ_magic = 0xA5;
inline constexpr std::uint64_t SQZ_min_side = 8;
inline constexpr std::uint64_t SQZ_max_side = 65535;
inline constexpr std::array<std::uint64_t, 4> SQZ_number_of_planes = {1, 3, 3, 3};

/// A position of a band.
struct SQZ_list_node_t {
    std::uint16_t x;
    std::uint16_t y;
};

/// A list of positions: an array inside its band's node pool.
struct SQZ_list_t {
    SQZ_list_node_t* nodes = nullptr;
    std::uint64_t length = 0;
};

/// The band's lists live in one pool of 2 x width x height nodes. `insignificant` fills the first
/// half and closes up in place as positions leave it; `significant` starts the second half and
/// `newly_significant` follows right after it, so that merging the two is a change of length. A
/// position is in exactly one list.
struct SQZ_dwt_subband_t {
    SQZ_list_node_t* node_pool = nullptr; // from the band's start on
    std::uint64_t pool_capacity = 0;      // positions of the band
    std::uint64_t pool_used = 0;          // positions listed at the start
    SQZ_list_t insignificant;             // in scan order
    SQZ_list_t significant;       // before the current bit plane, in the order they became so
    SQZ_list_t newly_significant; // in the current bit plane's sorting pass
    std::int16_t* band_coefficients = nullptr; // coefficient (0, 0); (x, y) is at y x stride + x
    std::uint64_t width = 0;
    std::uint64_t height = 0;
    std::uint64_t stride = 0;      // in coefficients
    std::int32_t max_bitplane = 0; // read at the band's start; -1 when the data ended there
    std::int32_t bitplane = 0;     // of the band's next pass; 0 once complete
    std::int32_t start_round = 0;
};

struct SQZ_plane_t {
    /// [level][band]; band 0 exists at level 0 only.
    SQZ_dwt_subband_t bands[SQZ_max_levels][SQZ_bands_per_level];
    std::int16_t* plane_coefficients = nullptr;
};

/// Owns the coefficient buffer and the bands' node pools until `SQZ_common_free_context`.
struct SQZ_context_t {
    SQZ_plane_t planes[SQZ_max_planes];
    /// width x height coefficients per plane, plane after plane, rows of `width`.
    std::int16_t* coefficient_buffer = nullptr;
    SQZ_bit_buffer_t bit_buffer;
    SQZ_image_descriptor_t descriptor;
};

/// The round in which each band starts coding, [colour mode][plane][level][band]. Luma bands
/// start by level, their diagonal band a round after the others; chroma bands a round later.
inline constexpr auto SQZ_schedule = [] {
    std::array<std::array<std::array<std::array<std::uint8_t, 4>, 8>, 3>, 4> table{};
    for (auto& mode : table)
        for (int plane = 0; plane < SQZ_max_planes; ++plane)
            for (int level = 0; level < SQZ_max_levels; ++level) {
                const int delay = plane == 0 ? 0 : 1;
                auto& bands = mode[plane][level];
                bands[0] = static_cast<std::uint8_t>(level == 0 ? delay : 0);
                bands[1] = bands[2] = static_cast<std::uint8_t>(level + 1 + delay);
                bands[3] = static_cast<std::uint8_t>(level + 2 + delay);
            }
    return table;
}();

/// Size of the level images of a side of `size` samples: [level] for `levels` levels.
std::uint64_t SQZ_level_size(std::uint64_t size, std::uint64_t levels,
                             std::uint64_t level) noexcept;

/// Reads the 48-bit header. False for a wrong magic, or when no byte is left after the header.
bool SQZ_decode_header(SQZ_image_descriptor_t& descriptor, SQZ_bit_buffer_t& reader) noexcept;

/// Whether the header keeps every level image at least 8 x 8, and its fields in range.
bool SQZ_check_limits(const SQZ_image_descriptor_t& descriptor) noexcept;

/// Allocates the coefficient buffer and lays the bands out; 0, or -1.
int SQZ_common_init_context(SQZ_context_t& context) noexcept;

/// Releases the coefficient buffer and every node pool.
void SQZ_common_free_context(SQZ_context_t& context) noexcept;

struct SQZ_scan_context_t;
using SQZ_band_start_routine = int (*)(SQZ_dwt_subband_t& band, SQZ_scan_context_t& scan,
                                       SQZ_bit_buffer_t& reader);
using SQZ_bitplane_routine = int (*)(SQZ_dwt_subband_t& band, SQZ_bit_buffer_t& reader);

/// Calls `visit(plane, level, band)` for every band of the context, in the schedule's order.
template <class Visit>
void SQZ_for_each_band_in_schedule_order(std::uint64_t planes, std::uint64_t levels,
                                         Visit&& visit) {
    const auto bandsOf = [](std::uint64_t level) { return level == 0 ? 0 : 1; };
    for (std::uint64_t level = 0; level < levels; ++level)
        for (int band = bandsOf(level); band < SQZ_bands_per_level; ++band)
            visit(0, level, band);
    if (planes < 3)
        return;
    for (std::uint64_t level = 0; level < levels; ++level)
        for (int band = bandsOf(level); band < SQZ_bands_per_level; ++band)
            for (int plane = 1; plane < 3; ++plane)
                visit(plane, level, band);
}

/// Interleaves the bands' bit planes round after round until every band is complete or the data
/// runs out (both give 0); a failing band start ends it with its result.
int SQZ_schedule_task(SQZ_context_t& context, SQZ_band_start_routine startBand,
                      SQZ_bitplane_routine decodeBitplane) noexcept;

} // namespace ocrin
