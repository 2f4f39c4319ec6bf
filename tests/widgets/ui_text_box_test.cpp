/*
 * Types into a text box through the window's key events and checks which keys it takes, what the
 * text becomes and which pixels it fills. A click arms the box and the pointer moving onto another
 * element disarms it, so each test presses and releases at (50, 40) before it expects any text.
 * Pending dirty areas are pulled before a key whose repaint is checked, so that only that key can
 * account for new ones.
 */
#include "widgets/ui_text_box.h"

#include "support/lato_font.h"
#include "widget_bench.h"

#include <gtest/gtest.h>

namespace varno {
namespace {

/// The key that types `c`: a letter or a digit.
Key keyOf(char c) {
    if (c >= 'a' && c <= 'z')
        return Key(int(Key::lowerA) + (c - 'a'));
    if (c >= 'A' && c <= 'Z')
        return Key(int(Key::upperA) + (c - 'A'));
    // Any other character also ends up here, so pass only letters and digits; a space needs
    // Key::space.
    return Key(int(Key::digit0) + (c - '0'));
}

class TextBox : public test::WidgetBench {
protected:
    void SetUp() override {
        // Skipping in SetUp also keeps the test body from running, so no test sees an empty
        // `font`.
        if (test::latoBytes().empty())
            GTEST_SKIP() << "no " << test::latoPath;
        font = mallocNew<Font>(test::latoBytes());
    }

    // Each call places another box, so a test calls it once. Its 100 x 40 area is centred on (70,
    // 40).
    UITextBox& box() {
        auto& b = place<UITextBox>({20, 20, 120, 60}, *font);
        b.textSize = 20;
        b.textColor = {250, 250, 250, 60};
        b.backgroundColor = {30, 40, 50, 5};
        return b;
    }

    bool key(Key k) { return gui->windowListener().onKeyDown(k); }

    Owned<Font> font;
};

TEST_F(TextBox, KeysReachItOnlyBetweenAClickAndThePointerLeaving) {
    UITextBox& b = box();
    takeDirty();
    EXPECT_FALSE(key(Key::lowerA));
    EXPECT_FALSE(takeDirty()) << "an unarmed box does not repaint";

    moveTo(50, 40);
    press(50, 40);
    release();
    for (const Key k : {keyOf('a'), keyOf('B'), keyOf('7'), Key::space})
        EXPECT_TRUE(key(k));
    EXPECT_EQ(b.getText(), "aB7 ");

    place<UITextBox>({150, 0, 200, 100}, *font);
    moveTo(160, 80); // onto another element: unarmed, though the box keeps the keyboard focus
    EXPECT_EQ(gui->context().focused, &b);
    EXPECT_FALSE(key(keyOf('c')));
    EXPECT_EQ(b.getText(), "aB7 ");
}

TEST_F(TextBox, EditingKeysWhileArmed) {
    const struct {
        Key key;
        const char* text; // after the key, from "ab"
    } cases[] = {
        {Key::backspace, "a"}, {Key::deleteKey, "ab"}, // no caret to delete after
        {Key::enter, "ab"},    {Key::leftArrow, "ab"}, {Key::unsupported, "ab"},
    };
    UITextBox& b = box();
    for (const auto& c : cases) {
        // Arms the box and empties it for each case, so no case depends on what the key before
        // did.
        press(50, 40);
        release();
        while (!b.getText().empty())
            key(Key::backspace);
        key(Key::lowerA);
        key(keyOf('b'));
        takeDirty();
        EXPECT_TRUE(key(c.key)) << c.text;
        EXPECT_EQ(b.getText(), c.text);
        EXPECT_TRUE(takeDirty()) << "every consumed key repaints";
    }
    key(Key::backspace);
    key(Key::backspace);
    EXPECT_TRUE(key(Key::backspace)) << "on an empty text";
    EXPECT_EQ(b.getText(), "");
}

TEST_F(TextBox, FillsItsAreaAndCentresTheTextWhateverTheRectangles) {
    UITextBox& b = box();
    press(50, 40);
    release();
    for (const Key k : {keyOf('A'), keyOf('b'), keyOf('c')})
        key(k);
    test::PBRMaps whole(200, 100);
    test::PBRMaps pieces(200, 100);
    whole.draw(b);
    // The three cuts tile the box without overlap and meet at x = 63 and y = 37, inside the region
    // of the text, so the glyphs are split between rectangles.
    const box2i cuts[] = {{20, 20, 63, 60}, {63, 20, 120, 37}, {63, 37, 120, 60}};
    pieces.draw(b, cuts);
    EXPECT_EQ(test::pixelsOf(whole.diffuse.imageRef()), test::pixelsOf(pieces.diffuse.imageRef()));
    test::savePicture(whole.diffuse.imageRef(), "text_box");

    const ImageRef<RGBA> d = whole.diffuse.imageRef();
    EXPECT_EQ(d.at(21, 21), b.backgroundColor);
    EXPECT_EQ(d.at(119, 59), b.backgroundColor);
    EXPECT_EQ(d.at(19, 40), (RGBA{0, 0, 0, 0})) << "outside the box";
    // Glyph pixels lie around the centre (70, 40), and none near the ends.
    int lit = 0;
    // Red is 30 in the background and 250 in the text, so a value over 150 is nearer to the text.
    for (int y = 20; y < 60; ++y)
        for (int x = 20; x < 120; ++x)
            if (d.at(x, y).r > 150) {
                ++lit;
                EXPECT_GT(x, 40);
                EXPECT_LT(x, 100);
                EXPECT_EQ(d.at(x, y).a, 60) << "the text's emissive";
            }
    EXPECT_GT(lit, 40);
}

} // namespace
} // namespace varno
