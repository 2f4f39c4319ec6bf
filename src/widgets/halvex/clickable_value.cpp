/*
 * Draws a square or a disc as a mark that sets a float parameter to a fixed number when pressed.
 * Entering or leaving repaints the element, because hovering chooses the colour and, with
 * onlyWhenHovered, whether there is a mark at all. Drawing works on a cropped view per dirty
 * rectangle, so positions have to be shifted by the rectangle's corner.
 */
#include "widgets/halvex/clickable_value.h"

#include "core/fatal.h"
#include "graphics/pixel_blend.h"
#include "graphics/primitives.h"
#include "gui/ui_context.h"
#include "widgets/edit_gesture.h"
#include "widgets/pbr_paint.h"

#include <algorithm>
#include <cmath>

namespace halvex {

using varno::ImageRef;
using varno::RGBA;

namespace {

/// A disc of radius `r` at (cx, cy) in the view of `rect`: full inside r - 1, then fading out to
/// r in the squared distance.
void paintMarkDisc(ImageRef<RGBA> view, varno::box2i rect, float cx, float cy, float r, RGBA colour,
                   float opacity) noexcept {
    const float inner = std::max(r - 1, 0.0f); // a mark smaller than a pixel is all edge
    const float inner2 = inner * inner;
    const float outer2 = r * r;
    for (int y = 0; y < view.height; ++y) {
        RGBA* row = view.scanline(y);
        const float dy = float(rect.y1 + y) - cy;
        for (int x = 0; x < view.width; ++x) {
            const float dx = float(rect.x1 + x) - cx;
            const float d2 = dx * dx + dy * dy;
            // Also skips the whole view at r = 0, where the division below would be by zero.
            if (!(d2 < outer2))
                continue;
            // At r = 5 the squared radii are 16 and 25; d2 = 20.5 gives w = 1 - 4.5 / 9 = 0.5, and
            // a = 128 at full opacity.
            const float w = d2 < inner2 ? 1 : 1 - (d2 - inner2) / (outer2 - inner2);
            // NOLINTNEXTLINE(bugprone-incorrect-roundings): not negative
            const auto a = std::uint32_t(w * 255 * opacity + 0.5f);
            varno::PixelBlend<RGBA>::blend(row[x], colour, a);
        }
    }
}

} // namespace

UIClickableValue::UIClickableValue(varno::UIContext& context, varno::FloatParameter& param)
    : UIElement(context, flagPBR), floatParam(param) {}

void UIClickableValue::onMouseEnter() {
    setDirtyWhole();
}

void UIClickableValue::onMouseExit() {
    setDirtyWhole();
}

varno::Click UIClickableValue::onMouseClick(int, int, varno::MouseButton, bool, varno::MouseState) {
    // Without a number to set there is nothing to edit.
    if (!std::isnan(clickValue)) {
        // The edit opens and closes within the press, so the host sees one complete change.
        const varno::ScopedEdit choice(floatParam);
        floatParam.setPlainFromGUI(double(clickValue));
    }
    return varno::Click::startDrag;
}

void UIClickableValue::onDrawPBR(ImageRef<RGBA> diffuse, ImageRef<varno::L16>, ImageRef<RGBA>,
                                 std::span<const varno::box2i> dirtyRects) {
    const bool hovered = context().hovered == this;
    if (onlyWhenHovered && !hovered)
        return;
    const RGBA colour = hovered ? colorHovered : colorIdle;
    // In pixel-centre coordinates: a width of 21 puts cx at 10, the middle column.
    const float cx = float(position().width() - 1) / 2;
    const float cy = float(position().height() - 1) / 2;
    const float r = varno::clampOrLow(markSize, 0, varno::intConversionLimit);
    // Held to 0..1 so that the alpha computed in paintMarkDisc stays within 255.
    const float opacity = varno::clampOrLow(markOpacity, 0, 1);
    for (const varno::box2i& rect : dirtyRects) {
        const ImageRef<RGBA> view = diffuse.crop(rect);
        switch (markShape) {
        case MarkShape::square:
            // The fill takes coordinates of the view, hence the subtractions; paintMarkDisc gets
            // rect and does the shift itself.
            varno::aaFillRectFloat(view, cx - r - float(rect.x1), cy - r - float(rect.y1),
                                   cx + r - float(rect.x1), cy + r - float(rect.y1), colour,
                                   opacity);
            break;
        case MarkShape::disc:
            paintMarkDisc(view, rect, cx, cy, r, colour, opacity);
            break;
        default:
            varno::fatal();
        }
    }
}

} // namespace halvex
