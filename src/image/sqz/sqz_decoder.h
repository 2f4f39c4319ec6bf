#pragma once

#include <cstdint>

// The decoder of SQZ, the library's own progressive wavelet format. A stream is a 48-bit header
// and an embedded bit-plane code of the wavelet coefficients of one or three colour planes: a
// stream cut after any byte past the header still decodes into a complete, coarser image.
// Decoding keeps no state outside the call, so any number of threads may decode at once.

namespace ocrin {

enum SQZ_color_mode_t : std::int32_t {
    SQZ_grayscale = 0,
    SQZ_ycocg_r = 1,
    SQZ_oklab = 2,
    SQZ_logl1 = 3,
};

enum SQZ_scan_order_t : std::int32_t {
    SQZ_raster = 0,
    SQZ_snake = 1,
    SQZ_morton = 2,
    SQZ_hilbert = 3,
};

/// The decoded header.
struct SQZ_image_descriptor_t {
    std::int32_t color_mode = 0; // an `SQZ_color_mode_t`
    std::int32_t scan_order = 0; // an `SQZ_scan_order_t`
    std::uint64_t width = 0;
    std::uint64_t height = 0;
    std::uint64_t dwt_levels = 0;
    std::uint64_t num_planes = 0; // 1 for grayscale, else 3
    std::int32_t subsampling = 0; // 1 delays the chroma planes by one schedule round
};

/// What `SQZ_decode` answers.
inline constexpr int SQZ_ok = 0;
inline constexpr int SQZ_out_of_memory = -1;
/// A required argument is missing, or the header is unreadable.
inline constexpr int SQZ_bad_stream = -2;
/// The destination is too small; the size it needs has been written back.
inline constexpr int SQZ_destination_too_small = -3;
/// The header is outside the format's limits.
inline constexpr int SQZ_unsupported = -4;

/// Decodes the `source_size` bytes at `source` into `destination`: height rows of width pixels of
/// `num_planes` bytes each (grey, or R, G, B), row y starting at destination + y x
/// `destination_pitch`. `destination_size` holds the bytes available and only the tight size
/// width x height x `num_planes` is checked against it, so a caller with a wider pitch must
/// provide (height - 1) x pitch + width x `num_planes` bytes itself. A null destination with a
/// size of 0 asks for the size. `descriptor` may be null. Running out of data is no failure.
int SQZ_decode(const std::uint8_t* source, std::uint8_t* destination,
               std::int32_t destination_pitch, std::uint64_t source_size,
               std::uint64_t* destination_size, SQZ_image_descriptor_t* descriptor) noexcept;

} // namespace ocrin
