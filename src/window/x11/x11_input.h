#pragma once

#include "window/input.h"

// How the X server's keys, buttons and modifier masks read as the GUI's input types.

namespace varno {

/// `Key::unsupported` for any key that the GUI has no name for.
Key convertKeyFromX11(unsigned long keysym) noexcept; // an Xlib KeySym

/// Buttons 2 and 3 are the middle and the right one, 4 and 5 the two extra ones; every other
/// button reads as the left one. The window turns presses of 4 and 5 into wheel steps first.
MouseButton convertButtonFromX11(unsigned int button) noexcept;

/// The buttons and modifiers in an event's state mask. The two extra buttons never show.
MouseState mouseStateFromX11(unsigned int stateMask) noexcept;

} // namespace varno
