/*
 * Lets the pointer set a float or integer parameter along a straight track, and draws the track,
 * the handle and a ghost of the handle under the pointer. Click, drag and paint all derive their
 * positions from one geometry computed afresh from the element's size, so what is drawn and what
 * is hit agree. A click opens the edit and may jump the value, the drag moves it relatively, and
 * the end of the drag closes the edit. The last pointer position is shared between the mouse
 * handlers and the painting.
 */
#include "widgets/halvex/raw_slider.h"

#include "client/float_parameter.h"
#include "core/fatal.h"
#include "gui/ui_context.h"
#include "widgets/easing.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace halvex {

using namespace varno;

namespace {

// Left squared, as callers compare it with a squared reach and need no root.
float squaredDistance(vec2f a, vec2f b) noexcept {
    const float dx = a.x - b.x;
    const float dy = a.y - b.y;
    return dx * dx + dy * dy;
}

} // namespace

/// In the element's pixels, as floats.
struct UIRawSlider::Geometry {
    float w, h;
    float thickness; // across the track
    float endMargin; // between each end of the element and the end of the track
    vec2f q, r;      // the points of the values 0 and 1
    vec2f d;         // from the track's middle line to its edge

    // Not clamped: a value outside 0 to 1 gives a point beyond the track's ends.
    vec2f pointOf(float v) const noexcept { return {q.x + v * (r.x - q.x), q.y + v * (r.y - q.y)}; }
};

UIRawSlider::UIRawSlider(UIContext& context, Parameter& param, BoolParameter* sectionSwitch)
    : UIElement(context, flagRaw | flagAnimated), dragEdit(param), section(sectionSwitch),
      binding(*this, param) {
    require(param.as<FloatParameter>() || param.as<IntegerParameter>());
    if (section)
        sectionBinding.emplace(*this, *section);
}

// A horizontal 200 x 20 slider with a margin of 0.5 has thickness 20 and an end margin of 10, so
// its track runs from x = 10 to x = 190.
UIRawSlider::Geometry UIRawSlider::geometry() const noexcept {
    Geometry g;
    g.w = float(position().width());
    g.h = float(position().height());
    g.thickness = vertical ? g.w : g.h;
    g.endMargin = g.thickness * margin;
    // A rectangular handle reaches `handleAspect` times further along the track than across it.
    // The longer margin is exactly its half length when fully lit, so it still fits at both ends.
    if (handleShape == RawSliderHandle::rectangle)
        g.endMargin *= handleAspect;
    const float m = g.endMargin;
    if (vertical) {
        // Pixel rows grow downwards, so the value 0 sits at the bottom and 1 at the top.
        g.q = {g.w / 2, g.h - m};
        g.r = {g.w / 2, m};
        g.d = {trackWidth * g.w / 2, 0};
    } else {
        g.q = {m, g.h / 2};
        g.r = {g.w - m, g.h / 2};
        g.d = {0, trackWidth * g.h / 2};
    }
    return g;
}

// The result may lie outside 0 to 1, and callers clamp it. With a travel of 180 after a margin of
// 10, x = 100 gives 0.5 and x = 0 gives about -0.06. With no travel it is NaN, which callers must
// test for before use.
float UIRawSlider::pointerValue(const Geometry& g) const noexcept {
    const float m = g.endMargin;
    const float travel = vertical ? g.h - 2 * m : g.w - 2 * m;
    if (travel == 0)
        return std::numeric_limits<float>::quiet_NaN();
    if (vertical)
        return 1 - (float(lastMouseY) - m) / travel;
    return (float(lastMouseX) - m) / travel;
}

bool UIRawSlider::isDragged() const noexcept {
    return context().dragged == this;
}

bool UIRawSlider::isHovered() const noexcept {
    return context().hovered == this;
}

// The order sets the priority: a switched-off section wins over dragging, and dragging over
// hovering.
RGBA UIRawSlider::stateColor() const noexcept {
    if (section && !section->value())
        return valueColorDisabled;
    if (isDragged())
        return valueColorDragged;
    if (isHovered())
        return valueColorHovered;
    return valueColor;
}

