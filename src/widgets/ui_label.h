#pragma once

#include "core/vec.h"
#include "graphics/font.h"
#include "gui/ui_element.h"

#include <string_view>

namespace varno {

/// One line of text centred in its area, drawn into the diffuse map; its colour's alpha is the
/// text's glow. A clickable label is a link: it glows brighter while hovered or pressed and opens
/// `targetURL` when clicked.
///
/// The setters mark the label dirty, so they may follow the window's opening; all run on the
/// window's threads. The font is borrowed and must outlive the label.
class UILabel : public UIElement {
public:
    explicit UILabel(UIContext& context) : UIElement(context, flagPBR) {}

    bool clickable = false;
    /// Borrowed: it must outlive the label. Empty opens nothing.
    std::string_view targetURL;

    /// Null draws nothing.
    Font* font() const noexcept { return textFont; }
    void font(Font* f) noexcept;
    std::string_view text() const noexcept { return {textBytes.data(), textBytes.size()}; }
    /// Copied.
    void text(std::string_view t);
    float textSize() const noexcept { return sizePx; }
    void textSize(float size) noexcept;
    /// Added after every glyph, in pixels.
    float letterSpacing() const noexcept { return spacingPx; }
    void letterSpacing(float spacing) noexcept;
    /// The alpha byte is the text's emissive amount.
    RGBA textColor() const noexcept { return colour; }
    void textColor(RGBA c) noexcept;

    /// The emissive amount drawn now: the colour's, raised while a clickable label is hovered
    /// (by 40) or pressed with the pointer elsewhere (by 80), at most 255.
    std::uint8_t currentEmissive() const noexcept;

    void onMouseEnter() override;
    void onMouseExit() override;
    void onBeginDrag() override;
    void onStopDrag() override;
    Click onMouseClick(int x, int y, MouseButton button, bool isDoubleClick,
                       MouseState state) override;
    void onDrawPBR(ImageRef<RGBA> diffuse, ImageRef<L16> depth, ImageRef<RGBA> material,
                   std::span<const box2i> dirtyRects) override;

private:
    void glowChanged() noexcept;

    Font* textFont = nullptr;
    Vec<char> textBytes;
    float sizePx = 16;
    float spacingPx = 0;
    RGBA colour{0, 0, 0, 0};
};

} // namespace varno
