#pragma once

#include "canvas/canvas.h"
#include "gui/ui_element.h"

namespace halvex {

class UIHalvexConsole;

/// The small square button that opens and closes the console: it gives the keyboard focus to
/// `consoleElement`, or takes it away, and never keeps the focus itself. It shows a prompt while
/// the console is closed and a cross while it is open, drawn on a 24 x 24 design grid scaled to
/// the button's box.
///
/// Set the fields before the window opens. Runs on the window's threads.
class UIHalvexConsoleHint final : public varno::UIElement {
public:
    explicit UIHalvexConsoleHint(varno::UIContext& context,
                                 std::uint32_t flags = flagRaw | flagAnimated) noexcept
        : UIElement(context, flags) {}

    varno::RGBA iconColor{180, 180, 180, 255};  // the icon, without the pointer over the button
    varno::RGBA frameColor{180, 180, 180, 255}; // the frame, likewise
    varno::RGBA fillColor{0, 0, 0, 255};        // inside the frame
    varno::RGBA hoverColor{255, 255, 255, 255}; // frame and icon under the pointer
    UIHalvexConsole* consoleElement = nullptr;  // the console it opens; the editor's

    void onMouseEnter() override { setDirtyWhole(); }
    void onMouseExit() override { setDirtyWhole(); }
    varno::Click onMouseClick(int x, int y, varno::MouseButton button, bool isDoubleClick,
                              varno::MouseState state) override;
    void onDrawRaw(varno::ImageRef<varno::RGBA> rawMap,
                   std::span<const varno::box2i> dirtyRects) override;

private:
    void drawIcon(bool consoleOpen);

    varno::Canvas canvas;
};

} // namespace halvex