void UIRawSlider::apply(double v) {
    setNormalizedFromGUI(param(), v);
    // An integer parameter may store a different value from the one asked for. If 0.30 is stored
    // as 0.25, the remaining 0.05 is kept for the next move; otherwise slow drags would never
    // leave a step.
    dragRemainder = param().as<IntegerParameter>() ? v - param().getNormalized() : 0;
}

Click UIRawSlider::onMouseClick(int x, int y, MouseButton, bool isDoubleClick, MouseState state) {
    lastMouseX = x;
    lastMouseY = y;
    if (section && !section->value()) {
        // The switch gets an edit of its own, closed before the slider's edit begins, so the two
        // do not nest.
        const ScopedEdit turnOn(*section);
        section->setPlainFromGUI(true);
    }
    // Opened before the value is touched and left open on return, so that the jump and the drag
    // after it form one edit. `onStopDrag` closes it.
    dragEdit.begin();
    if (isDoubleClick || state.altPressed) {
        resetToDefaultFromGUI(param());
    } else {
        const Geometry g = geometry();
        const float u = pointerValue(g);
        // The distance is taken between points on the middle line, so how far the pointer is to
        // the side of the track does not count. A thickness of 20 and a hit radius of 0.5 give a
        // reach of 10 pixels.
        const float reach = g.thickness * hitRadius;
        const vec2f handle = g.pointOf(float(binding.normalized()));
        // Away from the handle the value jumps to the pointer; on it, the handle is grabbed.
        if (std::isfinite(u) &&
            squaredDistance(handle, g.pointOf(std::clamp(u, 0.0f, 1.0f))) >= reach * reach)
            apply(std::clamp(u, 0.0f, 1.0f));
    }
    setDirtyWhole();
    return Click::startDrag;
}

void UIRawSlider::onMouseDrag(int x, int y, int dx, int dy, MouseState state) {
    lastMouseX = x;
    lastMouseY = y;
    const Geometry g = geometry();
    // The size is divided by below.
    if (g.w == 0 || g.h == 0)
        return;
    // Positive means towards 0 in both orientations. Moving 10 pixels right on a slider 200 wide
    // gives -0.05, which raises the value by 0.05 when the fine adjustment and sensitivity are 1.
    const float t = vertical ? float(dy) / g.h : -float(dx) / g.w;
    const float c = vertical ? float(y) : g.w - float(x); // grows towards the value 0
    // The unrounded position, so the small moves of an integer drag add up.
    const double v = binding.normalized() + dragRemainder;
    const double target = state.altPressed ? param().getNormalizedDefault()
                                           : v - double(t * fineAdjustment(state) * sensitivity);
    // Comes before the value is applied, so a frozen move leaves both the value and the remainder
    // as they were.
    if (crosspoints.freezes(c))
        return;
    const double n = crosspoints.limit(target, v, c);
    if (n != v)
        apply(n);
}

void UIRawSlider::onBeginDrag() {
    // Opened by the click already, unless that click ended an earlier drag of this very slider.
    dragEdit.begin();
}

void UIRawSlider::onStopDrag() {
    dragEdit.end();
    // Left set, an end reached in this drag would freeze the next one from its first move.
    crosspoints.clear();
    // A remainder carried over would shift the start of the next drag.
    dragRemainder = 0;
    setDirtyWhole();
}

bool UIRawSlider::onMouseWheel(int, int, int, int wheelDeltaY, MouseState state) {
    // Up is towards 1 on a vertical slider, and towards 0 on a horizontal one.
    const double v = wheelTarget(param(), vertical ? wheelDeltaY : -wheelDeltaY, state, wheelSteps);
    // Opened even when the target equals the present value, so a notch at the end of the range
    // still makes an empty edit.
    const ScopedEdit notch(param());
    if (v != binding.normalized())
        setNormalizedFromGUI(param(), v);
    return true;
}

void UIRawSlider::onMouseEnter() {
    param().beginParamHover();
    setDirtyWhole();
}

