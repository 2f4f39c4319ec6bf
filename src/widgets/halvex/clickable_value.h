#pragma once

#include "client/float_parameter.h"
#include "gui/ui_element.h"

#include <cstdint>
#include <limits>

namespace halvex {

/// The shape of a clickable value's mark. Other values stop the program when it is drawn.
enum class MarkShape : std::int32_t { disc, square };

/// A one-click preset button for a float parameter: a small lit dot or square in the diffuse map
/// that sets the parameter to `clickValue` when clicked, anywhere in the element and with any
/// button. Until `clickValue` is given a number, a click changes nothing.
///
/// The creator sets the fields after construction, before the window opens. Runs on the window's
/// threads.
class UIClickableValue : public varno::UIElement {
public:
    /// `param` outlives the element.
    UIClickableValue(varno::UIContext& context, varno::FloatParameter& param);

    varno::RGBA colorIdle = {80, 80, 80, 0};
    varno::RGBA colorHovered = {80, 255, 80, 100}; // while the element is the hovered one
    float markSize = 3;    // the disc's radius, or half the square's side, in pixels
    float markOpacity = 1; // 0..1
    bool onlyWhenHovered = false;
    MarkShape markShape = MarkShape::disc;
    float clickValue = std::numeric_limits<float>::quiet_NaN(); // plain, held to the range

    void onMouseEnter() override;
    void onMouseExit() override;
    varno::Click onMouseClick(int x, int y, varno::MouseButton button, bool isDoubleClick,
                              varno::MouseState state) override;
    void onDrawPBR(varno::ImageRef<varno::RGBA> diffuse, varno::ImageRef<varno::L16> depth,
                   varno::ImageRef<varno::RGBA> material,
                   std::span<const varno::box2i> dirtyRects) override;

    varno::FloatParameter& param() const noexcept { return floatParam; }

private:
    varno::FloatParameter& floatParam;
};

} // namespace halvex
