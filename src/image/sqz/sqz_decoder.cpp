/*
 * Turns an SQZ stream into pixels in one call: read and check the header, settle the output size,
 * then run bit planes, rounding, signs, inverse wavelet and colour conversion over one context on
 * the stack. Each stage works on what the earlier ones left in that context, so their order is
 * fixed. Colour conversion alone is handed the destination, so a failure before it leaves the
 * pixels unwritten.
 */
#include "image/sqz/sqz_decoder.h"

#include "image/sqz/sqz_bitplane.h"
#include "image/sqz/sqz_color.h"
#include "image/sqz/sqz_context.h"
#include "image/sqz/sqz_idwt.h"

#include <memory>

namespace ocrin {
namespace {

/// Releases the context's buffers on every way out.
struct ContextRelease {
    void operator()(SQZ_context_t* context) const noexcept { SQZ_common_free_context(*context); }
};

} // namespace

int SQZ_decode(const std::uint8_t* source, std::uint8_t* destination,
               std::int32_t destination_pitch, std::uint64_t source_size,
               std::uint64_t* destination_size, SQZ_image_descriptor_t* descriptor) noexcept {
    if (!source || !destination_size || (!destination && *destination_size != 0))
        return SQZ_bad_stream;

    SQZ_context_t context{};
    SQZ_bit_buffer_init(context.bit_buffer, source, source_size);
    if (!SQZ_decode_header(context.descriptor, context.bit_buffer))
        return SQZ_bad_stream;
    if (!SQZ_check_limits(context.descriptor))
        return SQZ_unsupported;
    // Filled in before the size check, so a caller that only asks for the size still learns the
    // dimensions.
    if (descriptor)
        *descriptor = context.descriptor;

    const SQZ_image_descriptor_t& d = context.descriptor;
    const std::uint64_t needed = d.width * d.height * d.num_planes;
    if (*destination_size < needed) {
        *destination_size = needed;
        return SQZ_destination_too_small;
    }

    // Taken before the init, so that buffers from an init that fails halfway are released as well.
    const std::unique_ptr<SQZ_context_t, ContextRelease> release(&context);
    if (SQZ_common_init_context(context) != 0)
        return SQZ_out_of_memory;
    if (const int result = SQZ_schedule_task(context, SQZ_decode_init_subband, SQZ_decode_bitplane);
        result != 0)
        return result;
    SQZ_decode_round_coefficients(context);
    SQZ_decode_signs(context);
    if (SQZ_idwt(context) != 0)
        return SQZ_out_of_memory;
    SQZ_color_process(context, destination, destination_pitch);
    return SQZ_ok;
}

} // namespace ocrin
