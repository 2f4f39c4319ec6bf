#pragma once

#include <cstdint>
#include <span>

/// The files that the plug-in carries inside itself, assembled in when it is built: the editor's
/// background maps, its environment, its logo, its font and the console's pictures. Each span is
/// the whole file, unchanged, in read-only memory for the life of the program; any thread may read
/// it.
namespace velmora::assets {

// The editor's background at its authored size, 1252 x 974.
std::span<const std::uint8_t> diffuseMap() noexcept;  // SQZ colour
std::span<const std::uint8_t> emissiveMap() noexcept; // QOIX glow amount
std::span<const std::uint8_t> materialMap() noexcept; // QOIX roughness, metalness, specular
std::span<const std::uint8_t> depthMap() noexcept;    // QOIX, 16 bits

std::span<const std::uint8_t> skybox() noexcept; // JPEG, what metal reflects
std::span<const std::uint8_t> logo() noexcept;   // PNG

/// Lato Semibold, a TrueType file, under the SIL Open Font License 1.1.
std::span<const std::uint8_t> font() noexcept;
/// The console's pictures, numbered 1 to 7: a boot animation of six frames and a menu
/// background of each design, whole REXPaint files. Empty for another number.
std::span<const std::uint8_t> consoleBootScreen(int number) noexcept;
std::span<const std::uint8_t> consoleMenuScreen(int number) noexcept;

/// The copyright notice and full licence text of the font, as UTF-8 text. The licence asks that
/// every copy of the font carries them.
std::span<const std::uint8_t> fontLicence() noexcept;

} // namespace velmora::assets
