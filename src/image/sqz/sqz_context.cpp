#include "image/sqz/sqz_context.h"

#include "image/sqz/sqz_scan.h"

#include <bit>
#include <cstdlib>
#include <limits>

namespace ocrin {
namespace {

bool hasBands(int level, int band) {
    return level == 0 || band != 0;
}

/// Lays out the bands of one level of plane `p`: the quarters of its level image, whose rows lie
/// `pitch` apart in the plane. Each band takes every other row, the upper ones the even rows.
void layOutLevel(SQZ_plane_t& plane, const SQZ_image_descriptor_t& d, std::uint64_t p,
                 std::uint64_t level) {
    const std::uint64_t levels = d.dwt_levels;
    const std::uint64_t w = SQZ_level_size(d.width, levels, level);
    const std::uint64_t h = SQZ_level_size(d.height, levels, level);
    const std::uint64_t pitch = d.width << (levels - 1 - level);
    const std::uint64_t lowWidth = (w + 1) / 2;
    const std::uint64_t lowHeight = (h + 1) / 2;
    const int chromaDelay = p == 0 ? 0 : d.subsampling;
    for (int b = 0; b < SQZ_bands_per_level; ++b) {
        if (!hasBands(static_cast<int>(level), b))
            continue;
        SQZ_dwt_subband_t& band = plane.bands[level][b];
        const bool right = b == 1 || b == 3;
        const bool bottom = b >= 2;
        band.width = right ? w / 2 : lowWidth;
        band.height = bottom ? h / 2 : lowHeight;
        band.stride = 2 * pitch;
        band.band_coefficients =
            plane.plane_coefficients + (bottom ? pitch : 0) + (right ? lowWidth : 0);
        band.start_round = SQZ_schedule[static_cast<std::size_t>(d.color_mode)][p][level]
                                       [static_cast<std::size_t>(b)] +
                           chromaDelay;
    }
}

/// How a band's turn in a round ended.
enum class Turn : std::uint8_t {
    idle,    // the band is complete
    pending, // the band starts in a later round, or has bit planes left
    stop,    // the data has run out, or the band's start failed
};

/// Gives the bands their turns: in its first round a band sets its scan up and starts, and in
/// every round from then on it decodes one bit plane.
struct BandTurns {
    SQZ_bit_buffer_t& reader;
    SQZ_band_start_routine startBand;
    SQZ_bitplane_routine decodeBitplane;
    SQZ_scan_context_t scan{};
    int result = 0; // of the failed start that stopped the decoding, else 0

