#pragma once

#include "window/input.h"

// How AppKit's keys, buttons and modifier flags read as the GUI's input types.

namespace varno {

/// The key whose first character, ignoring every modifier but shift, is `character` (one UTF-16
/// unit). `Key::unsupported` for any key that the GUI has no name for.
Key convertKeyFromCocoa(char16_t character) noexcept;

/// A button of the "otherMouse" events by its number: 2 is the middle one, 3 and 4 the extra ones,
/// and any other reads as the left one.
MouseButton convertOtherButtonFromCocoa(long buttonNumber) noexcept;

/// The buttons held (the bits of NSEvent's pressedMouseButtons) and the modifiers of an event's
/// flags. Command counts as control, as it does for every shortcut on this system.
MouseState mouseStateFromCocoa(unsigned long modifierFlags, unsigned long pressedButtons) noexcept;

} // namespace varno
