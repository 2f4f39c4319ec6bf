/*
 * Checks the pure conversions from Cocoa's characters, button numbers and flag bits to the
 * library's own keys, buttons and mouse state. They are plain function calls, so no window or
 * Objective-C runtime is involved.
 */
#include "window/cocoa/cocoa_input.h"

#include <gtest/gtest.h>

namespace {

using varno::Key;
using varno::MouseButton;

// The ends of the digit and letter ranges are checked by number: with consecutive values, 14 for
// '9' puts digit0 at 5, 40 for 'z' puts lowerA at 15 and 66 for 'Z' puts upperA at 41. Characters
// without a key, even a letter such as u00e9, give unsupported.
TEST(CocoaInput, KeysByTheirFirstCharacter) {
    const struct {
        char16_t character;
        Key expected;
    } cases[] = {
        {u' ', Key::space},           {u'0', Key::digit0},
        {u'9', static_cast<Key>(14)}, {u'a', Key::lowerA},
        {u'z', static_cast<Key>(40)}, {u'A', Key::upperA},
        {u'Z', static_cast<Key>(66)}, {0x7F, Key::backspace}, // the key above Return
        {0x08, Key::backspace},       {0x0D, Key::enter},
        {0x03, Key::enter}, // the keypad's
        {0x1B, Key::escape},          {0xF700, Key::upArrow},
        {0xF701, Key::downArrow},     {0xF702, Key::leftArrow},
        {0xF703, Key::rightArrow},    {0xF728, Key::deleteKey}, // forward delete
        {0xF704, Key::unsupported},                             // F1
        {u'/', Key::unsupported},     {u'\u00e9', Key::unsupported},
    };
    for (const auto& c : cases)
        EXPECT_EQ(varno::convertKeyFromCocoa(c.character), c.expected)
            << static_cast<int>(c.character);
}

// Numbers outside 2 to 4, here 5 and -1, fall back to the left button.
TEST(CocoaInput, OtherButtonsByNumber) {
    const struct {
        long number;
        MouseButton expected;
    } cases[] = {
        {2, MouseButton::middle}, {3, MouseButton::x1},    {4, MouseButton::x2},
        {5, MouseButton::left},   {-1, MouseButton::left},
    };
    for (const auto& c : cases)
        EXPECT_EQ(varno::convertOtherButtonFromCocoa(c.number), c.expected) << c.number;
}

TEST(CocoaInput, StateFromHeldButtonsAndModifierFlags) {
    constexpr unsigned long shift = 1ul << 17;
    constexpr unsigned long control = 1ul << 18;
    constexpr unsigned long option = 1ul << 19;
    constexpr unsigned long command = 1ul << 20;
    constexpr unsigned long capsLock = 1ul << 16;

    // Caps lock must not count as shift.
    const varno::MouseState none = varno::mouseStateFromCocoa(capsLock, 0);
    EXPECT_FALSE(none.leftButtonDown || none.rightButtonDown || none.middleButtonDown ||
                 none.x1ButtonDown || none.x2ButtonDown || none.ctrlPressed || none.shiftPressed ||
                 none.altPressed);

    // Bits 0 to 4 of the second argument are the left, right, middle, x1 and x2 buttons. Ctrl
    // comes from the control flag here, as command is not set.
    const varno::MouseState all = varno::mouseStateFromCocoa(shift | control | option, 0b11111);
    EXPECT_TRUE(all.leftButtonDown && all.rightButtonDown && all.middleButtonDown &&
                all.x1ButtonDown && all.x2ButtonDown && all.ctrlPressed && all.shiftPressed &&
                all.altPressed);

    // Command alone also reports as ctrl, so either of the two flags sets it.
    const varno::MouseState rightWithCommand = varno::mouseStateFromCocoa(command, 0b10);
    EXPECT_TRUE(rightWithCommand.rightButtonDown && rightWithCommand.ctrlPressed);
    EXPECT_FALSE(rightWithCommand.leftButtonDown || rightWithCommand.shiftPressed ||
                 rightWithCommand.altPressed);
}

} // namespace
