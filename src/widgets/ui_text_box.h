#pragma once

#include "core/vec.h"
#include "graphics/font.h"
#include "gui/ui_element.h"

#include <string_view>

namespace varno {

/// A minimal one-line text entry of the PBR widgets. A click arms it; while armed, typed keys
/// append their characters and backspace erases the last one; the pointer leaving it disarms it
/// (losing the keyboard focus does not). It fills its area of the diffuse map with
/// `backgroundColor` and centres the text on it.
///
/// The creator sets the look after construction, before the window opens. Events and drawing run
/// on the window's threads, which never overlap, so drawing reads the text without a lock.
class UITextBox : public UIElement {
public:
    /// `font` is borrowed and outlives the text box.
    UITextBox(UIContext& context, Font& font);

    int textSize = 0;                    // in pixels
    RGBA textColor = {0, 0, 0, 0};       // alpha: the emissive amount of the glyphs' boxes
    RGBA backgroundColor = {0, 0, 0, 0}; // alpha: the emissive amount

    /// Valid until the next key changes it.
    std::string_view getText() const noexcept { return {textBuffer.data(), textBuffer.size()}; }
    bool isActive() const noexcept { return active; }

    void onMouseEnter() override;
    void onMouseExit() override;
    Click onMouseClick(int x, int y, MouseButton button, bool isDoubleClick,
                       MouseState state) override;
    /// While armed, every key is consumed, those that type nothing included.
    bool onKeyDown(Key key) override;
    void onDrawPBR(ImageRef<RGBA> diffuse, ImageRef<L16> depth, ImageRef<RGBA> material,
                   std::span<const box2i> dirtyRects) override;

private:
    Font& font;
    bool active = false;
    Vec<char> textBuffer; // one byte per character, no terminator
};

} // namespace varno
