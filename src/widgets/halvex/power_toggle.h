#pragma once

#include "canvas/canvas.h"
#include "gui/ui_element.h"
#include "widgets/param_binding.h"

namespace halvex {

/// An on/off button drawn as a power symbol with the vector canvas into the raw layer. It toggles
/// a bool parameter, or a float one between its minimum (off) and its maximum (on): a click or a
/// wheel notch inverts it, Alt+click resets it to its default.
///
/// The editor sets the colours after construction, before the window opens. Listener callbacks
/// come from any thread and only mark the toggle dirty; everything else runs on the window's
/// threads.
class UIPowerToggle : public varno::UIElement {
public:
    /// `param` is a bool or a float parameter that outlives the toggle; any other kind stops the
    /// program.
    UIPowerToggle(varno::UIContext& context, varno::Parameter& param);

    varno::RGBA iconColor[2] = {{90, 90, 90, 200}, {65, 65, 65, 200}}; // on, off
    varno::RGBA iconColorHovered[2] = {{255, 255, 255, 255}, {255, 255, 255, 255}};

    varno::Click onMouseClick(int x, int y, varno::MouseButton button, bool isDoubleClick,
                              varno::MouseState state) override;
    bool onMouseWheel(int x, int y, int wheelDeltaX, int wheelDeltaY,
                      varno::MouseState state) override;
    void onMouseEnter() override;
    void onMouseExit() override;
    void onDrawRaw(varno::ImageRef<varno::RGBA> rawMap,
                   std::span<const varno::box2i> dirtyRects) override;

    /// A bool parameter's value; a float one is on away from its minimum.
    bool isOn() const noexcept;
    varno::Parameter& param() const noexcept { return binding.param(); }

private:
    /// The symbol's path in its design square of `designSize` units.
    void tracePowerSymbol() noexcept;

    varno::Canvas canvas;
    varno::ParamBinding<UIPowerToggle> binding; // last: see ParamBinding
};

} // namespace halvex
