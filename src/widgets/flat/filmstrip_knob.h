#pragma once

#include "gui/ui_element.h"
#include "widgets/drag_logic.h"
#include "widgets/edit_gesture.h"
#include "widgets/flat/filmstrip_frames.h"
#include "widgets/param_binding.h"

namespace varno {

/// A rotary control drawn from a film strip: the frames, one below the other, show the control at
/// evenly spaced values from 0 to 1, and the one nearest the value is blended over the raw layer,
/// out of the lighting's reach. It takes the pointer inside the disc inscribed in its centred
/// square: a vertical drag or the wheel edits the value, a double click or Alt+click resets it.
///
/// The creator sets the fields after construction, before the window opens; the strip is
/// borrowed. Without a strip, with no frames or with a strip too short for them, nothing is
/// drawn. Threads as for `UIKnob`.
class UIFilmstripKnob : public UIElement {
public:
    /// `param` is a float or an integer parameter that outlives the knob.
    UIFilmstripKnob(UIContext& context, Parameter& param, const OwnedImage<RGBA>* filmstrip,
                    int frameCount);

    float sensitivity = 0.25f;  // normalized change per element height of drag
    float mouseWheelSpeed = 30; // notches over the whole range of a float parameter
    const OwnedImage<RGBA>* filmstrip;
    int numFrames; // stacked in the strip, of equal height

    /// From now on drags and the wheel leave the value alone; resets still work.
    void disable() noexcept { disabled = true; }
    /// The frame nearest the value, at the element's size, resampled on first use.
    void setCurrentImage();
    int currentFrame() const noexcept { return frameIndex; }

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

    Parameter& param() const noexcept { return binding.param(); }

private:
    FilmstripFrames frames{resampleColour};
    ImageRef<RGBA> currentImage; // the frame chosen by the last `setCurrentImage`
    int frameIndex = 0;
    DragCrosspoints crosspoints;
    float dragValue = 0; // normalized, as last applied by the drag
    bool disabled = false;
    EditGesture dragEdit;
    ParamBinding<UIFilmstripKnob> binding; // last: see ParamBinding
};

} // namespace varno
