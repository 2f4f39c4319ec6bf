/*
 * Turns vertical drags, wheel notches and resets into edits of one parameter, and paints the fader
 * that shows its value. UISlider and UISliderLogic share the same helpers: dragTarget proposes a
 * value, then applyKeepingRemainder sets it and hands back the leftover that the next drag move
 * adds in. The slider keeps no copy of the value here; drawing reads it through the binding. A
 * drag has to end in onStopDrag or stopDrag, which close the edit and clear both the leftover and
 * the reached ends.
 */
#include "widgets/slider.h"

#include "client/discrete_parameter.h"
#include "graphics/primitives.h"
#include "gui/ui_context.h"
#include "widgets/easing.h"
#include "widgets/pbr_paint.h"

#include <algorithm>
#include <cmath>

namespace varno {

namespace {

constexpr MouseCursor cursorHovered = MouseCursor::move;
constexpr MouseCursor cursorDragged = MouseCursor::verticalMove;
constexpr std::uint8_t hoverGlow = 50; // added to the handle's emissive while hovered

/// The value a vertical move leads to from `base`, or nothing when the move changes nothing: the
/// pointer is beyond a row where an end was reached, or the value stays.
std::optional<double> dragTarget(Parameter& param, DragCrosspoints& crosspoints, double base, int y,
                                 int dy, int height, MouseState state, float sensitivity) {
    // Rows grow downward, so an upward move, with its negative dy, raises the value. With height
    // 200, dy -10, sensitivity 1 and a fine factor of 1, a base of 0.5 leads to 0.55.
    const double target =
        state.altPressed
            ? param.getNormalizedDefault()
            : base - double(float(dy) / float(height) * fineAdjustment(state) * sensitivity);
    if (crosspoints.freezes(float(y)))
        return std::nullopt;
    const double v = crosspoints.limit(target, base, float(y));
    if (v == base)
        return std::nullopt;
    return v;
}

/// Sets `v`. For an integer parameter, answers the part of `v` that it could not take, so that
/// small moves add up; a float one takes it all.
double applyKeepingRemainder(Parameter& param, double v) {
    // The set has to come before the read below, which sees what the parameter settled on. If an
    // integer parameter stays at 0.5 when given 0.53, 0.03 is left over and the next move starts
    // from 0.53 again.
    setNormalizedFromGUI(param, v);
    return param.as<IntegerParameter>() ? v - param.getNormalized() : 0;
}

// For non-negative values halves go up: 2.5 gives 3 and 2.4 gives 2.
int roundToInt(float v) noexcept {
    return truncToInt(v + 0.5f);
}

void fillMask(ImageRef<L8> mask, box2i rect) noexcept {
    fillBox(mask, rect.intersection(mask.bounds()), L8{255});
}

} // namespace

UISlider::UISlider(UIContext& context, Parameter& param)
    : UIBufferedElementPBR(context, flagPBR | flagAnimated), dragEdit(param),
      binding(*this, param) {
    setCursorWhenDragged(cursorDragged);
    setCursorWhenMouseOver(cursorHovered);
}

// The context is the one source of this state, so the push animation and the drag colours follow
// it without a flag here.
bool UISlider::isDragged() const noexcept {
    return context().dragged == this;
}

bool UISlider::isHovered() const noexcept {
    return context().hovered == this;
}

void UISlider::onMouseEnter() {
    param().beginParamHover();
    setDirtyWhole();
}

void UISlider::onMouseExit() {
    param().endParamHover();
    setDirtyWhole();
}

// The reset is an edit of its own, closed at the end of the inner block and so before the drag's
// edit, which onBeginDrag opens.
Click UISlider::onMouseClick(int, int, MouseButton, bool isDoubleClick, MouseState state) {
    if (isDoubleClick || state.altPressed) {
        const ScopedEdit reset(param());
        resetToDefaultFromGUI(param());
    }
    return Click::startDrag;
}

void UISlider::onBeginDrag() {
    dragEdit.begin();
    setDirtyWhole();
}

void UISlider::onStopDrag() {
    dragEdit.end();
    setDirtyWhole();
    dragRemainder = 0;
    // Left set, an end reached in this drag would freeze the next one from its first move.
    crosspoints.clear();
}

void UISlider::onMouseDrag(int, int y, int, int dy, MouseState state) {
    // The value is read afresh on each move, so a change from elsewhere during the drag becomes
    // the new starting point.
    const double base = binding.normalized() + dragRemainder;
    if (const std::optional<double> v =
            dragTarget(param(), crosspoints, base, y, dy, position().height(), state, sensitivity))
        dragRemainder = applyKeepingRemainder(param(), *v);
}

bool UISlider::onMouseWheel(int, int, int, int wheelDeltaY, MouseState state) {
    const double v = wheelTarget(param(), wheelDeltaY, state, mouseWheelSpeed);
    // Opened before the comparison, so a notch that changes nothing still makes one edit.
    const ScopedEdit notch(param());
    if (v != binding.normalized())
        dragRemainder = applyKeepingRemainder(param(), v);
    return true;
}

void UISlider::onAnimate(double dt, double) {
    if (animateToward(pushedAnimation, isDragged() ? 1.0f : 0.0f, dt, animationSpeed))
        setDirtyWhole();
}

void UISlider::onDrawBufferedPBR(ImageRef<RGBA> diffuse, ImageRef<L16> depth,
                                 ImageRef<RGBA> material, ImageRef<L8> diffuseOpacity,
                                 ImageRef<L8> depthOpacity, ImageRef<L8> materialOpacity) {
    const int w = diffuse.width;
    const int h = diffuse.height;
    // The push and the value are read once, so that the trail and the handle of one frame agree.
    const float p = pushedAnimation;
    const auto v = float(binding.normalized());
    const bool dragged = isDragged();

    // Geometry, in pixels.
    const int tw = roundToInt(trackWidth * float(w));
    // The handle's height at rest, without the push, so the groove keeps its length while the
    // handle shrinks.
    const int hf = roundToInt(handleHeightRatio * float(h));
    // Insets the groove at both ends. With the default ratios, a 20 x 100 element gives tw 4, hf
    // 25, m 11 and th 78, so the groove covers rows 11 to 88.
    const int m = std::max(0, roundToInt(float(hf - tw) * 0.5f));
    const int tx = roundToInt(float(w - tw) * 0.5f);
    const int th = h - 2 * m;
    const int hh = roundToInt(handleHeightRatio * float(h) * (1 - handleHeightPushedShrink * p));
    const int hw = roundToInt(float(w) * handleWidthRatio * (1 - handleWidthPushedShrink * p));
    // Value 1 puts the handle's top at row 0 and value 0 puts its bottom at h. The travel grows as
    // the handle shrinks: 75 at rest in a height of 100, 78 when fully pushed.
    const int travel = h - hh;
    const box2i bounds = diffuse.bounds();
    const auto rows = [&](int y0, int y1) {
        return box2i{tx, std::min(y0, y1), tx + tw, std::max(y0, y1)}.intersection(bounds);
    };

    // The groove.
    if (th >= 1 && tw > 0) {
        const box2i groove = rows(m, m + th);
        fillBox(depth, groove, L16{trackDepth});
        // The groove marks no material opacity; only the handle does. The track and trail fills
        // below write no mask at all.
        fillMask(diffuseOpacity, groove);
        fillMask(depthOpacity, groove);
    }

    // The track's colour, then the lit part from the base to the value.
    if (tw > 0) {
        const box2i track = trailFollowsHandle
                                ? box2i{tx, truncToInt(float(hh) / 2 - 1.5f), tx + tw,
                                        truncToInt(float(hh) / 2 + float(travel) + 2.5f)}
                                : box2i{tx, m, tx + tw, m + th};
        if (track.y2 > track.y1)
            fillBox(diffuse, track.intersection(bounds), trackDiffuse);

        RGBA lit = v >= trailBase ? litTrailDiffuse : litTrailDiffuseBelow;
        // Half as much emissive again during a drag: 130 becomes 195. The sum is an int, so 200 is
        // held at 255 instead of wrapping.
        if (dragged)
            lit.a = std::uint8_t(std::min(255, lit.a + lit.a / 2));
        int yv;
        int yb;
        if (trailFollowsHandle) {
            const auto rowOf = [&](float t) {
                // Adding 4 to the travel and taking 2 off carries the trail two rows past the
                // handle centre's range at each end. With hh 25 and travel 75, t = 1 gives row 11,
                // t = 0.5 row 50 and t = 0 row 90, matching the track's limits.
                return truncToInt(float(hh) / 2 + float(travel + 4) * (1 - t) + 0.5f - 2);
            };
            yv = rowOf(v);
            yb = rowOf(trailBase);
        } else {
            const auto B = float(m + th);
            const auto rowOf = [&](float t) {
                // The clamp holds a base outside 0..1 to the groove's ends.
                return truncToInt(B + (float(m) - B) * std::clamp(t, 0.0f, 1.0f) + 0.5f);
            };
            yv = rowOf(v);
            yb = rowOf(trailBase);
        }
        // The value may lie on either side of the base; `rows` puts the two in order.
        if (yv != yb)
            fillBox(diffuse, rows(yv, yb), lit);
    }

    // The handle.
    const box2i handle = box2i::rectangle(roundToInt(float(w - hw) * 0.5f),
                                          roundToInt(float(travel) * (1 - v)), hw, hh);
    const bool hasArea = hh > 0 && hw > 0;
    if (hasArea)
        fillBox(diffuse, handle.intersection(bounds), handleColour(dragged));
    // Comes after the groove's depth, which it overwrites where the two overlap.
    drawHandleDepth(depth, handle);
    if (hasArea) {
        fillBox(material, handle.intersection(bounds), handleMaterial);
        fillMask(diffuseOpacity, handle);
        fillMask(depthOpacity, handle);
        fillMask(materialOpacity, handle);
    }
}

RGBA UISlider::handleColour(bool dragged) const noexcept {
    if (!trailFollowsHandle)
        return dragged ? handleDiffuseDragged : isHovered() ? handleDiffuseHovered : handleDiffuse;
    // Alpha is the emissive, so hovering takes the default 16 to 66. A drag drops this glow, and
    // the trail brightens instead.
    RGBA colour = handleDiffuse;
    if (isHovered() && !dragged)
        colour.a = std::uint8_t(std::min(255, colour.a + hoverGlow));
    return colour;
}

void UISlider::drawHandleDepth(ImageRef<L16> depth, box2i handle) const noexcept {
    const int top = handle.y1;
    const int bottom = handle.y2;
    const int mid = (top + bottom) / 2;
    const auto band = [&](int y1, int y2, std::uint16_t from, std::uint16_t to) {
        verticalSlope(depth, {handle.x1, y1, handle.x2, y2}, L16{from}, L16{to});
    };
    switch (handleStyle) {
    case SliderHandleStyle::ridged: {
        // Quarter points, rounded to the nearest row: a handle from 38 to 63 has q1 44, mid 50 and
        // q3 57. Neighbouring bands share their boundary row and its depth, so the profile has no
        // step.
        const int q1 = (bottom + 3 * top + 2) / 4;
        const int q3 = (top + 3 * bottom + 2) / 4;
        band(top, q1, 15000, 65535);
        band(q1, mid, 65535, 51400);
        band(mid, q3, 51400, 65535);
        band(q3, bottom, 65535, 15000);
        break;
    }
    case SliderHandleStyle::bump:
        band(top, mid, 20000, 50000);
        band(mid, bottom, 50000, 20000);
        break;
    case SliderHandleStyle::groove:
        band(top, mid, 50000, 20000);
        band(mid, bottom, 20000, 50000);
        break;
    case SliderHandleStyle::flat:
        if (handle.height() >= 1 && handle.width() > 0)
            fillBox(depth, handle.intersection(depth.bounds()), L16{50000});
        break;
    }
}

Click UISliderLogic::mouseClick(int x, int y, MouseButton, bool isDoubleClick, MouseState state) {
    lastX = x;
    lastY = y;
    // Built on the first click because `param` is still null when the struct is constructed. It is
    // then reused, so `param` has to stay the same from that click on.
    if (!gesture)
        gesture.emplace(*param);
    // Opened before the reset, so the reset and the drag that follows form one edit, unlike in
    // UISlider.
    gesture->begin();
    if (isDoubleClick || state.altPressed)
        resetToDefaultFromGUI(*param);
    return Click::startDrag;
}

void UISliderLogic::mouseDrag(int x, int y, int, int dy, MouseState state, float sensitivity) {
    lastX = x;
    lastY = y;
    // Both `param` and `owner` are dereferenced without a check, so the owning widget has to set
    // them before it forwards events.
    const double base = param->getNormalized() + dragRemainder;
    if (const std::optional<double> v = dragTarget(*param, crosspoints, base, y, dy,
                                                   owner->position().height(), state, sensitivity))
        dragRemainder = applyKeepingRemainder(*param, *v);
}

void UISliderLogic::stopDrag() {
    // Without an earlier click there is no gesture to end, and only the drag state is cleared.
    if (gesture)
        gesture->end();
    dragRemainder = 0;
    crosspoints.clear();
}

bool UISliderLogic::mouseWheel(int, int, int, int wheelDeltaY, MouseState state,
                               float mouseWheelSpeed) {
    const double v = wheelTarget(*param, wheelDeltaY, state, mouseWheelSpeed);
    const ScopedEdit notch(*param);
    if (v != param->getNormalized())
        dragRemainder = applyKeepingRemainder(*param, v);
    return true;
}

} // namespace varno
