#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace halvex {

/// The REXPaint pictures that the console's apps draw under their text, by logo index 1 to 7 (entry
/// i holds picture i + 1). Each is a whole .xp file of 32 x 20 cells; an empty entry shows no
/// picture. The bytes belong to whoever filled the table and must outlive the console.
struct ConsoleScreens {
    static constexpr int count = 7;

    std::array<std::span<const std::uint8_t>, count>
        boot; // six layers: the boot animation's frames
    std::array<std::span<const std::uint8_t>, count> menu; // one layer, under the main menu

    /// Empty for an index outside 1 to `count`.
    static std::span<const std::uint8_t>
    pick(const std::array<std::span<const std::uint8_t>, count>& screens, int index) noexcept {
        return index >= 1 && index <= count ? screens[std::size_t(index - 1)]
                                            : std::span<const std::uint8_t>{};
    }
};

} // namespace halvex
