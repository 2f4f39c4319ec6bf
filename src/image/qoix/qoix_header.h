#pragma once

#include "image/qoix/qoix_codecs.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <span>

// What the three codecs share: reading and checking the header, and the one allocation.

namespace ocrin::qoix {

inline std::uint32_t loadBigEndian32(const std::uint8_t* bytes) noexcept {
    return std::uint32_t{bytes[0]} << 24 | std::uint32_t{bytes[1]} << 16 |
           std::uint32_t{bytes[2]} << 8 | std::uint32_t{bytes[3]};
}

/// What one codec accepts.
struct HeaderLimits {
    std::size_t minLength; // of the header and the code stream
    std::uint8_t minChannels, maxChannels;
    std::uint8_t bitdepth;
    std::uint8_t maxColorspace;
    int maxRequestedChannels; // the largest `channels` argument
};

/// Copies the header into `desc` and checks it. Answers the number of output channels (the
/// request, or the file's for 0), or 0 when the file or the request is refused.
int acceptHeader(std::span<const std::uint8_t> stream, const HeaderLimits& limits,
                 int requestedChannels, qoi_desc& desc) noexcept;

/// `height` output rows of `width` x `channels` samples of `sampleBytes` each, then `extraBytes`.
/// Sets `desc.pitch`. Null when a size does not fit or the heap is exhausted.
PixelBlock allocateRows(qoi_desc& desc, int channels, int sampleBytes,
                        std::uint64_t extraBytes) noexcept;

} // namespace ocrin::qoix
