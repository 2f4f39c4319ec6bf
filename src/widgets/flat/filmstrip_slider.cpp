/*
 * Shows a float parameter as a frame of a film strip and edits it by drag, wheel or reset. Drawing
 * rounds the value to a frame index and blends that frame. Each drag step starts from the
 * parameter's present value and passes through the crosspoints, which hold it at an end while the
 * pointer is beyond. onBeginDrag and onStopDrag bracket the steps in one edit; the wheel and a
 * reset open a short edit of their own.
 */
#include "widgets/flat/filmstrip_slider.h"

#include <algorithm>
#include <cmath>

namespace varno {

UIFilmstripSlider::UIFilmstripSlider(UIContext& context, FloatParameter& param,
                                     const OwnedImage<RGBA>* strip, int frameCount, int frameHeight)
    : UIElement(context, flagRaw), filmstrip(strip), numFrames(frameCount),
      sourceFrameHeight(frameHeight), frames(resampleFlatPicture), floatParam(param),
      dragEdit(param), binding(*this, param) {}

void UIFilmstripSlider::reflow() {
    frames.layOut(position().width(), position().height(), numFrames);
}

void UIFilmstripSlider::onDrawRaw(ImageRef<RGBA> rawMap, std::span<const box2i> dirtyRects) {
    frames.layOut(position().width(), position().height(), numFrames);
    const double k = std::round(double(numFrames - 1) * binding.normalized());
    // The inner max keeps the bounds in order when there are no frames, as std::clamp needs low <=
    // high.
    const int frame = std::clamp(int(k), 0, std::max(0, numFrames - 1));
    blendOverRaw(rawMap, frames.frame(filmstrip, frame, sourceFrameHeight), dirtyRects);
}

void UIFilmstripSlider::onMouseEnter() {
    floatParam.beginParamHover();
}

void UIFilmstripSlider::onMouseExit() {
    floatParam.endParamHover();
}

Click UIFilmstripSlider::onMouseClick(int, int, MouseButton, bool isDoubleClick, MouseState state) {
    if (isDoubleClick || state.altPressed) {
        // This edit closes with the block, before the drag requested below opens its own.
        const ScopedEdit reset(floatParam);
        floatParam.setPlainFromGUI(floatParam.defaultValue());
    }
    return Click::startDrag;
}

void UIFilmstripSlider::onBeginDrag() {
    dragEdit.begin();
    setDirtyWhole();
}

void UIFilmstripSlider::onStopDrag() {
    dragEdit.end();
    crosspoints.clear();
    setDirtyWhole();
}

void UIFilmstripSlider::onMouseDrag(int x, int y, int dx, int dy, MouseState state) {
    // Along the travel, growing with the value's direction reversed, as a row does.
    const bool across = horizontal != 0;
    const int length = across ? position().width() : position().height();
    // Rightward motion counts as upward: dx = 10 over a length of 200 gives a travel of -10, which
    // adds 10 / 200 * 0.25 = 0.0125 at sensitivity 0.25.
    const float travel = across ? float(-dx) : float(dy);
    const float along = across ? float(-x) : float(y);
    if (disabled || length <= 0)
        return;
    const double base = binding.normalized();
    const double target =
        state.altPressed
            ? floatParam.getNormalizedDefault()
            : base - double(travel / float(length) * fineAdjustment(state) * sensitivity);
    if (crosspoints.freezes(along))
        return;
    // Runs before the comparison because it also notes or forgets the rows of the ends.
    const double v = crosspoints.limit(target, base, along);
    if (v != base)
        floatParam.setFromGUINormalized(v);
    setDirtyWhole();
}

bool UIFilmstripSlider::onMouseWheel(int, int, int, int wheelDeltaY, MouseState state) {
    if (disabled)
        return false;
    const double v = wheelTarget(floatParam, wheelDeltaY, state, mouseWheelSpeed);
    {
        const ScopedEdit notch(floatParam);
        if (v != binding.normalized())
            floatParam.setFromGUINormalized(v);
    }
    setDirtyWhole();
    return true;
}

} // namespace varno
