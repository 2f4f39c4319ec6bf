/*
 * Inverts or resets a two-state parameter on a click or wheel notch, and paints a tilting rocker
 * that follows it. A click asks for a drag just to learn of the release: the edit stays open and
 * further clicks are refused until onStopDrag. Input never touches the picture's state; onAnimate
 * reads the parameter and eases one number towards it, from which drawing mixes both colour and
 * tilt.
 */
#include "widgets/on_off_switch.h"

#include "graphics/primitives.h"
#include "gui/ui_context.h"
#include "widgets/easing.h"
#include "widgets/pbr_paint.h"

#include <algorithm>

namespace varno {

namespace {

constexpr int hoverGlow = 40; // added to the emissive while hovered or dragged

} // namespace

UIOnOffSwitch::UIOnOffSwitch(UIContext& context, Parameter& param)
    : UIElement(context, flagPBR | flagAnimated), clickEdit(param), binding(*this, param) {}

Click UIOnOffSwitch::onMouseClick(int, int, MouseButton, bool, MouseState state) {
    // One press inverts once: the second click of a double click comes while this one's drag
    // lasts.
    if (!canBeClicked)
        return Click::unhandled;
    clickEdit.begin();
    if (state.altPressed)
        resetSwitchToDefaultFromGUI(param());
    else
        invertFromGUI(param());
    canBeClicked = false;
    return Click::startDrag;
}

void UIOnOffSwitch::onStopDrag() {
    clickEdit.end();
    canBeClicked = true;
}

// The direction of the wheel plays no part, so two notches the same way bring back the first
// value.
bool UIOnOffSwitch::onMouseWheel(int, int, int, int, MouseState) {
    const ScopedEdit notch(param());
    invertFromGUI(param());
    return true;
}

void UIOnOffSwitch::onMouseEnter() {
    param().beginParamHover();
    setDirtyWhole();
}

void UIOnOffSwitch::onMouseExit() {
    param().endParamHover();
    setDirtyWhole();
}

void UIOnOffSwitch::onAnimate(double dt, double) {
    // The target is read from the parameter on each call, so a change by automation is eased just
    // like a click.
    if (animateToward(animation, switchIsOn(param()) ? 1.0f : 0.0f, dt, animationSpeed))
        setDirtyWhole();
}

void UIOnOffSwitch::drawFace(ImageRef<RGBA> diffuse, ImageRef<RGBA> materialMap, box2i local,
                             RGBA colour) const noexcept {
    // The full fill writes the glow along with the colour. The other branch replaces the alpha
    // bytes alone and leaves the red, green and blue already in the map; it indexes pixels
    // directly, so `local` must lie within the view.
    if (drawDiffuse)
        fillBox(diffuse, local, colour);
    else if (drawEmissive)
        for (int y = local.y1; y < local.y2; ++y)
            for (int x = local.x1; x < local.x2; ++x)
                diffuse.at(x, y).a = colour.a;
    if (drawMaterial)
        fillBox(materialMap, local, material);
}

void UIOnOffSwitch::onDrawPBR(ImageRef<RGBA> diffuse, ImageRef<L16> depth,
                              ImageRef<RGBA> materialMap, std::span<const box2i> dirtyRects) {
    const box2i p = position();
    const auto w = float(p.width());
    const auto h = float(p.height());
    const float t = animation;

    RGBA colour = mixTruncated(diffuseOff, diffuseOn, t);
    const UIContext& c = context();
    // The sum is held to 255 before it is narrowed: the default 200 becomes 240, but 230 would
    // otherwise wrap round to 14.
    if (c.hovered == this || c.dragged == this)
        colour.a = std::uint8_t(std::min(255, colour.a + hoverGlow));

    // Adding a half before truncating rounds to the nearest pixel: a width of 40 with a margin of
    // 0.1 gives 4 to 36.
    const box2i inner{truncToInt(marginX * w + 0.5f), truncToInt(marginY * h + 0.5f),
                      truncToInt((1 - marginX) * w + 0.5f), truncToInt((1 - marginY) * h + 0.5f)};
    // The two ends swap heights as t runs from 0 to 1. With the default depths they are 30000 and
    // 0 when off, both 15000 halfway, where the face is flat, and 0 and 30000 when on.
    const L16 start{std::uint16_t(float(depthHigh) * (1 - t) + float(depthLow) * t)};
    const L16 end{std::uint16_t(float(depthLow) * (1 - t) + float(depthHigh) * t)};

    // Margins of a half or more leave no inner rectangle, which then shows nothing.
    const bool hasInner = inner.x1 < inner.x2 && inner.y1 < inner.y2;
    for (const box2i& rect : dirtyRects) {
        const ImageRef<RGBA> d = diffuse.crop(rect);
        const ImageRef<L16> z = depth.crop(rect);
        const ImageRef<RGBA> m = materialMap.crop(rect);
        const box2i fill = inner.intersection(rect);
        if (hasInner && !fill.empty())
            drawFace(d, m, fill.translate(-rect.x1, -rect.y1), colour);
        if (drawDepth) {
            // The base goes first, since the ramp overwrites its inner part. It is painted even
            // when there is no inner rectangle.
            if (drawDepthBase)
                fillBox(z, z.bounds(), L16{depthBase});
            // The ramp is passed whole, not cut to the dirty rectangle as the face is, so its
            // slope is the same whichever part is redrawn. Its coordinates may be negative or
            // reach past the view.
            const box2i ramp = inner.translate(-rect.x1, -rect.y1);
            if (!hasInner)
                continue;
            if (orientation == SwitchOrientation::vertical)
                verticalSlope(z, ramp, start, end);
            else
                horizontalSlope(z, ramp, start, end);
        }
    }
}

} // namespace varno
