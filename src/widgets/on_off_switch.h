#pragma once

#include "gui/ui_element.h"
#include "widgets/edit_gesture.h"
#include "widgets/param_binding.h"

#include <cstdint>

namespace varno {

/// Which way a switch's rocker tilts. Any value but `vertical` is horizontal.
enum class SwitchOrientation : std::int32_t { vertical, horizontal };

/// The two-state rocker of the PBR widgets, bound to a bool parameter or to an integer one used as
/// 0 and 1. A click or a wheel notch inverts the value; Alt+click resets it. It paints into the
/// PBR maps of its area: a base depth, and over an inner rectangle a depth ramp that tilts one way
/// when off and the other when on, with the rectangle's colour, glow and material; the tilt and
/// the colour follow the value, eased, whoever sets it.
///
/// The editor sets the look after construction, before the window opens. In the diffuse colours
/// the alpha byte is the emissive amount. Threads as for `UIKnob`; the animation reads the value
/// as one atomic word.
class UIOnOffSwitch : public UIElement {
public:
    /// `param` is a bool or an integer parameter that outlives the switch.
    UIOnOffSwitch(UIContext& context, Parameter& param);

    RGBA diffuseOff = {230, 80, 43, 0};
    RGBA diffuseOn = {230, 80, 43, 200};
    RGBA material = {192, 10, 128, 255};
    float animationSpeed = 10;       // per second
    std::uint16_t depthLow = 0;      // the lowered end of the ramp
    std::uint16_t depthHigh = 30000; // the raised end
    std::uint16_t depthBase = 0;     // under the whole drawn area, before the ramp
    SwitchOrientation orientation = SwitchOrientation::vertical;
    bool drawDepth = true;
    bool drawDiffuse = true;
    bool drawMaterial = true;
    bool drawDepthBase = true;
    bool drawEmissive = true; // without `drawDiffuse`: only the glow of the inner rectangle
    float marginX = 0.1f;     // of the width, left and right of the inner rectangle
    float marginY = 0.1f;     // of the height, above and below it

    Click onMouseClick(int x, int y, MouseButton button, bool isDoubleClick,
                       MouseState state) override;
    void onStopDrag() override;
    bool onMouseWheel(int x, int y, int wheelDeltaX, int wheelDeltaY, MouseState state) override;
    void onMouseEnter() override;
    void onMouseExit() override;
    void onAnimate(double dt, double time) override;
    void onDrawPBR(ImageRef<RGBA> diffuse, ImageRef<L16> depth, ImageRef<RGBA> material,
                   std::span<const box2i> dirtyRects) override;

    Parameter& param() const noexcept { return binding.param(); }

protected:
    float animation = 0; // 0 off .. 1 on, eased

private:
    /// The inner rectangle's colour or glow, and its material, over `local` of one dirty area.
    void drawFace(ImageRef<RGBA> diffuse, ImageRef<RGBA> materialMap, box2i local,
                  RGBA colour) const noexcept;

    bool canBeClicked = true;            // false from a click to the end of the drag it starts
    EditGesture clickEdit;               // from the click to the end of its drag
    ParamBinding<UIOnOffSwitch> binding; // last: see ParamBinding
};

} // namespace varno
