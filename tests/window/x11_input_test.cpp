/*
 * Checks how X11 keysyms, button numbers and state masks turn into the GUI's own keys, buttons and
 * mouse state. The tests pass plain numbers to the conversion functions and compare the results
 * with fixed tables, so they open no display.
 */
#include "window/x11/x11_input.h"

#include <gtest/gtest.h>

// After the test framework, which has names that these headers take as macros.
#include <X11/X.h>
#include <X11/keysym.h>

using varno::MouseButton;

namespace {

TEST(X11Input, KeysymsBecomeTheGUIsKeys) {
    // The expected numbers are the enum's own values, so reordering the keys fails here too.
    // Ranges are checked at both ends: lower-case letters start at 15, so XK_z is 15 + 25 = 40.
    const struct {
        KeySym keysym;
        int expected;
    } cases[] = {
        {XK_space, 0},
        {XK_0, 5},
        {XK_9, 14},
        {XK_KP_0, 5},
        {XK_KP_9, 14},
        {XK_a, 15},
        {XK_z, 40},
        {XK_A, 41},
        {XK_Z, 66},
        {XK_BackSpace, 67},
        {XK_Return, 68},
        {XK_KP_Enter, 68},
        {XK_Escape, 69},
        {XK_Delete, 70},
        {XK_Up, 1},
        {XK_Down, 2},
        {XK_Left, 3},
        {XK_Right, 4},
        // Just outside each range, and keys that the GUI does not know.
        {XK_slash, 71},
        {XK_colon, 71},
        {XK_at, 71},
        {XK_bracketleft, 71},
        {XK_grave, 71},
        {XK_braceleft, 71},
        {XK_KP_Divide, 71},
        {XK_KP_Space, 71},
        {XK_F1, 71},
        {XK_Shift_L, 71},
        {NoSymbol, 71},
    };
    for (const auto& c : cases)
        EXPECT_EQ(static_cast<int>(varno::convertKeyFromX11(c.keysym)), c.expected)
            << std::hex << c.keysym;
}

TEST(X11Input, ButtonNumbersAndStateMasks) {
    // Numbers without a button of their own, here 0 and 8, fall back to left. Buttons 4 and 5
    // convert to x1 and x2, though a window reports them as wheel steps.
    const struct {
        unsigned int button;
        MouseButton expected;
    } buttons[] = {
        {Button1, MouseButton::left}, {Button2, MouseButton::middle}, {Button3, MouseButton::right},
        {Button4, MouseButton::x1},   {Button5, MouseButton::x2},     {8, MouseButton::left},
        {0, MouseButton::left},
    };
    for (const auto& c : buttons)
        EXPECT_EQ(varno::convertButtonFromX11(c.button), c.expected) << c.button;

    // The masks of button 2 and Shift are left out, so a field set without its mask would show.
    const varno::MouseState state =
        varno::mouseStateFromX11(Button1Mask | Button3Mask | ControlMask | Mod1Mask | Button4Mask);
    EXPECT_TRUE(state.leftButtonDown);
    EXPECT_FALSE(state.middleButtonDown);
    EXPECT_TRUE(state.rightButtonDown);
    EXPECT_FALSE(state.x1ButtonDown) << "the extra buttons are never reported held";
    EXPECT_FALSE(state.x2ButtonDown);
    EXPECT_TRUE(state.ctrlPressed);
    EXPECT_FALSE(state.shiftPressed);
    EXPECT_TRUE(state.altPressed);
    EXPECT_TRUE(varno::mouseStateFromX11(ShiftMask).shiftPressed);
}

} // namespace
