/*
 * Turns a drag into resize requests and shows their outcome by colour. A click records the
 * interface's size and clears the movement, each drag step adds to that movement and requests a
 * new size, and a refusal starts a countdown that the animation tick runs down. Drawing picks its
 * colour from the countdown and the context's dragged and hovered elements.
 */
#include "widgets/ui_window_resizer.h"

#include "gui/ui_context.h"

#include <algorithm>

namespace varno {
namespace {

constexpr auto diagonalResizeCursor = MouseCursor::diagonalResize;

} // namespace

UIWindowResizer::UIWindowResizer(UIContext& context) : UIElement(context, flagRaw | flagAnimated) {
    setCursorWhenMouseOver(diagonalResizeCursor);
    setCursorWhenDragged(diagonalResizeCursor);
}

RGBA UIWindowResizer::currentColor() const noexcept {
    // The order is the priority: a refusal happens during a drag, so its colour has to win over
    // the dragged one to be seen.
    if (refusedFlashLeft > 0)
        return colorRefused;
    if (context().dragged == this)
        return colorDragged;
    if (context().hovered == this)
        return colorHovered;
    return colorNormal;
}

bool UIWindowResizer::contains(int x, int y) {
    // The unsigned comparison also rejects negative coordinates: -1 becomes the largest unsigned
    // value, which is not below the width.
    return context().isUIResizable() && unsigned(x) < unsigned(position().width()) &&
           unsigned(y) < unsigned(position().height());
}

void UIWindowResizer::onMouseEnter() {
    setDirtyWhole();
}

void UIWindowResizer::onMouseExit() {
    setDirtyWhole();
}

void UIWindowResizer::onBeginDrag() {
    setDirtyWhole();
}

void UIWindowResizer::onStopDrag() {
    setDirtyWhole();
}

Click UIWindowResizer::onMouseClick(int, int, MouseButton, bool, MouseState) {
    setDirtyWhole();
    sizeAtDragStart = context().getUISizeInPixelsUser();
    accumulatedDrag = {0, 0};
    return Click::startDrag;
}

void UIWindowResizer::onMouseDrag(int, int, int dx, int dy, MouseState) {
    // From the size at the click plus the whole movement, so that a refused step loses no travel.
    accumulatedDrag.x += dx;
    accumulatedDrag.y += dy;
    // From a width of 800, steps of 30 and then 20 ask for 830 and 850. Snapping changes only
    // these locals, so the accumulated movement stays exact.
    int width = sizeAtDragStart.x + accumulatedDrag.x;
    int height = sizeAtDragStart.y + accumulatedDrag.y;
    context().getUINearestValidSize(&width, &height);
    if (!context().requestUIResize(width, height)) {
        refusedFlashLeft = refusedFlashDuration;
        setDirtyWhole();
    }
}

void UIWindowResizer::onAnimate(double dt, double) {
    if (refusedFlashLeft > 0) {
        refusedFlashLeft = std::max(0.0f, static_cast<float>(refusedFlashLeft - dt));
        // The tick that reaches zero also repaints, which takes the refused colour off again.
        setDirtyWhole();
    }
}

void UIWindowResizer::onDrawRaw(ImageRef<RGBA> rawMap, std::span<const box2i> dirtyRects) {
    const float w = float(position().width());
    const float h = float(position().height());
    const RGBA colour = currentColor();
    for (const box2i& rect : dirtyRects) {
        canvas.initialize(rawMap.crop(rect));
        canvas.translate(-float(rect.x1), -float(rect.y1));
        canvas.fillStyle(colour);
        canvas.beginPath();
        // Two stripes and a corner, parallel to the diagonal from lower left to upper right.
        canvas.moveTo(0, h);
        // The three shapes share one path and one fill. In a 20 by 20 grip they cover 0 to 4, 8 to
        // 12 and 16 to 20 along both the bottom and the right edge.
        canvas.lineTo(w, 0);
        canvas.lineTo(w, h / 5);
        canvas.lineTo(w / 5, h);
        canvas.closePath();
        canvas.moveTo(2 * w / 5, h);
        canvas.lineTo(w, 2 * h / 5);
        canvas.lineTo(w, 3 * h / 5);
        canvas.lineTo(3 * w / 5, h);
        canvas.closePath();
        canvas.moveTo(4 * w / 5, h);
        canvas.lineTo(w, 4 * h / 5);
        canvas.lineTo(w, h);
        canvas.closePath();
        canvas.fill();
    }
}

} // namespace varno
