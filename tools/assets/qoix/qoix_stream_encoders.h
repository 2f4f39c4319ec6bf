#pragma once

#include <cstdint>
#include <span>
#include <vector>

// The code streams of the three codecs, appended to `out` after the header. The caller has checked
// the arguments.

namespace assets {

void encodeColourStream(std::span<const std::uint8_t> samples, int width, int height, int channels,
                        std::vector<std::uint8_t>& out);
void encodeGreyStream(std::span<const std::uint8_t> samples, int width, int height, int channels,
                      std::vector<std::uint8_t>& out);
void encodeTenBitStream(std::span<const std::uint16_t> samples, int width, int height, int channels,
                        std::vector<std::uint8_t>& out);

} // namespace assets
