/*
 * Turns the window's callbacks into work on the GUI's element tree. Mouse input is shifted from
 * window to UI coordinates, then routed from the root, while key, drawing, resizing and animation
 * calls pass on without a shift. The handlers share three pointers in the UI context: the focused,
 * the dragged and the hovered element. A drag outranks the others: it gets wheel steps first,
 * decides the cursor and holds back hover changes until it ends by release or lost capture.
 */
#include "gui/gui_graphics.h"

namespace varno {

// Pointer positions arrive in window pixels; the tree works in the UI's, which start at the top
// left of `uiArea`.

bool GUIGraphics::WindowListener::onMouseClick(int x, int y, MouseButton button, bool isDoubleClick,
                                               MouseState state) {
    const box2i area = gui.uiArea;
    // With `uiArea` starting at (100, 50), a click at window position (130, 70) reaches the tree
    // as (30, 20).
    if (gui.mouseClick(x - area.x1, y - area.y1, button, isDoubleClick, state))
        return true;
    // A click on nothing takes the focus away.
    UIContext& context = gui.uiContext;
    if (UIElement* focused = context.focused) {
        // Cleared before the call, so `onFocusExit` already finds no focused element in the
        // context.
        context.focused = nullptr;
        focused->onFocusExit();
    }
    return false;
}

bool GUIGraphics::WindowListener::onMouseRelease(int x, int y, MouseButton, MouseState state) {
    UIContext& context = gui.uiContext;
    UIElement* dragged = context.dragged;
    if (!dragged)
        return true;
    dragged->onStopDrag();
    // Must be null before `mouseMove` below, which leaves hovering alone as long as something is
    // dragged.
    context.dragged = nullptr;

    // The element under the pointer is hovered again; over nothing, none is.
    const box2i area = gui.uiArea;
    const bool found = gui.mouseMove(x - area.x1, y - area.y1, 0, 0, state, false);
    // Hovering was frozen during the drag, so an element the pointer has since left gets its exit
    // call here.
    if (!found && context.hovered) {
        context.hovered->onMouseExit();
        context.hovered = nullptr;
    }
    return true;
}

bool GUIGraphics::WindowListener::onMouseWheel(int x, int y, int wheelDeltaX, int wheelDeltaY,
                                               MouseState state) {
    const box2i area = gui.uiArea;
    x -= area.x1;
    y -= area.y1;
    // A dragged element is offered every wheel step first, wherever the pointer is.
    if (UIElement* dragged = gui.uiContext.dragged) {
        // `position` is in UI pixels, so the difference is local to the element; it can be
        // negative or past its size, since the pointer may be elsewhere.
        const box2i p = dragged->position();
        if (dragged->onMouseWheel(x - p.x1, y - p.y1, wheelDeltaX, wheelDeltaY, state))
            return true;
    }
    return gui.mouseWheel(x, y, wheelDeltaX, wheelDeltaY, state);
}

void GUIGraphics::WindowListener::onMouseMove(int x, int y, int dx, int dy, MouseState state) {
    // Over nothing, the hovered element stays hovered until the pointer leaves the window.
    const box2i area = gui.uiArea;
    gui.mouseMove(x - area.x1, y - area.y1, dx, dy, state, false);
}

bool GUIGraphics::WindowListener::onKeyDown(Key key) {
    // The focused element has first refusal; the tree is asked only when it declines or when
    // nothing has the focus.
    if (UIElement* focused = gui.uiContext.focused; focused && focused->onKeyDown(key))
        return true;
    return gui.keyDown(key);
}

bool GUIGraphics::WindowListener::onKeyUp(Key key) {
    if (UIElement* focused = gui.uiContext.focused; focused && focused->onKeyUp(key))
        return true;
    return gui.keyUp(key);
}

void GUIGraphics::WindowListener::onDraw(WindowPixelFormat format) {
    gui.doDraw(format);
}

ImageRef<RGBA> GUIGraphics::WindowListener::onResized(int width, int height) {
    return gui.doResize(width, height);
}

void GUIGraphics::WindowListener::recomputeDirtyAreas() {
    gui.recomputeDirtyAreas();
}

// The smallest box around all the rectangles to display: {0, 0, 10, 10} and {20, 5, 30, 40} give
// {0, 0, 30, 40}. Empty ones must not take part, as their corners would stretch the result.
box2i GUIGraphics::WindowListener::getDirtyRectangle() {
    box2i bounds;
    for (const box2i& r : gui.rectsToDisplay) {
        if (bounds.empty())
            bounds = r;
        else if (!r.empty())
            bounds = {std::min(bounds.x1, r.x1), std::min(bounds.y1, r.y1),
                      std::max(bounds.x2, r.x2), std::max(bounds.y2, r.y2)};
    }
    // Widens the result to cover the window as well; a window of zero size leaves it as it was.
    if (gui.reportWholeWindowDirty) {
        const box2i whole{0, 0, gui.currentWidth.load(), gui.currentHeight.load()};
        if (bounds.empty())
            bounds = whole;
        else if (!whole.empty())
            bounds = {std::min(bounds.x1, 0), std::min(bounds.y1, 0), std::max(bounds.x2, whole.x2),
                      std::max(bounds.y2, whole.y2)};
    }
    return bounds;
}

void GUIGraphics::WindowListener::onMouseCaptureCancelled() {
    UIContext& context = gui.uiContext;
    // No pointer position comes with this call, so unlike after a release the hovered element is
    // not looked up again.
    if (UIElement* dragged = context.dragged) {
        dragged->onStopDrag();
        context.dragged = nullptr;
    }
}

void GUIGraphics::WindowListener::onMouseExitedWindow() {
    UIContext& context = gui.uiContext;
    // During a drag the hovered element is kept even outside the window; `onMouseRelease` settles
    // it afterwards.
    if (!context.dragged && context.hovered) {
        context.hovered->onMouseExit();
        context.hovered = nullptr;
    }
}

void GUIGraphics::WindowListener::onAnimate(double dt, double time) {
    gui.animate(dt, time);
}

MouseCursor GUIGraphics::WindowListener::getMouseCursor() {
    UIContext& context = gui.uiContext;
    if (context.dragged)
        return context.dragged->cursorWhenDragged();
    if (context.hovered)
        return context.hovered->cursorWhenMouseOver();
    return MouseCursor::pointer;
}

} // namespace varno
