/*
 * Setters and pointer events only mark the element dirty; drawing then reads the current text,
 * font and colour and paints them centred in each dirty rectangle. The glow is not stored but
 * worked out from the context's hovered and dragged elements at each draw.
 */
#include "widgets/ui_label.h"

#include "gui/ui_context.h"
#include "widgets/open_link.h"

#include <algorithm>

namespace varno {
namespace {

constexpr int hoverGlow = 40;
constexpr int pressGlow = 80;

} // namespace

void UILabel::font(Font* f) noexcept {
    setDirtyWhole();
    textFont = f;
}

void UILabel::text(std::string_view t) {
    setDirtyWhole();
    textBytes.clear();
    textBytes.append(std::span(t.data(), t.size()));
}

void UILabel::textSize(float size) noexcept {
    setDirtyWhole();
    sizePx = size;
}

void UILabel::letterSpacing(float spacing) noexcept {
    setDirtyWhole();
    spacingPx = spacing;
}

void UILabel::textColor(RGBA c) noexcept {
    setDirtyWhole();
    colour = c;
}

std::uint8_t UILabel::currentEmissive() const noexcept {
    // Summed as an int, since a byte would wrap: alpha 230 while hovered gives 270, which is cut
    // to 255. Hover is tested first, so a label both hovered and dragged gets 40, not 80.
    int emissive = colour.a;
    if (clickable) {
        if (context().hovered == this)
            emissive += hoverGlow;
        else if (context().dragged == this)
            emissive += pressGlow;
    }
    return static_cast<std::uint8_t>(std::min(emissive, 255));
}

void UILabel::glowChanged() noexcept {
    // The glow of a plain label does not depend on the pointer, so it needs no repaint.
    if (clickable)
        setDirtyWhole();
}

void UILabel::onMouseEnter() {
    glowChanged();
}

void UILabel::onMouseExit() {
    glowChanged();
}

void UILabel::onBeginDrag() {
    glowChanged();
}

void UILabel::onStopDrag() {
    glowChanged();
}

Click UILabel::onMouseClick(int, int, MouseButton, bool, MouseState) {
    if (!clickable)
        return Click::unhandled;
    openLink(targetURL);
    return Click::startDrag;
}

void UILabel::onDrawPBR(ImageRef<RGBA> diffuse, ImageRef<L16>, ImageRef<RGBA>,
                        std::span<const box2i> dirtyRects) {
    if (!textFont || textBytes.empty())
        return;
    const RGBA paint{colour.r, colour.g, colour.b, currentEmissive()};
    // Centred on the whole element whatever part of it is drawn again.
    const int centreX = position().width() / 2;
    const int centreY = position().height() / 2;
    // Each crop has its own origin, hence the shift: with the centre at 100, a rectangle starting
    // at 60 draws the text around 40.
    for (const box2i& rect : dirtyRects)
        fillText(diffuse.crop(rect), *textFont, text(), sizePx, spacingPx, paint,
                 float(centreX - rect.x1), float(centreY - rect.y1), HorizontalAlignment::center,
                 VerticalAlignment::center);
}

} // namespace varno
