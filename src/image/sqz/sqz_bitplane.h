#pragma once

#include "image/sqz/sqz_context.h"
#include "image/sqz/sqz_scan.h"

// The bit-plane code of one band. Until decoding ends each coefficient is a 16-bit word: bit 0 the
// sign (1 negative), bits 1..15 the magnitude, so bit plane p is word bit p. A bit plane is a
// sorting pass, which names by run lengths the positions that become significant in it, and a
// refinement pass, one more magnitude bit for each position that already was.

namespace ocrin {

/// Lists the band's positions in scan order and reads its top bit plane; 0, or -1.
int SQZ_decode_init_subband(SQZ_dwt_subband_t& band, SQZ_scan_context_t& scan,
                            SQZ_bit_buffer_t& reader) noexcept;

/// 1 when decoding may go on, 0 when the data has run out.
int SQZ_decode_sorting_pass(SQZ_dwt_subband_t& band, SQZ_bit_buffer_t& reader) noexcept;

/// A sorting and a refinement pass; 1 when decoding may go on, 0 when the data has run out.
int SQZ_decode_bitplane(SQZ_dwt_subband_t& band, SQZ_bit_buffer_t& reader) noexcept;

/// Places every partly known magnitude one unit below the middle of its interval.
void SQZ_decode_round_coefficients(SQZ_context_t& context) noexcept;

/// Turns every coefficient word into its signed value.
void SQZ_decode_signs(SQZ_context_t& context) noexcept;

/// The signed value of a coefficient word.
constexpr std::int16_t SQZ_signed_coefficient(std::int16_t word) noexcept {
    const int half = word >> 1;
    return static_cast<std::int16_t>((word & 1) != 0 ? -half : half);
}

} // namespace ocrin