void UIRawSlider::onMouseExit() {
    lastMouseX = pointerAway;
    lastMouseY = pointerAway;
    setDirtyWhole();
    param().endParamHover();
}

void UIRawSlider::onMouseMove(int x, int y, int, int, MouseState) {
    lastMouseX = x;
    lastMouseY = y;
    // Needed even when the value stays put, because the ghost follows the pointer.
    setDirtyWhole();
}

void UIRawSlider::onAnimate(double dt, double) {
    // Repaints only while the easing is still moving, so an idle slider costs no drawing.
    if (animateToward(lit, isDragged() || isHovered() ? 1.0f : 0.0f, dt, animationSpeed))
        setDirtyWhole();
}

// The ends may come in either order: with an origin of 0.5 and a value of 0.2 the outline merely
// runs the other way round.
void UIRawSlider::fillTrack(const Geometry& g, float from, float to, RGBA color) noexcept {
    const vec2f a = g.pointOf(from);
    const vec2f b = g.pointOf(to);
    canvas.fillStyle(color);
    canvas.beginPath();
    canvas.moveTo(a.x + g.d.x, a.y + g.d.y);
    canvas.lineTo(a.x - g.d.x, a.y - g.d.y);
    canvas.lineTo(b.x - g.d.x, b.y - g.d.y);
    canvas.lineTo(b.x + g.d.x, b.y + g.d.y);
    canvas.fill();
}

void UIRawSlider::fillHandle(const Geometry& g, float value, float radius, RGBA color,
                             bool withGrip) noexcept {
    const vec2f c = g.pointOf(value);
    canvas.fillStyle(color);
    switch (handleShape) {
    case RawSliderHandle::disc:
        canvas.fillCircle(c.x, c.y, radius);
        break;
    case RawSliderHandle::rectangle: {
        // The radius is measured across the track, and the aspect stretches the handle along it.
        const float halfW = vertical ? radius : radius * handleAspect;
        const float halfH = vertical ? radius * handleAspect : radius;
        canvas.beginPath();
        canvas.rect(c.x - halfW, c.y - halfH, 2 * halfW, 2 * halfH);
        canvas.fill();
        if (withGrip) {
            const float gripH = halfH * gripLength;
            canvas.fillStyle(gripColor[isDragged() ? 1 : 0]);
            canvas.beginPath();
            canvas.rect(c.x - halfW, c.y - gripH, 2 * halfW, 2 * gripH);
            canvas.fill();
        }
        break;
    }
    }
}

void UIRawSlider::onDrawRaw(ImageRef<RGBA> rawMap, std::span<const box2i> dirtyRects) {
    const Geometry g = geometry();
    const auto v = float(binding.normalized());
    const RGBA color = stateColor();
    const float reach = g.thickness * hitRadius;
    const float u = pointerValue(g);
    const float ghost = std::clamp(u, 0.0f, 1.0f);
    // The same reach test as in `onMouseClick`, so the ghost shows where a click would make the
    // value jump and disappears where it would grab the handle. The finite test also keeps a NaN
    // ghost from being drawn.
    const bool showGhost = isHovered() && !isDragged() && std::isfinite(u) &&
                           squaredDistance(g.pointOf(v), g.pointOf(ghost)) >= reach * reach;
    // Grows from `handleSize` to `margin` as the slider lights up. With thickness 20, sizes 0.35
    // and 0.5 and `lit` at 0.5, the radius is 20 * 0.425 = 8.5.
    const float radius = g.thickness * (handleSize + (margin - handleSize) * lit);
    for (const box2i& rect : dirtyRects) {
        canvas.initialize(rawMap.crop(rect));
        // Moves the crop's origin back, so that the shapes below keep the element's coordinates.
        canvas.translate(-float(rect.x1), -float(rect.y1));
        fillTrack(g, 0, 1, trackColor);
        fillTrack(g, origin, v, color);
        if (showGhost)
            fillHandle(g, ghost, handleSize * g.thickness, ghostColor, false);
        // Drawn last, so that the handle covers the track, the value bar and an overlapping ghost.
        fillHandle(g, v, radius, color, true);
    }
}

} // namespace halvex
