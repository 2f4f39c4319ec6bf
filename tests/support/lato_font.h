#pragma once

#include <cstdint>
#include <vector>

namespace test {

/// The font that text tests draw with, from the system's fonts-lato package.
inline constexpr const char* latoPath = "/usr/share/fonts/truetype/lato/Lato-Semibold.ttf";

/// The bytes of `latoPath`, read on the first call and kept to the end of the program; empty
/// when the font is not installed.
const std::vector<std::uint8_t>& latoBytes();

} // namespace test
