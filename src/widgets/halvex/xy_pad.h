#pragma once

#include "client/discrete_parameter.h"
#include "client/float_parameter.h"
#include "gui/ui_element.h"
#include "widgets/edit_gesture.h"
#include "widgets/param_binding.h"

#include <optional>

namespace halvex {

/// A two-dimensional pad: one float parameter across, one up, edited together by clicking or
/// dragging a glowing dot drawn into the raw layer, with a faint veil over the pad. Shift drags
/// finely and relatively; Alt+click resets both. With `axisLockEnabled`, a right-button drag
/// keeps the horizontal value (or, with Ctrl, the vertical one) and shows a guide along the free
/// axis. An optional section switch turns on the part of the plug-in the pad belongs to; the
/// first click turns it on.
///
/// The editor sets the look after construction, before the window opens. Listener callbacks come
/// from any thread and only mark the pad dirty; everything else runs on the window's threads.
class UIXYController : public varno::UIElement {
public:
    /// The parameters outlive the pad.
    UIXYController(varno::UIContext& context, varno::FloatParameter& paramX,
                   varno::FloatParameter& paramY, varno::BoolParameter* sectionSwitch = nullptr);

    float padMargin = 4; // pixels between the element's edge and the dot's extreme positions
    varno::RGBA dotColor = {220, 220, 255, 0}; // of the dot and its glow
    float dotRadius = 3;                       // pixels
    float dotOpacity = 0.75f;
    bool hasGlow = true;
    bool axisLockEnabled = false;
    varno::RGBA guideColor = {220, 220, 255, 0};
    float guideOpacity = 1;
    float guideWidth = 0.01f; // thickness, of the element height
    float guideInset = 0.1f;  // of the guide's ends from the edges, of the element height

    varno::Click onMouseClick(int x, int y, varno::MouseButton button, bool isDoubleClick,
                              varno::MouseState state) override;
    void onMouseDrag(int x, int y, int dx, int dy, varno::MouseState state) override;
    void onBeginDrag() override;
    void onStopDrag() override;
    void onMouseMove(int x, int y, int dx, int dy, varno::MouseState state) override;
    void onMouseEnter() override;
    void onMouseExit() override;
    void onDrawRaw(varno::ImageRef<varno::RGBA> rawMap,
                   std::span<const varno::box2i> dirtyRects) override;

    /// Within the element's rectangle, both edges included. `margin` is not used.
    bool containsPoint(int x, int y, float margin) const noexcept;

    varno::FloatParameter& paramX() const noexcept { return *x; }
    varno::FloatParameter& paramY() const noexcept { return *y; }

private:
    struct Target {
        std::optional<double> x, y; // normalized; nothing where the pad has no travel
    };

    /// The values under a pointer position, each held to 0..1.
    Target valuesAt(int mx, int my) const noexcept;
    bool isDragged() const noexcept;
    bool isHovered() const noexcept;
    bool sectionOn() const noexcept;
    /// The glow, when wanted, and the disc of a dot at (px, py) in `image`'s pixels.
    void drawDot(varno::ImageRef<varno::RGBA> image, float px, float py, float glowFactor,
                 float discOpacity) const noexcept;

    varno::FloatParameter* x;
    varno::FloatParameter* y;
    varno::BoolParameter* section;
    int lastMouseX = 0;
    int lastMouseY = 0;
    bool lockX = false; // the horizontal value stays through the present drag
    bool lockY = false;
    varno::EditGesture dragEditX;
    varno::EditGesture dragEditY;
    std::optional<varno::ParamBinding<UIXYController>> sectionBinding;
    varno::ParamBinding<UIXYController> bindingY;
    varno::ParamBinding<UIXYController> bindingX; // last: see ParamBinding
};

} // namespace halvex
