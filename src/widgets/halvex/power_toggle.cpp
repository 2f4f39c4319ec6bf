#include "widgets/halvex/power_toggle.h"

#include "client/discrete_parameter.h"
#include "client/float_parameter.h"
#include "core/fatal.h"
#include "gui/ui_context.h"
#include "widgets/edit_gesture.h"

#include <cmath>
#include <numbers>

namespace halvex {

using namespace varno;

namespace {

// The symbol, in units of a design square `designSize` wide: a bar with round ends, through the
// gap at the top of an open ring with round ends. Both are as thick as the bar is wide.
constexpr float designSize = 3750;
constexpr float centreX = 1882;
constexpr float halfStroke = 237;
constexpr float barTop = 74;
constexpr float barBottom = 1953;
constexpr float ringCentreY = 2040;
constexpr float ringRadius = 1305;                                   // to the middle of the stroke
constexpr float gapHalfAngle = 34 * std::numbers::pi_v<float> / 180; // from the top, radians

void setState(Parameter& param, bool on) {
    if (auto* b = param.as<BoolParameter>())
        b->setPlainFromGUI(on);
    else if (auto* f = param.as<FloatParameter>())
        f->setPlainFromGUI(on ? f->max() : f->min());
    else
        fatal();
}

void setDefault(Parameter& param) {
    if (auto* b = param.as<BoolParameter>())
        b->setPlainFromGUI(b->defaultValue());
    else if (auto* f = param.as<FloatParameter>())
        f->setPlainFromGUI(f->defaultValue()); // held to the range by the setter
    else
        fatal();
}

} // namespace

UIPowerToggle::UIPowerToggle(UIContext& context, Parameter& param)
    : UIElement(context, flagRaw), binding(*this, param) {
    require(param.as<BoolParameter>() || param.as<FloatParameter>());
}

bool UIPowerToggle::isOn() const noexcept {
    Parameter& p = param();
    if (auto* b = p.as<BoolParameter>())
        return b->value();
    if (auto* f = p.as<FloatParameter>())
        return f->value() != f->min();
    fatal();
}

Click UIPowerToggle::onMouseClick(int, int, MouseButton, bool, MouseState state) {
    const ScopedEdit edit(param());
    if (state.altPressed)
        setDefault(param());
    else
        setState(param(), !isOn());
    return Click::handled;
}

bool UIPowerToggle::onMouseWheel(int, int, int, int, MouseState) {
    const ScopedEdit notch(param());
    setState(param(), !isOn());
    return true;
}

void UIPowerToggle::onMouseEnter() {
    param().beginParamHover();
    setDirtyWhole();
}

void UIPowerToggle::onMouseExit() {
    param().endParamHover();
    setDirtyWhole();
}

void UIPowerToggle::tracePowerSymbol() noexcept {
    constexpr float pi = std::numbers::pi_v<float>;
    canvas.beginPath();

    // The bar, down its left side, round its bottom, up its right side and round its top.
    const float capTop = barTop + halfStroke;
    const float capBottom = barBottom - halfStroke;
    canvas.moveTo(centreX - halfStroke, capTop);
    canvas.lineTo(centreX - halfStroke, capBottom);
    canvas.arc(centreX, capBottom, halfStroke, pi, 0, true);
    canvas.lineTo(centreX + halfStroke, capTop);
    canvas.arc(centreX, capTop, halfStroke, 0, -pi, true);
    canvas.closePath();

    // The ring, clockwise along its outside from the right end of the gap to the left end, round
    // that end, back along its inside and round the right end. Angles grow clockwise from the
    // right; the top is at -pi/2.
    const float right = -pi / 2 + gapHalfAngle;
    const float left = 3 * pi / 2 - gapHalfAngle;
    const float outer = ringRadius + halfStroke;
    const float inner = ringRadius - halfStroke;
    const auto endCentreX = [&](float a) { return centreX + ringRadius * std::cos(a); };
    const auto endCentreY = [&](float a) { return ringCentreY + ringRadius * std::sin(a); };
    canvas.moveTo(centreX + outer * std::cos(right), ringCentreY + outer * std::sin(right));
    canvas.arc(centreX, ringCentreY, outer, right, left, false);
    canvas.arc(endCentreX(left), endCentreY(left), halfStroke, left, left + pi, false);
    canvas.arc(centreX, ringCentreY, inner, left, right, true);
    canvas.arc(endCentreX(right), endCentreY(right), halfStroke, right + pi, right + 2 * pi, false);
    canvas.closePath();
}

void UIPowerToggle::onDrawRaw(ImageRef<RGBA> rawMap, std::span<const box2i> dirtyRects) {
    const bool hovered = context().hovered == this && context().dragged != this;
    const RGBA color = (hovered ? iconColorHovered : iconColor)[isOn() ? 0 : 1];
    const float sx = float(position().width()) / designSize;
    const float sy = float(position().height()) / designSize;
    for (const box2i& rect : dirtyRects) {
        canvas.initialize(rawMap.crop(rect));
        canvas.translate(-float(rect.x1), -float(rect.y1));
        canvas.scale(sx, sy);
        canvas.fillStyle(color);
        tracePowerSymbol();
        canvas.fill();
    }
}

} // namespace halvex
