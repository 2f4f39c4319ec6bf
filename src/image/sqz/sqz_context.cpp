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

    const std::uint64_t levels = d.dwt_levels;
    for (std::uint64_t p = 0; p < d.num_planes; ++p) {
        SQZ_plane_t& plane = context.planes[p];
        plane.plane_coefficients = context.coefficient_buffer + p * planeSize;
        for (std::uint64_t level = 0; level < levels; ++level) {
            const std::uint64_t w = SQZ_level_size(d.width, levels, level);
            const std::uint64_t h = SQZ_level_size(d.height, levels, level);
            const std::uint64_t pitch = d.width << (levels - 1 - level);
            const std::uint64_t lowWidth = (w + 1) / 2;
            const std::uint64_t lowHeight = (h + 1) / 2;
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
                const int chromaDelay = p == 0 ? 0 : d.subsampling;
                band.start_round = SQZ_schedule[static_cast<std::size_t>(d.color_mode)][p][level]
                                               [static_cast<std::size_t>(b)] +
                                   chromaDelay;
            }
        }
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
    const SQZ_image_descriptor_t& d = context.descriptor;
    SQZ_bit_buffer_t& reader = context.bit_buffer;
    SQZ_scan_context_t scan{};
    scan.scan_order = d.scan_order;

    for (std::int32_t round = 0;; ++round) {
        if (SQZ_bit_buffer_at_end(reader))
            return 0;
        bool unfinished = false;
        int result = 0;
        bool stopped = false;
        SQZ_for_each_band_in_schedule_order(
            d.num_planes, d.dwt_levels, [&](std::uint64_t plane, std::uint64_t level, int b) {
                if (stopped)
                    return;
                SQZ_dwt_subband_t& band = context.planes[plane].bands[level][b];
                if (round < band.start_round) {
                    unfinished = true;
                    return;
                }
                if (round > band.start_round && band.bitplane == 0)
                    return;
                if (round == band.start_round) {
                    result = SQZ_scan_init(scan, band);
                    if (result == 0)
                        result = startBand(band, scan, reader);
                    if (result != 0) {
                        stopped = true;
                        return;
                    }
                }
                if (decodeBitplane(band, reader) == 0) {
                    stopped = true; // the data has run out
                    return;
                }
                if (band.bitplane != 0)
                    unfinished = true;
            });
        if (stopped)
            return result;
        if (!unfinished)
            return 0;
    }
}

} // namespace ocrin
