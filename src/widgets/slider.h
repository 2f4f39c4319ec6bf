#pragma once

#include "gui/buffered_element.h"
#include "widgets/drag_logic.h"
#include "widgets/edit_gesture.h"
#include "widgets/param_binding.h"

#include <cstdint>
#include <optional>

namespace varno {

/// The depth profile of a slider's handle. Other values give the handle no depth.
enum class SliderHandleStyle : std::int32_t { ridged, bump, groove, flat };

/// The vertical fader of the PBR widgets, bound to one float or integer parameter: a recessed
/// groove lit from a base value to the value, and a handle. A vertical drag or the wheel edits
/// the value; a double click or Alt+click resets it. While dragged the handle shrinks a little,
/// eased. It draws into buffers of its own (see `UIBufferedElementPBR`).
///
/// The editor sets the look after construction, before the window opens. In the diffuse colours
/// the alpha byte is the emissive amount. Threads as for `UIKnob`.
class UISlider : public UIBufferedElementPBR {
public:
    /// `param` is a float or an integer parameter that outlives the slider.
    UISlider(UIContext& context, Parameter& param);

    std::uint16_t trackDepth = 30000;            // of the groove
    RGBA trackDiffuse = {130, 90, 45, 5};        // the whole track
    RGBA litTrailDiffuse = {240, 165, 102, 130}; // the lit part, for values at or above the base
    float trackWidth = 0.2f;                     // of the element width
    RGBA litTrailDiffuseBelow = {240, 165, 102, 130}; // the lit part, for values below the base
    float trailBase = 0;                              // normalized value where the lit part starts
    SliderHandleStyle handleStyle = SliderHandleStyle::ridged;
    float handleHeightRatio = 0.25f; // of the element height
    float handleWidthRatio = 0.7f;   // of the element width
    RGBA handleDiffuse = {248, 245, 233, 16};
    /// The track then spans the handle centre's travel, and hovering brightens `handleDiffuse`;
    /// otherwise the track spans the groove and the handle takes one of three colours.
    bool trailFollowsHandle = true;
    RGBA handleDiffuseHovered = {248, 245, 233, 66};
    RGBA handleDiffuseDragged = {248, 245, 233, 16};
    RGBA handleMaterial = {0, 255, 128, 255};
    float sensitivity = 1.0f;               // normalized change per element height of drag
    float handleWidthPushedShrink = 0.06f;  // of the handle width, at full push
    float handleHeightPushedShrink = 0.12f; // of the handle height, at full push
    float animationSpeed = 30;              // of the push, per second
    float mouseWheelSpeed = 30;             // notches over the whole range of a float parameter

    void onMouseEnter() override;
    void onMouseExit() override;
    Click onMouseClick(int x, int y, MouseButton button, bool isDoubleClick,
                       MouseState state) override;
    bool onMouseWheel(int x, int y, int wheelDeltaX, int wheelDeltaY, MouseState state) override;
    void onBeginDrag() override;
    void onStopDrag() override;
    void onMouseDrag(int x, int y, int dx, int dy, MouseState state) override;
    void onAnimate(double dt, double time) override;

    Parameter& param() const noexcept { return binding.param(); }

protected:
    void onDrawBufferedPBR(ImageRef<RGBA> diffuse, ImageRef<L16> depth, ImageRef<RGBA> material,
                           ImageRef<L8> diffuseOpacity, ImageRef<L8> depthOpacity,
                           ImageRef<L8> materialOpacity) override;

    bool isDragged() const noexcept;
    bool isHovered() const noexcept;

    float pushedAnimation = 0; // 0 at rest .. 1 fully pushed

private:
    /// Sets `v` and keeps what an integer parameter could not take, so small moves add up.
    void apply(double v);
    void drawHandleDepth(ImageRef<L16> depth, box2i handle) const noexcept;
    /// The handle's colour, with its glow while hovered or dragged.
    RGBA handleColour(bool dragged) const noexcept;

    DragCrosspoints crosspoints;
    double dragRemainder = 0; // normalized
    EditGesture dragEdit;
    ParamBinding<UISlider> binding; // last: see ParamBinding
};

/// The slider's drag, wheel and reset rules for other value widgets, which own it, fill in the
/// first two fields, and end the edit that `mouseClick` opens in their `onStopDrag` by calling
/// `stopDrag`. Float and integer parameters. On the window's threads.
struct UISliderLogic {
    UIElement* owner = nullptr; // its height scales the drag
    Parameter* param = nullptr;
    DragCrosspoints crosspoints;
    int lastX = 0;
    int lastY = 0;

    /// Opens the drag's edit; a double click or Alt resets the value first.
    Click mouseClick(int x, int y, MouseButton button, bool isDoubleClick, MouseState state);
    void mouseDrag(int x, int y, int dx, int dy, MouseState state, float sensitivity);
    /// Closes the drag's edit and forgets the ends that the drag reached.
    void stopDrag();
    /// One edit per call.
    bool mouseWheel(int x, int y, int wheelDeltaX, int wheelDeltaY, MouseState state,
                    float mouseWheelSpeed);

    std::optional<EditGesture> gesture; // the drag's edit, from the click
    double dragRemainder = 0;           // as for `UISlider`
};

} // namespace varno
