#pragma once

#include "window/input.h"

#include <cstdint>

// How the virtual keys and the key-state words of Windows messages read as the GUI's input types.

namespace varno {

/// Letters are upper case while Shift is held; Caps Lock is not considered. `Key::unsupported` for
/// any key that the GUI has no name for.
Key convertKeyFromWin32(std::uint32_t virtualKey, bool shiftHeld) noexcept;

/// The buttons and modifiers in the key-state word of a mouse message (its wParam's low word).
/// That word has no Alt bit, so the caller reads it from the keyboard.
MouseState mouseStateFromWin32(std::uint32_t keyState, bool altHeld) noexcept;

} // namespace varno
