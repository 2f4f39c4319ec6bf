/*
 * Turns a parameter's value into one frame of a film strip, and pointer moves into new values.
 * Drawing picks the frame, has it resampled if needed and blends it. A press inside the disc
 * records the start value in dragValue; onBeginDrag opens the edit, onMouseDrag moves the value on
 * from dragValue, and onStopDrag closes the edit and forgets the crosspoints.
 */
#include "widgets/flat/filmstrip_knob.h"

#include <algorithm>
#include <cmath>

namespace varno {

UIFilmstripKnob::UIFilmstripKnob(UIContext& context, Parameter& param,
                                 const OwnedImage<RGBA>* strip, int frameCount)
    : UIElement(context, flagRaw), filmstrip(strip), numFrames(frameCount), dragEdit(param),
      binding(*this, param) {}

void UIFilmstripKnob::reflow() {
    frames.layOut(position().width(), position().height(), numFrames);
}

void UIFilmstripKnob::setCurrentImage() {
    frames.layOut(position().width(), position().height(), numFrames);
    // Half-way values go up: 63 x 0.5 shows frame 32 of 64.
    const double k = std::round(double(numFrames - 1) * binding.normalized());
    // Without frames k can be -1; index 0 is then refused by the cache, which holds no frames
    // either.
    frameIndex = std::max(0, int(k));
    const int sourceHeight = filmstrip && numFrames > 0 ? filmstrip->height() / numFrames : 0;
    currentImage = frames.frame(filmstrip, frameIndex, sourceHeight);
}

void UIFilmstripKnob::onDrawRaw(ImageRef<RGBA> rawMap, std::span<const box2i> dirtyRects) {
    setCurrentImage();
    blendOverRaw(rawMap, currentImage, dirtyRects);
}

void UIFilmstripKnob::onMouseEnter() {
    param().beginParamHover();
}

void UIFilmstripKnob::onMouseExit() {
    param().endParamHover();
}

Click UIFilmstripKnob::onMouseClick(int x, int y, MouseButton, bool isDoubleClick,
                                    MouseState state) {
    const int w = position().width();
    const int h = position().height();
    const int side = std::min(w, h);
    const int x0 = (w - side) / 2;
    const int y0 = (h - side) / 2;
    // Measured between pixel centres: an element of 100 x 60 gives side 60, x0 = 20, y0 = 0, the
    // centre (49.5, 29.5) and a radius of 30.
    const float cx = float(2 * x0 + side - 1) / 2;
    const float cy = float(2 * y0 + side - 1) / 2;
    if (!(std::hypot(float(x) - cx, float(y) - cy) < float(side) / 2))
        return Click::unhandled;
    if (isDoubleClick || state.altPressed) {
        const ScopedEdit reset(param());
        resetToDefaultFromGUI(param());
    }
    // Read after a possible reset, so that the drag goes on from the default.
    dragValue = float(binding.normalized());
    return Click::startDrag;
}

void UIFilmstripKnob::onBeginDrag() {
    dragEdit.begin();
    setDirtyWhole();
}

void UIFilmstripKnob::onStopDrag() {
    dragEdit.end();
    crosspoints.clear();
    setDirtyWhole();
}

void UIFilmstripKnob::onMouseDrag(int, int y, int, int dy, MouseState state) {
    const int height = position().height();
    if (disabled || height <= 0)
        return;
    // Up is a negative dy and raises the value: 20 rows up at height 100 and sensitivity 0.25 add
    // 20 / 100 * 0.25 = 0.05, or 0.005 with Ctrl or Shift.
    const double target =
        state.altPressed
            ? param().getNormalizedDefault()
            : dragValue - double(float(dy) / float(height) * fineAdjustment(state) * sensitivity);
    if (crosspoints.freezes(float(y)))
        return;
    const double v = crosspoints.limit(target, dragValue, float(y));
    if (v == double(dragValue))
        return;
    // An integer parameter moves once the drag has gathered enough for a whole value.
    setNormalizedFromGUI(param(), v);
    dragValue = float(v);
}

bool UIFilmstripKnob::onMouseWheel(int, int, int, int wheelDeltaY, MouseState state) {
    if (disabled)
        return false;
    const double v = wheelTarget(param(), wheelDeltaY, state, mouseWheelSpeed);
    const ScopedEdit notch(param());
    if (v != binding.normalized()) {
        setNormalizedFromGUI(param(), v);
        // A drag in progress goes on from the wheel's result instead of jumping back.
        dragValue = float(v);
    }
    return true;
}

} // namespace varno
