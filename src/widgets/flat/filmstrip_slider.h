#pragma once

#include "client/float_parameter.h"
#include "gui/ui_element.h"
#include "widgets/drag_logic.h"
#include "widgets/edit_gesture.h"
#include "widgets/flat/filmstrip_frames.h"
#include "widgets/param_binding.h"

#include <cstdint>

namespace varno {

/// A slider drawn from a film strip, as `UIFilmstripKnob` is, for a float parameter. The whole
/// element takes the pointer: a drag along its travel or the wheel edits the value, a double click
/// or Alt+click resets it.
///
/// The creator sets the fields after construction, before the window opens; the strip is
/// borrowed. Frames that the strip is too short for, given `sourceFrameHeight`, are not drawn.
/// Threads as for `UIKnob`.
class UIFilmstripSlider : public UIElement {
public:
    /// `param` outlives the slider.
    UIFilmstripSlider(UIContext& context, FloatParameter& param, const OwnedImage<RGBA>* filmstrip,
                      int frameCount, int sourceFrameHeight);

    std::int32_t horizontal = 0; // 0: the travel is vertical, up raising the value; else right
    float sensitivity = 0.25f;   // normalized change per element length of drag
    float mouseWheelSpeed = 30;  // notches over the whole range
    const OwnedImage<RGBA>* filmstrip;
    int numFrames;
    int sourceFrameHeight; // rows of one frame in the strip

    /// From now on drags and the wheel leave the value alone; resets still work.
    void disable() noexcept { disabled = true; }

    void reflow() override;
    void onMouseEnter() override;
    void onMouseExit() override;
    Click onMouseClick(int x, int y, MouseButton button, bool isDoubleClick,
                       MouseState state) override;
    bool onMouseWheel(int x, int y, int wheelDeltaX, int wheelDeltaY, MouseState state) override;
    void onBeginDrag() override;
    void onStopDrag() override;
    void onMouseDrag(int x, int y, int dx, int dy, MouseState state) override;
    void onDrawRaw(ImageRef<RGBA> rawMap, std::span<const box2i> dirtyRects) override;

    FloatParameter& param() const noexcept { return floatParam; }

private:
    FilmstripFrames frames;
    DragCrosspoints crosspoints;
    bool disabled = false;
    FloatParameter& floatParam;
    EditGesture dragEdit;
    ParamBinding<UIFilmstripSlider> binding; // last: see ParamBinding
};

} // namespace varno
