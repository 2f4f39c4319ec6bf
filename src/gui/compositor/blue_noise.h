#pragma once

#include <array>
#include <cstdint>

namespace varno::compositor {

/// 16 x 16 blue noise, 0 to 254: entry 16 i + j is row i, column j.
extern const std::array<std::uint8_t, 256> blueNoise16x16;

} // namespace varno::compositor
