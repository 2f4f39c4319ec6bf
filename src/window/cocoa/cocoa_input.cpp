/*
 * Translates raw AppKit values into the GUI's input types with pure functions that keep no state.
 * Letters and digits are mapped by their distance from the first of their range, other keys one by
 * one, and button and modifier masks bit by bit. Unknown keys and button numbers get a fallback
 * value instead of an error.
 */
#include "window/cocoa/cocoa_input.h"

namespace varno {
namespace {

// Characters of special keys.
constexpr char16_t enterCharacter = 0x03; // the keypad's
constexpr char16_t backspaceCharacter = 0x08;
constexpr char16_t carriageReturn = 0x0D;
constexpr char16_t escapeCharacter = 0x1B;
constexpr char16_t deleteCharacter = 0x7F; // the key above Return, which erases backwards
// AppKit reports keys that type no character as code units from Unicode's private use area,
// starting at 0xF700.
constexpr char16_t upArrowFunctionKey = 0xF700;
constexpr char16_t downArrowFunctionKey = 0xF701;
constexpr char16_t leftArrowFunctionKey = 0xF702;
constexpr char16_t rightArrowFunctionKey = 0xF703;
constexpr char16_t forwardDeleteFunctionKey = 0xF728;

// Bits of an event's modifier flags.
constexpr unsigned long shiftFlag = 1ul << 17;
constexpr unsigned long controlFlag = 1ul << 18;
constexpr unsigned long optionFlag = 1ul << 19;
constexpr unsigned long commandFlag = 1ul << 20;

bool isBetween(char16_t c, char16_t first, char16_t last) noexcept {
    return c >= first && c <= last;
}

// Relies on the enumerators of a range being consecutive and in character order: 'c' is 2 past
// 'a', so it gives the key 2 after Key::lowerA.
Key offsetKey(Key first, int offset) noexcept {
    return static_cast<Key>(static_cast<int>(first) + offset);
}

} // namespace

Key convertKeyFromCocoa(char16_t c) noexcept {
    if (isBetween(c, u'0', u'9'))
        return offsetKey(Key::digit0, c - u'0');
    if (isBetween(c, u'a', u'z'))
        return offsetKey(Key::lowerA, c - u'a');
    if (isBetween(c, u'A', u'Z'))
        return offsetKey(Key::upperA, c - u'A');
    switch (c) {
    case u' ':
        return Key::space;
    case backspaceCharacter:
    // Both erase backwards, so both read as backspace; only the forward delete key becomes
    // Key::deleteKey.
    case deleteCharacter:
        return Key::backspace;
    case carriageReturn:
    case enterCharacter:
        return Key::enter;
    case escapeCharacter:
        return Key::escape;
    case upArrowFunctionKey:
        return Key::upArrow;
    case downArrowFunctionKey:
        return Key::downArrow;
    case leftArrowFunctionKey:
        return Key::leftArrow;
    case rightArrowFunctionKey:
        return Key::rightArrow;
    case forwardDeleteFunctionKey:
        return Key::deleteKey;
    default:
        return Key::unsupported;
    }
}

MouseButton convertOtherButtonFromCocoa(long buttonNumber) noexcept {
    switch (buttonNumber) {
    case 2:
        return MouseButton::middle;
    case 3:
        return MouseButton::x1;
    case 4:
        return MouseButton::x2;
    default:
        return MouseButton::left;
    }
}

MouseState mouseStateFromCocoa(unsigned long modifierFlags, unsigned long pressedButtons) noexcept {
    // Shifts before masking, so the button number is the bit's position: a mask of 5 has bits 0
    // and 2 set, which means left and middle.
    const auto held = [pressedButtons](int button) { return (pressedButtons >> button & 1) != 0; };
    MouseState state;
    state.leftButtonDown = held(0);
    state.rightButtonDown = held(1);
    state.middleButtonDown = held(2);
    state.x1ButtonDown = held(3);
    state.x2ButtonDown = held(4);
    // Either modifier is enough, and holding both reads the same as holding one.
    state.ctrlPressed = (modifierFlags & (controlFlag | commandFlag)) != 0;
    state.shiftPressed = (modifierFlags & shiftFlag) != 0;
    state.altPressed = (modifierFlags & optionFlag) != 0;
    return state;
}

} // namespace varno
