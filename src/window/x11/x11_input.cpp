/*
 * Translates X11 keysyms, button numbers and state masks into the GUI's input types. The functions
 * keep no state and make no Xlib call, so the window's event handlers can use them without the
 * Xlib lock.
 */
#include "window/x11/x11_input.h"

#include <X11/X.h>
#include <X11/keysym.h>

namespace varno {
namespace {

// Needs `Key` to number each run of digits or letters in keysym order without gaps. Callers check
// the range first: XK_c is 2 past XK_a, giving `lowerA` + 2.
Key offsetKey(Key first, KeySym keysym, KeySym firstKeysym) noexcept {
    return static_cast<Key>(static_cast<int>(first) + static_cast<int>(keysym - firstKeysym));
}

} // namespace

Key convertKeyFromX11(unsigned long keysym) noexcept {
    if (keysym >= XK_0 && keysym <= XK_9)
        return offsetKey(Key::digit0, keysym, XK_0);
    // With Num Lock off the keypad sends other keysyms, which fall through to `unsupported`.
    if (keysym >= XK_KP_0 && keysym <= XK_KP_9)
        return offsetKey(Key::digit0, keysym, XK_KP_0);
    if (keysym >= XK_a && keysym <= XK_z)
        return offsetKey(Key::lowerA, keysym, XK_a);
    if (keysym >= XK_A && keysym <= XK_Z)
        return offsetKey(Key::upperA, keysym, XK_A);
    switch (keysym) {
    case XK_space:
        return Key::space;
    case XK_BackSpace:
        return Key::backspace;
    case XK_Return:
    case XK_KP_Enter:
        return Key::enter;
    case XK_Escape:
        return Key::escape;
    case XK_Left:
        return Key::leftArrow;
    case XK_Up:
        return Key::upArrow;
    case XK_Right:
        return Key::rightArrow;
    case XK_Down:
        return Key::downArrow;
    case XK_Delete:
        return Key::deleteKey;
    default:
        return Key::unsupported;
    }
}

MouseButton convertButtonFromX11(unsigned int button) noexcept {
    switch (button) {
    case Button2:
        return MouseButton::middle;
    case Button3:
        return MouseButton::right;
    case Button4:
        return MouseButton::x1;
    case Button5:
        return MouseButton::x2;
    default:
        return MouseButton::left;
    }
}

// The mask holds the state just before the event: a press does not yet show its own button down,
// and a release still does.
MouseState mouseStateFromX11(unsigned int stateMask) noexcept {
    MouseState state;
    state.leftButtonDown = (stateMask & Button1Mask) != 0;
    state.middleButtonDown = (stateMask & Button2Mask) != 0;
    state.rightButtonDown = (stateMask & Button3Mask) != 0;
    state.ctrlPressed = (stateMask & ControlMask) != 0;
    state.shiftPressed = (stateMask & ShiftMask) != 0;
    state.altPressed = (stateMask & Mod1Mask) != 0;
    return state;
}

} // namespace varno
