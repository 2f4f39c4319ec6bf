/*
 * A click sets the active flag, which lets key presses change the text buffer, and the pointer's
 * exit clears it. Each of these events marks the whole element dirty, and drawing repaints the
 * background and the text from the buffer.
 */
#include "widgets/ui_text_box.h"

#include "widgets/pbr_paint.h"

namespace varno {
namespace {

constexpr float letterSpacingPx = 0.5f;
constexpr char32_t erasePrevious = 9; // what backspace types
constexpr char32_t deleteNext = 127;  // what delete types: there is no caret to delete after

} // namespace

UITextBox::UITextBox(UIContext& context, Font& textFont)
    : UIElement(context, flagPBR), font(textFont) {}

void UITextBox::onMouseEnter() {
    setDirtyWhole();
}

void UITextBox::onMouseExit() {
    active = false;
    setDirtyWhole();
}

Click UITextBox::onMouseClick(int, int, MouseButton, bool, MouseState) {
    active = true;
    setDirtyWhole();
    return Click::startDrag;
}

bool UITextBox::onKeyDown(Key key) {
    // Returning false leaves the key unconsumed while the box is not armed.
    if (!active)
        return false;
    const char32_t c = getCharFromKey(key);
    if (c == erasePrevious) {
        // Backspace on an empty buffer removes nothing, yet the key is still consumed.
        if (textBuffer.size() != 0)
            textBuffer.popBack();
    } else if (c != 0 && c != deleteNext) {
        // Every key types a character below 128.
        textBuffer.pushBack(static_cast<char>(c));
    }
    setDirtyWhole();
    return true;
}

void UITextBox::onDrawPBR(ImageRef<RGBA> diffuse, ImageRef<L16>, ImageRef<RGBA>,
                          std::span<const box2i> dirtyRects) {
    const int centreX = position().width() / 2;
    const int centreY = position().height() / 2;
    for (const box2i& rect : dirtyRects) {
        // The background goes first, as it would cover the text. It takes the rectangle in element
        // coordinates, while the text is placed relative to the crop's corner.
        fillBox(diffuse, rect, backgroundColor);
        fillText(diffuse.crop(rect), font, getText(), float(textSize), letterSpacingPx, textColor,
                 float(centreX - rect.x1), float(centreY - rect.y1), HorizontalAlignment::center,
                 VerticalAlignment::center);
    }
}

} // namespace varno