    Turn take(SQZ_dwt_subband_t& band, std::int32_t round) noexcept {
        if (round < band.start_round)
            return Turn::pending;
        if (round == band.start_round) {
            result = SQZ_scan_init(scan, band);
            if (result == 0)
                result = startBand(band, scan, reader);
            if (result != 0)
                return Turn::stop;
        } else if (band.bitplane == 0) {
            return Turn::idle; // complete in an earlier round
        }
        if (decodeBitplane(band, reader) == 0)
            return Turn::stop; // the data has run out
        return band.bitplane != 0 ? Turn::pending : Turn::idle;
    }
};

/// One round over the bands in the schedule's order; it ends early at a band that stops the
/// decoding. `idle` once every band is complete.
Turn playRound(SQZ_context_t& context, BandTurns& turns, std::int32_t round) noexcept {
    Turn outcome = Turn::idle;
    SQZ_for_each_band_in_schedule_order(
        context.descriptor.num_planes, context.descriptor.dwt_levels,
        [&](std::uint64_t plane, std::uint64_t level, int b) {
            if (outcome == Turn::stop)
                return;
            const Turn turn = turns.take(context.planes[plane].bands[level][b], round);
            if (turn != Turn::idle)
                outcome = turn;
        });
    return outcome;
}

} // namespace

std::uint64_t SQZ_level_size(std::uint64_t size, std::uint64_t levels,
                             std::uint64_t level) noexcept {
    for (std::uint64_t l = levels - 1; l > level; --l)
        size = (size + 1) / 2;
    return size;
}

bool SQZ_decode_header(SQZ_image_descriptor_t& descriptor, SQZ_bit_buffer_t& reader) noexcept {
    const std::int32_t magic = SQZ_bit_buffer_read_field(reader, 8);
    const std::int32_t width = SQZ_bit_buffer_read_field(reader, 16);
    const std::int32_t height = SQZ_bit_buffer_read_field(reader, 16);
    const std::int32_t colorMode = SQZ_bit_buffer_read_field(reader, 2);
    const std::int32_t levels = SQZ_bit_buffer_read_field(reader, 3);
    const std::int32_t scanOrder = SQZ_bit_buffer_read_field(reader, 2);
    const std::int32_t subsampling = SQZ_bit_buffer_read_field(reader, 1);
    descriptor.width = static_cast<std::uint64_t>(width) + 1;
    descriptor.height = static_cast<std::uint64_t>(height) + 1;
    descriptor.color_mode = colorMode;
    descriptor.dwt_levels = static_cast<std::uint64_t>(levels) + 1;
    descriptor.scan_order = scanOrder;
    descriptor.subsampling = subsampling;
    if (colorMode >= 0)
        descriptor.num_planes = SQZ_number_of_planes[static_cast<std::size_t>(colorMode)];
    // A stream that ends inside the header also ends right after it.
    return magic == SQZ_magic && !SQZ_bit_buffer_at_end(reader);
}

bool SQZ_check_limits(const SQZ_image_descriptor_t& d) noexcept {
    const auto sideFits = [](std::uint64_t side) {
        return side >= SQZ_min_side && side <= SQZ_max_side;
    };
    if (!sideFits(d.width) || !sideFits(d.height))
        return false;
    if (d.color_mode < 0 || d.color_mode > 3 || d.scan_order < 0 || d.scan_order > 3)
        return false;
    // Keeps the coarsest level image at least 8 x 8.
    const auto log2Floor =
        static_cast<std::uint64_t>(std::bit_width(std::min(d.width, d.height)) - 1);
    return d.dwt_levels >= 1 && d.dwt_levels <= SQZ_max_levels && d.dwt_levels + 2 <= log2Floor;
}

int SQZ_common_init_context(SQZ_context_t& context) noexcept {
    const SQZ_image_descriptor_t& d = context.descriptor;
    const std::uint64_t planeSize = d.width * d.height;
    const std::uint64_t count = planeSize * d.num_planes;
    if (count > std::numeric_limits<std::size_t>::max() / sizeof(std::int16_t))
        return SQZ_out_of_memory;
    context.coefficient_buffer =
        static_cast<std::int16_t*>(std::calloc(count, sizeof(std::int16_t)));
    if (!context.coefficient_buffer)
        return SQZ_out_of_memory;

    for (std::uint64_t p = 0; p < d.num_planes; ++p) {
        SQZ_plane_t& plane = context.planes[p];
        plane.plane_coefficients = context.coefficient_buffer + p * planeSize;
        for (std::uint64_t level = 0; level < d.dwt_levels; ++level)
            layOutLevel(plane, d, p, level);
    }
    return SQZ_ok;
}

void SQZ_common_free_context(SQZ_context_t& context) noexcept {
    std::free(context.coefficient_buffer);
    context.coefficient_buffer = nullptr;
    for (std::uint64_t p = 0; p < context.descriptor.num_planes && p < SQZ_max_planes; ++p)
        for (auto& level : context.planes[p].bands)
            for (auto& band : level) {
                std::free(band.node_pool);
                band.node_pool = nullptr;
            }
}

int SQZ_schedule_task(SQZ_context_t& context, SQZ_band_start_routine startBand,
                      SQZ_bitplane_routine decodeBitplane) noexcept {
    BandTurns turns = {
        .reader = context.bit_buffer, .startBand = startBand, .decodeBitplane = decodeBitplane};
    turns.scan.scan_order = context.descriptor.scan_order;
    for (std::int32_t round = 0; !SQZ_bit_buffer_at_end(context.bit_buffer); ++round) {
        const Turn outcome = playRound(context, turns, round);
        if (outcome == Turn::stop)
            return turns.result;
        if (outcome == Turn::idle)
            return 0;
    }
    return 0;
}

} // namespace ocrin
