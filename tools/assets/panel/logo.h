#pragma once

#include <cstdint>
#include <vector>

// The maker's logo: a dark roundel with a V whose right arm ends in a ringing transient. Drawn at
// twice the size of the logo's design box, like the maps.

namespace artwork {

inline constexpr int logoWidth = 128;
inline constexpr int logoHeight = 112;

/// The roundel, in logo pixels. The upper left of the picture stays clear for the console toggle.
struct LogoDisc {
    float cx, cy, radius;
};
inline constexpr LogoDisc logoDisc{70, 56, 46};

/// Straight-alpha RGBA, rows packed.
std::vector<std::uint8_t> drawLogo();

} // namespace artwork
