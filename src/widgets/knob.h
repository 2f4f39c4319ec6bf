#pragma once

#include "graphics/image_ref.h"
#include "gui/ui_element.h"
#include "widgets/drag_logic.h"
#include "widgets/edit_gesture.h"
#include "widgets/param_binding.h"

#include <cstdint>
#include <numbers>
#include <span>

namespace varno {

/// The depth profile of a knob's disc. Other values give the disc no depth.
enum class KnobStyle : std::int32_t { concave, flatBevel, dome, softDisc };

/// The rotary control of the PBR widgets, bound to one float or integer parameter. A vertical
/// drag or the wheel edits the value; a double click or Alt+click resets it. It paints into the
/// PBR maps of its area: a disc with a depth profile, a ring of dots that turns with the value (dot
/// 0 points at it) and a trail of sectors around it. While dragged, the cap sinks and the dots
/// move inwards and light up, eased.
///
/// The editor sets the look after construction, before the window opens. Angles are radians, 0
/// pointing up, growing clockwise; half-size is half the smaller side of the element; in the
/// diffuse map the alpha byte is the emissive amount.
///
/// Events, animation and drawing run on the GUI's threads. The parameter's listener may be called
/// from any thread and only marks the knob dirty; drawing reads the value of that moment.
class UIKnob : public UIElement {
public:
    /// `param` is a float or an integer parameter that outlives the knob.
    UIKnob(UIContext& context, Parameter& param);

    float knobRadius = 0.75f;              // of half-size
    RGBA knobDiffuse = {233, 235, 236, 0}; // alpha unused: the emissive is one of the three below
    RGBA knobMaterial = {0, 255, 128, 255};
    KnobStyle style = KnobStyle::concave;
    std::uint8_t knobEmissive = 0;
    std::uint8_t knobEmissiveHovered = 30; // while the pointer is over the disc
    std::uint8_t knobEmissiveDragged = 0;

    int numDots = 7;
    float dotRadiusSide = 0.127f;              // in knob radii, a quarter turn away from dot 0
    float dotRadiusLeading = 0.127f;           // of dot 0
    RGBA dotDiffuseLit = {255, 140, 220, 215}; // at full push
    RGBA dotDiffuseUnlit = {255, 140, 220, 40};
    RGBA dotMaterial = {128, 128, 255, 255};
    float dotPositionUnlit = 0.8f; // distance of the dots from the centre, in knob radii
    float dotPositionLit = 0.7f;
    std::uint16_t dotDepth = 65000;

    bool hasTrail = true;
    RGBA litTrailDiffuse = {230, 80, 43, 192};
    RGBA unlitTrailDiffuse = {150, 40, 20, 8};
    float trailRadiusMin = 0.85f; // of half-size
    float trailRadiusMax = 0.97f;
    float trailOffsetX = 0; // in knob radii
    float trailOffsetY = 0;
    float minAngle = -3 * std::numbers::pi_v<float> / 4;  // of normalized 0
    float baseAngle = -3 * std::numbers::pi_v<float> / 4; // where the lit trail starts
    float maxAngle = 3 * std::numbers::pi_v<float> / 4;   // of normalized 1
    RGBA litTrailDiffuseAlt = {43, 80, 230, 192};         // below `baseAngle`, when used
    bool useLitTrailDiffuseAlt = false;

    float animationSpeed = 40;  // of the push, per second
    float sensitivity = 0.25f;  // normalized change per element height of drag
    float mouseWheelSpeed = 30; // notches over the whole range of a float parameter

    void onMouseEnter() override;
    void onMouseExit() override;
    void onMouseMove(int x, int y, int dx, int dy, MouseState state) override;
    Click onMouseClick(int x, int y, MouseButton button, bool isDoubleClick,
                       MouseState state) override;
    bool onMouseWheel(int x, int y, int wheelDeltaX, int wheelDeltaY, MouseState state) override;
    void onBeginDrag() override;
    void onStopDrag() override;
    void onMouseDrag(int x, int y, int dx, int dy, MouseState state) override;
    void onAnimate(double dt, double time) override;
    void onDrawPBR(ImageRef<RGBA> diffuse, ImageRef<L16> depth, ImageRef<RGBA> material,
                   std::span<const box2i> dirtyRects) override;

    Parameter& param() const noexcept { return binding.param(); }

protected:
    /// Each paints the dirty rectangles of the element's views of the maps.
    virtual void drawTrail(ImageRef<RGBA> diffuse, ImageRef<L16> depth, ImageRef<RGBA> material,
                           std::span<const box2i> dirtyRects);
    virtual void drawKnob(ImageRef<RGBA> diffuse, ImageRef<L16> depth, ImageRef<RGBA> material,
                          std::span<const box2i> dirtyRects);
    /// Applied to every dragged value before it is used; as it is here.
    virtual double roundParamValue(double value, MouseState state);

    // In the drawing primitives' convention: 0 points right.
    float getMinAngle() const noexcept;
    float getMaxAngle() const noexcept;
    float getBaseAngle() const noexcept;
    float getValueAngle() const noexcept;

    /// The centred square in which the knob lives, in element pixels.
    struct Geometry {
        float cx, cy;   // centre
        float side;     // of the square
        float halfSize; // side / 2
        float radius;   // of the disc
    };
    Geometry geometry() const noexcept;
    bool isDragged() const noexcept;

    float pushedAnimation = 0; // 0 at rest .. 1 fully pushed

private:
    bool overDisc(int x, int y) const noexcept;

    bool mouseOverKnob = false;
    DragCrosspoints crosspoints;
    float dragValue = 0;         // normalized, as last applied by this knob
    double dragDisplacement = 0; // in element heights, since the value last changed
    EditGesture dragEdit;
    ParamBinding<UIKnob> binding; // last: see ParamBinding
};

} // namespace varno
