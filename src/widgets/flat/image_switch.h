#pragma once

#include "client/discrete_parameter.h"
#include "graphics/owned_image.h"
#include "gui/ui_element.h"
#include "widgets/edit_gesture.h"
#include "widgets/param_binding.h"

namespace varno {

/// A switch for a bool parameter that shows one of two pictures, blended over the raw layer out
/// of the lighting's reach. A press inverts the value once, however long it is held; Alt+click
/// resets it.
///
/// The creator sets the fields after construction, before the window opens; the pictures are
/// borrowed and copied at the element's size at every layout. A missing picture shows nothing.
/// Threads as for `UIKnob`.
class UIImageSwitch : public UIElement {
public:
    /// `param` outlives the switch.
    UIImageSwitch(UIContext& context, BoolParameter& param, const OwnedImage<RGBA>* onImage,
                  const OwnedImage<RGBA>* offImage);

    const OwnedImage<RGBA>* onImage;
    const OwnedImage<RGBA>* offImage;
    bool clickable = true; // false from a press to the end of the drag it starts

    /// The value, read as one atomic word.
    bool getState() const noexcept { return boolParam.value(); }

    void reflow() override;
    void onMouseEnter() override;
    void onMouseExit() override;
    Click onMouseClick(int x, int y, MouseButton button, bool isDoubleClick,
                       MouseState state) override;
    void onStopDrag() override;
    void onDrawRaw(ImageRef<RGBA> rawMap, std::span<const box2i> dirtyRects) override;

    BoolParameter& param() const noexcept { return boolParam; }

private:
    OwnedImage<RGBA> onImageResized;
    OwnedImage<RGBA> offImageResized;
    BoolParameter& boolParam;
    EditGesture pressEdit;               // from the press to the end of its drag
    ParamBinding<UIImageSwitch> binding; // last: see ParamBinding
};

} // namespace varno
