#pragma once

#include "canvas/canvas.h"
#include "client/discrete_parameter.h"
#include "gui/ui_element.h"
#include "widgets/drag_logic.h"
#include "widgets/edit_gesture.h"
#include "widgets/param_binding.h"

#include <cstdint>
#include <optional>

namespace halvex {

/// The handle of a `UIRawSlider`. Other values draw no handle.
enum class RawSliderHandle : std::int32_t { disc, rectangle };

/// A flat slider drawn with the vector canvas into the raw layer: a straight track, a section
/// filled from `origin` to the value, and a handle that grows while hovered or dragged. A click
/// away from the handle makes the value jump there, a click on it grabs it; a dragged or wheeled
/// value moves relative to where it was. While the pointer hovers, a ghost handle shows where a
/// click would land.
///
/// An optional section switch turns on the part of the plug-in the slider belongs to: the slider
/// is greyed while it is off, and the first click turns it on.
///
/// The editor sets the look after construction, before the window opens. Listener callbacks come
/// from any thread and only mark the slider dirty; everything else runs on the window's threads.
class UIRawSlider : public varno::UIElement {
public:
    /// `param` is a float or an integer parameter; both outlive the slider.
    UIRawSlider(varno::UIContext& context, varno::Parameter& param,
                varno::BoolParameter* sectionSwitch = nullptr);

    RawSliderHandle handleShape = RawSliderHandle::disc;
    bool vertical = true; // value 0 at the bottom; else value 0 on the left
    varno::RGBA trackColor = {90, 90, 90, 255};
    varno::RGBA valueColor = {90, 90, 120, 255}; // the filled section and the handle, idle
    varno::RGBA valueColorDragged = {255, 255, 0, 255};
    varno::RGBA valueColorHovered = {255, 255, 255, 255};
    varno::RGBA valueColorDisabled = {65, 65, 65, 255}; // while the section switch is off
    varno::RGBA ghostColor = {65, 65, 65, 255};
    float origin = 0;          // normalized value where the filled section starts
    float sensitivity = 1;     // normalized change per element length of drag
    float trackWidth = 0.1f;   // half-thickness of the track, of half the element's thickness
    float handleSize = 0.3f;   // handle radius at rest, of the thickness
    float handleAspect = 1.7f; // length to width of a rectangular handle
    float gripLength = 0;      // of the rectangular handle's vertical half size
    varno::RGBA gripColor[2] = {{255, 255, 255, 255}, {255, 255, 255, 255}}; // idle, dragged
    float hitRadius = 0.6f;   // of the thickness: a click this near the handle grabs it
    float margin = 0.3f;      // of the thickness: the track's end margin, and the lit handle radius
    float animationSpeed = 8; // of the lit animation, per second
    float wheelSteps = 30;    // notches over the whole range of a float parameter

    varno::Click onMouseClick(int x, int y, varno::MouseButton button, bool isDoubleClick,
                              varno::MouseState state) override;
    void onMouseDrag(int x, int y, int dx, int dy, varno::MouseState state) override;
    void onBeginDrag() override;
    void onStopDrag() override;
    bool onMouseWheel(int x, int y, int wheelDeltaX, int wheelDeltaY,
                      varno::MouseState state) override;
    void onMouseEnter() override;
    void onMouseExit() override;
    void onMouseMove(int x, int y, int dx, int dy, varno::MouseState state) override;
    void onAnimate(double dt, double time) override;
    void onDrawRaw(varno::ImageRef<varno::RGBA> rawMap,
                   std::span<const varno::box2i> dirtyRects) override;

    varno::Parameter& param() const noexcept { return binding.param(); }

private:
    struct Geometry;

    Geometry geometry() const noexcept;
    /// The normalized value under the last pointer position, not held to 0..1; NaN when the
    /// track has no length.
    float pointerValue(const Geometry& g) const noexcept;
    bool isDragged() const noexcept;
    bool isHovered() const noexcept;
    varno::RGBA stateColor() const noexcept;
    void fillTrack(const Geometry& g, float from, float to, varno::RGBA color) noexcept;
    void fillHandle(const Geometry& g, float value, float radius, varno::RGBA color,
                    bool withGrip) noexcept;
    /// Sets `v`; for an integer parameter, keeps what it could not take, so small moves add up.
    void apply(double v);

    static constexpr int pointerAway = 1000; // the last position once the pointer has left

    varno::Canvas canvas;
    varno::DragCrosspoints crosspoints;
    double dragRemainder = 0; // normalized
    int lastMouseX = pointerAway;
    int lastMouseY = pointerAway;
    float lit = 0; // 0 at rest .. 1 while hovered or dragged, eased
    varno::EditGesture dragEdit;
    varno::BoolParameter* section;
    std::optional<varno::ParamBinding<UIRawSlider>> sectionBinding;
    varno::ParamBinding<UIRawSlider> binding; // last: see varno::ParamBinding
};

} // namespace halvex
