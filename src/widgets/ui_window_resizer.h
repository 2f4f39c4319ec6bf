#pragma once

#include "canvas/canvas.h"
#include "graphics/box.h"
#include "gui/ui_element.h"

namespace varno {

/// The corner grip that resizes the editor: dragging it asks the host, then the window, for the
/// size at the click plus the whole movement since, snapped to the GUI's allowed sizes. It is
/// drawn in the raw layer as two diagonal stripes and a corner, in a colour that follows hover and
/// drag, and flashes `colorRefused` for a while after a size was refused. An editor that cannot be
/// resized lets its clicks through.
///
/// Set the colours after construction, before the window opens. Runs on the window's threads.
class UIWindowResizer : public UIElement {
public:
    explicit UIWindowResizer(UIContext& context);

    RGBA colorNormal{255, 255, 255, 96};
    RGBA colorHovered{255, 255, 255, 150};
    RGBA colorDragged{255, 255, 128, 200};
    RGBA colorRefused{255, 96, 96, 200};
    float refusedFlashDuration = 1.2f; // seconds

    /// What the grip would be drawn in now.
    RGBA currentColor() const noexcept;

    bool contains(int x, int y) override;
    void onMouseEnter() override;
    void onMouseExit() override;
    Click onMouseClick(int x, int y, MouseButton button, bool isDoubleClick,
                       MouseState state) override;
    void onBeginDrag() override;
    void onStopDrag() override;
    void onMouseDrag(int x, int y, int dx, int dy, MouseState state) override;
    void onDrawRaw(ImageRef<RGBA> rawMap, std::span<const box2i> dirtyRects) override;
    void onAnimate(double dt, double time) override;

private:
    Canvas canvas;
    vec2i sizeAtDragStart;
    vec2i accumulatedDrag;
    float refusedFlashLeft = 0; // seconds; the flash shows while above 0
};

} // namespace varno
