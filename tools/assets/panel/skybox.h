#pragma once

#include <cstdint>
#include <vector>

// The environment that metal reflects: a soft studio, grey walls under a wide overhead softbox,
// two tall strip lights at the sides and a darker floor. The compositor maps the mirror direction
// to (0.5 - 0.5 x, 0.5 + 0.5 y), so the middle of the picture is what a flat face reflects.

namespace artwork {

inline constexpr int skyboxWidth = 1066;
inline constexpr int skyboxHeight = 600;

/// 8-bit RGB, rows packed.
std::vector<std::uint8_t> drawSkybox();

} // namespace artwork
