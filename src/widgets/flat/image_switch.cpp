/*
 * Draws one of two pictures according to a bool parameter and flips the parameter on a press.
 * reflow prepares both pictures at the element's size, so drawing just picks a copy and blends it.
 * A press opens the edit, sets the value and clears clickable; the end of the drag closes the edit
 * and sets clickable again.
 */
#include "widgets/flat/image_switch.h"

#include "widgets/flat/filmstrip_frames.h"
#include "widgets/resampled_picture.h"

namespace varno {
namespace {

/// `source` at `width` x `height` in `target`; empty without a source.
void copyAtSize(const OwnedImage<RGBA>* source, OwnedImage<RGBA>& target, int width, int height) {
    if (!source || source->width() <= 0 || source->height() <= 0 || width <= 0 || height <= 0) {
        // An empty copy makes the blend draw nothing, and no picture of an earlier layout stays
        // behind.
        target.setSize(0, 0);
        return;
    }
    target.setSize(width, height);
    resamplePicture(source->imageRef(), target.imageRef(), resampleFlatPicture);
}

} // namespace

UIImageSwitch::UIImageSwitch(UIContext& context, BoolParameter& param, const OwnedImage<RGBA>* on,
                             const OwnedImage<RGBA>* off)
    : UIElement(context, flagRaw), onImage(on), offImage(off), boolParam(param), pressEdit(param),
      binding(*this, param) {}

void UIImageSwitch::reflow() {
    copyAtSize(onImage, onImageResized, position().width(), position().height());
    copyAtSize(offImage, offImageResized, position().width(), position().height());
}

void UIImageSwitch::onDrawRaw(ImageRef<RGBA> rawMap, std::span<const box2i> dirtyRects) {
    const OwnedImage<RGBA>& shown = getState() ? onImageResized : offImageResized;
    blendOverRaw(rawMap, shown.imageRef(), dirtyRects);
}

void UIImageSwitch::onMouseEnter() {
    boolParam.beginParamHover();
    setDirtyWhole();
}

void UIImageSwitch::onMouseExit() {
    boolParam.endParamHover();
    setDirtyWhole();
}

Click UIImageSwitch::onMouseClick(int, int, MouseButton, bool, MouseState state) {
    if (!clickable)
        return Click::unhandled;
    pressEdit.begin();
    boolParam.setPlainFromGUI(state.altPressed ? boolParam.defaultValue() : !boolParam.value());
    clickable = false;
    // The drag moves nothing here; it is requested so that onStopDrag follows and rearms the
    // switch.
    return Click::startDrag;
}

void UIImageSwitch::onStopDrag() {
    pressEdit.end();
    clickable = true;
}

} // namespace varno
