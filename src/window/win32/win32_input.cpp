/*
 * Translates Windows virtual-key codes and mouse key-state words into the GUI's own types, keeping
 * no state between calls. Runs of digits and letters are mapped by offset, the other keys one by
 * one.
 */
#include "window/win32/win32_input.h"

#include <windows.h>

namespace varno {
namespace {

// Needs both runs contiguous and in the same order, and `virtualKey` already checked to lie in its
// run. With `Key::lowerA`, 'C' gives 15 + (67 - 65) = 17, the third lower-case letter.
Key offsetKey(Key first, std::uint32_t virtualKey, std::uint32_t firstVirtualKey) noexcept {
    return static_cast<Key>(static_cast<int>(first) +
                            static_cast<int>(virtualKey - firstVirtualKey));
}

} // namespace

Key convertKeyFromWin32(std::uint32_t virtualKey, bool shiftHeld) noexcept {
    // The digits and the letters have virtual keys equal to their ASCII codes.
    if (virtualKey >= '0' && virtualKey <= '9')
        return offsetKey(Key::digit0, virtualKey, '0');
    // Keypad digits become the same keys as the main row, so listeners cannot tell them apart.
    if (virtualKey >= VK_NUMPAD0 && virtualKey <= VK_NUMPAD9)
        return offsetKey(Key::digit0, virtualKey, VK_NUMPAD0);
    if (virtualKey >= 'A' && virtualKey <= 'Z')
        return offsetKey(shiftHeld ? Key::upperA : Key::lowerA, virtualKey, 'A');
    switch (virtualKey) {
    case VK_BACK:
        return Key::backspace;
    case VK_RETURN:
        return Key::enter;
    case VK_ESCAPE:
        return Key::escape;
    case VK_SPACE:
        return Key::space;
    case VK_LEFT:
        return Key::leftArrow;
    case VK_UP:
        return Key::upArrow;
    case VK_RIGHT:
        return Key::rightArrow;
    case VK_DOWN:
        return Key::downArrow;
    case VK_DELETE:
        return Key::deleteKey;
    default:
        return Key::unsupported;
    }
}

MouseState mouseStateFromWin32(std::uint32_t keyState, bool altHeld) noexcept {
    MouseState state;
    // The bits are independent: 0x0009 sets both `leftButtonDown` and `ctrlPressed`.
    state.leftButtonDown = (keyState & MK_LBUTTON) != 0;
    state.rightButtonDown = (keyState & MK_RBUTTON) != 0;
    state.middleButtonDown = (keyState & MK_MBUTTON) != 0;
    state.x1ButtonDown = (keyState & MK_XBUTTON1) != 0;
    state.x2ButtonDown = (keyState & MK_XBUTTON2) != 0;
    state.ctrlPressed = (keyState & MK_CONTROL) != 0;
    state.shiftPressed = (keyState & MK_SHIFT) != 0;
    state.altPressed = altHeld;
    return state;
}

} // namespace varno
