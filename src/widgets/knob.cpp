/*
 * Turns vertical drags, wheel notches and clicks into edits of one parameter, and paints its value
 * into the PBR maps. A press notes the current normalized value and starts a drag, whose begin and
 * stop bracket one edit; the steps in between work from the value this knob last applied, with the
 * motion not yet used kept beside it. Drawing takes no value from the drag: it reads the parameter
 * through the binding, turns it into an angle and paints the trail first, then the disc and its
 * dots on top.
 */
#include "widgets/knob.h"

#include "graphics/primitives.h"
#include "gui/ui_context.h"
#include "widgets/easing.h"
#include "widgets/pbr_paint.h"

#include <algorithm>
#include <cmath>

namespace varno {

namespace {

constexpr long double piExtended = 3.14159265358979323846264338327950288L;
// Turns the knob's angles (0 up) into the primitives' (0 right), both clockwise.
constexpr long double upToRight = 3 * piExtended / 2;

constexpr MouseCursor cursorHovered = MouseCursor::move;
constexpr MouseCursor cursorDragged = MouseCursor::hidden;

constexpr float capDepthRest = 65535;
constexpr float capDepthPushed = 45000; // the cap sinks this far at full push
constexpr float bevelPixels = 5;
constexpr std::uint16_t dishDepth = 38400; // the bottom of the concave style's dish

} // namespace

UIKnob::UIKnob(UIContext& context, Parameter& param)
    : UIElement(context, flagPBR | flagAnimated), dragEdit(param), binding(*this, param) {
    setCursorWhenDragged(cursorDragged);
    setCursorWhenMouseOver(cursorHovered);
}

// With the default -135 degrees this gives 135, the lower left when counted clockwise from the
// right. The default maximum becomes 405 and is not wrapped to 45, so that it stays above the
// minimum and the value can be interpolated between them.
float UIKnob::getMinAngle() const noexcept {
    return float(minAngle + upToRight);
}

float UIKnob::getMaxAngle() const noexcept {
    return float(maxAngle + upToRight);
}

float UIKnob::getBaseAngle() const noexcept {
    return float(baseAngle + upToRight);
}

// Linear between the two ends: with the default angles, a value of 0.5 lands on (135 + 405) / 2 =
// 270 degrees, straight up.
float UIKnob::getValueAngle() const noexcept {
    const double t = binding.normalized();
    return float(double(getMinAngle()) * (1 - t) + double(getMaxAngle()) * t);
}

// The centre is in pixel-centre coordinates, hence the - 1. An element of 100 by 60 has a side of
// 60 and a left of 20, so cx = (40 + 60 - 1) / 2 = 49.5 and cy = 29.5; the default disc radius is
// then 0.75 * 30 = 22.5.
UIKnob::Geometry UIKnob::geometry() const noexcept {
    const box2i p = position();
    const int w = p.width();
    const int h = p.height();
    const int side = std::min(w, h);
    const int left = w > h ? (w - h) / 2 : 0;
    const int top = w > h ? 0 : (h - w) / 2;
    const float halfSize = float(side) / 2;
    return {float(2 * left + side - 1) / 2, float(2 * top + side - 1) / 2, float(side), halfSize,
            knobRadius * halfSize};
}

bool UIKnob::isDragged() const noexcept {
    return context().dragged == this;
}

// The test uses half the side, not the disc's radius, so the ring where the trail runs by default
// reacts as well, while the corners of the square do not.
bool UIKnob::overDisc(int x, int y) const noexcept {
    const Geometry g = geometry();
    const float dx = float(x) - g.cx;
    const float dy = float(y) - g.cy;
    return std::sqrt(dx * dx + dy * dy) < g.side / 2;
}

double UIKnob::roundParamValue(double value, MouseState) {
    return value;
}

void UIKnob::onMouseEnter() {
    param().beginParamHover();
}

void UIKnob::onMouseExit() {
    param().endParamHover();
    mouseOverKnob = false;
    setDirtyWhole();
}

void UIKnob::onMouseMove(int x, int y, int, int, MouseState) {
    mouseOverKnob = overDisc(x, y);
    setDirtyWhole();
}

Click UIKnob::onMouseClick(int x, int y, MouseButton, bool isDoubleClick, MouseState state) {
    if (!overDisc(x, y))
        return Click::unhandled;
    // The reset is an edit of its own, closed at the end of this block, before the drag opens the
    // next one. The value is read after it, so a drag that follows starts from the default.
    if (isDoubleClick || state.altPressed) {
        const ScopedEdit reset(param());
        resetToDefaultFromGUI(param());
    }
    dragValue = float(binding.normalized());
    dragDisplacement = 0;
    return Click::startDrag;
}

void UIKnob::onBeginDrag() {
    dragEdit.begin();
    setDirtyWhole();
}

void UIKnob::onStopDrag() {
    dragEdit.end();
    crosspoints.clear();
    setDirtyWhole();
}

void UIKnob::onMouseDrag(int, int y, int, int dy, MouseState state) {
    // Element y grows downwards, so an upward move is negative and the subtraction below raises
    // the value. At a height of 100, 40 pixels up give -0.4; with the default sensitivity and a
    // fine adjustment factor of 1, the target is 0.1 above dragValue.
    dragDisplacement += double(float(dy) / float(position().height()));
    const double target =
        state.altPressed
            ? param().getNormalizedDefault()
            : dragValue - sensitivity * (double(fineAdjustment(state)) * dragDisplacement);
    // The motion of a frozen step is already in dragDisplacement and counts in the next step that
    // gets past this.
    if (crosspoints.freezes(float(y)))
        return;
    double v = crosspoints.limit(target, dragValue, float(y));
    v = roundParamValue(v, state);
    // Returning without clearing the displacement lets small steps add up. If an override of
    // roundParamValue rounds to quarters, targets of 0.55 and 0.6 stay at 0.5, and the third,
    // 0.65, reaches 0.75.
    if (v == double(dragValue))
        return;
    setNormalizedFromGUI(param(), v);
    // These two change together: the displacement is measured from dragValue, so keeping the old
    // one would apply the same motion twice.
    dragValue = float(v);
    dragDisplacement = 0;
}

bool UIKnob::onMouseWheel(int, int, int, int wheelDeltaY, MouseState state) {
    const double v = wheelTarget(param(), wheelDeltaY, state, mouseWheelSpeed);
    // The edit is opened even when the value cannot move, as at the end of the range. Updating the
    // drag state below lets a drag in progress go on from the wheel's value.
    const ScopedEdit notch(param());
    if (v != binding.normalized()) {
        setNormalizedFromGUI(param(), v);
        dragValue = float(v);
        dragDisplacement = 0;
    }
    return true;
}

void UIKnob::onAnimate(double dt, double) {
    if (animateToward(pushedAnimation, isDragged() ? 1.0f : 0.0f, dt, animationSpeed))
        setDirtyWhole();
}

void UIKnob::onDrawPBR(ImageRef<RGBA> diffuse, ImageRef<L16> depth, ImageRef<RGBA> material,
                       std::span<const box2i> dirtyRects) {
    if (hasTrail)
        drawTrail(diffuse, depth, material, dirtyRects);
    drawKnob(diffuse, depth, material, dirtyRects);
}

void UIKnob::drawTrail(ImageRef<RGBA> diffuse, ImageRef<L16>, ImageRef<RGBA>,
                       std::span<const box2i> dirtyRects) {
    const float m = getMinAngle();
    const float M = getMaxAngle();
    const float b = getBaseAngle();
    const float v = getValueAngle();
    RGBA lit = b > v && useLitTrailDiffuseAlt ? litTrailDiffuseAlt : litTrailDiffuse;
    // Doubles the glow during a drag, held to what a byte can store: the default 192 would become
    // 384 and is cut to 255.
    if (isDragged())
        lit.a = std::uint8_t(std::min(255, 2 * lit.a));

    const Geometry g = geometry();
    const float tx = g.cx + trailOffsetX * g.radius;
    const float ty = g.cy + trailOffsetY * g.radius;
    const float inner = trailRadiusMin * g.halfSize;
    const float outer = trailRadiusMax * g.halfSize;
    // Unlit, lit, unlit: the lit part runs between the base and the value, on either side.
    const float lo = std::min(b, v);
    const float hi = std::max(b, v);
    for (const box2i& r : dirtyRects) {
        const ImageRef<RGBA> view = diffuse.crop(r);
        // The cropped view starts at its own origin, so the centre moves by the rectangle's corner
        // while radii and angles stay the same. A centre at 49.5 is at 29.5 in a rectangle that
        // starts at 20.
        const float x = tx - float(r.x1);
        const float y = ty - float(r.y1);
        aaFillSector(view, x, y, inner, outer, m, lo, unlitTrailDiffuse);
        aaFillSector(view, x, y, inner, outer, lo, hi, lit);
        aaFillSector(view, x, y, inner, outer, hi, M, unlitTrailDiffuse);
    }
}

void UIKnob::drawKnob(ImageRef<RGBA> diffuse, ImageRef<L16> depth, ImageRef<RGBA> material,
                      std::span<const box2i> dirtyRects) {
    const Geometry g = geometry();
    const float R = g.radius;
    const float p = pushedAnimation;
    // NOLINTNEXTLINE(bugprone-incorrect-roundings): not negative
    const L16 capDepth{std::uint16_t((1 - p) * capDepthRest + p * capDepthPushed + 0.5f)};
    // Dragging takes precedence over hovering, so with the default amounts the disc's glow goes
    // out while it is held.
    const std::uint8_t emissive = isDragged()     ? knobEmissiveDragged
                                  : mouseOverKnob ? knobEmissiveHovered
                                                  : knobEmissive;
    const RGBA discColour{knobDiffuse.r, knobDiffuse.g, knobDiffuse.b, emissive};
    const float valueAngle = getValueAngle();

    for (const box2i& rect : dirtyRects) {
        const ImageRef<RGBA> d = diffuse.crop(rect);
        const ImageRef<L16> z = depth.crop(rect);
        const ImageRef<RGBA> m = material.crop(rect);
        const float cx = g.cx - float(rect.x1);
        const float cy = g.cy - float(rect.y1);

        switch (style) {
        // The dish has fixed depths and ignores the push; the other styles sink through capDepth.
        case KnobStyle::concave: {
            const float r0 = std::max(0.0f, 3 * R / 5);
            paintRimmedDisc(z, cx, cy, r0, R, L16{65534}, L16{65535});
            paintCone(z, cx, cy, r0, L16{dishDepth});
            break;
        }
        case KnobStyle::flatBevel:
            paintRimmedDisc(z, cx, cy, R - bevelPixels, R, capDepth);
            break;
        case KnobStyle::dome:
            paintCone(z, cx, cy, R, capDepth);
            break;
        case KnobStyle::softDisc:
            aaSoftDisc(z, cx, cy, 2, R, capDepth, 1);
            break;
        }
        paintRimmedDisc(d, cx, cy, R - 1, R, discColour);
        paintRimmedDisc(m, cx, cy, R - bevelPixels, R, knobMaterial);

        for (int i = 0; i < numDots; ++i) {
            const auto o = float(piExtended * 2 * i / numDots);
            // The quarter turn brings the angle back to 0 pointing up, as the sine and cosine
            // below expect. A value angle of 270 degrees becomes 360, which puts dot 0 right above
            // the centre.
            const float a = float(valueAngle + piExtended / 2) + o;
            const float q = (1 - p) * dotPositionUnlit + p * dotPositionLit;
            const float dotX = cx + std::sin(a) * R * q;
            const float dotY = cy - std::cos(a) * R * q;
            // Falls from 1 at dot 0 through 0 at a quarter turn to -1 opposite. The radius follows
            // in a straight line, so the opposite dot gets twice the side radius minus the leading
            // one: 0.1 and 0.16 give 0.04. A leading radius over twice the side one would go
            // negative there; it is held to 0 and the dot is skipped.
            const float s =
                -1 + 2 * std::fabs(o - std::numbers::pi_v<float>) / std::numbers::pi_v<float>;
            const float r = std::max(0.0f, (1 - s) * dotRadiusSide + s * dotRadiusLeading) * R;
            if (!(r > 0))
                continue;
            paintCone(z, dotX, dotY, r, L16{dotDepth});
            paintCone(d, dotX, dotY, r, mixTruncated(dotDiffuseUnlit, dotDiffuseLit, p));
            paintRimmedDisc(m, dotX, dotY, 0.714f * r, r, dotMaterial);
        }
    }
}

} // namespace varno
