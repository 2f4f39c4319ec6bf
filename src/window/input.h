#pragma once

#include <cstdint>

// What a native window reports of the mouse and the keyboard, in terms that the element tree
// understands. The values are those of the windows and the elements alike.

namespace varno {

enum class MouseButton : std::int32_t { left, right, middle, x1, x2 };

/// The buttons and modifiers held at the moment of an event.
struct MouseState {
    bool leftButtonDown = false;
    bool rightButtonDown = false;
    bool middleButtonDown = false;
    bool x1ButtonDown = false;
    bool x2ButtonDown = false;
    bool ctrlPressed = false;
    bool shiftPressed = false;
    bool altPressed = false;
};

/// What the pointer should look like over an element. Only carried: no window of ours changes the
/// system's cursor.
enum class MouseCursor : std::int32_t {
    pointer = 0,
    move = 2,           // over a knob or a slider
    verticalMove = 3,   // dragging a slider
    diagonalResize = 6, // over the window's resize grip
    hidden = 7,         // dragging a knob
};

enum class Key : std::int32_t {
    space,
    upArrow,
    downArrow,
    leftArrow,
    rightArrow,
    digit0,      // to digit9 = 14: the main and the keypad digits
    lowerA = 15, // to lowerZ = 40
    upperA = 41, // to upperZ = 66
    backspace = 67,
    enter,
    escape,
    deleteKey,
    unsupported, // any other key
};

/// The character a key types, 0 for none. Backspace gives 9, which text entry reads as "erase the
/// previous character", and delete 127.
char32_t getCharFromKey(Key key) noexcept;

} // namespace varno
