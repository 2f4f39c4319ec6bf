/*
 * Formats a parameter's value as text and draws it centred on two kinds of label, one of which can
 * swap it for a caption. Listener callbacks store atomic flags and mark the label dirty; the next
 * draw picks the colour from those flags and formats the value afresh through `composeValueText`.
 * Clicks, drags and wheel turns must pass `takesMouse` before they reach the slider logic, whose
 * gesture runs from the click to `onStopDrag`. In the caption label, `onAnimate` turns the same
 * flags into timers that decide which text is drawn.
 */
#include "widgets/halvex/value_labels.h"

#include "client/discrete_parameter.h"
#include "client/float_parameter.h"
#include "gui/ui_context.h"
#include "widgets/halvex/cut_text.h"

#include <algorithm>

namespace halvex {

using namespace varno;

namespace {

constexpr int pointerAway = 100000; // the slider rules' last position once the pointer has left
constexpr std::size_t valueCapacity = 256; // bytes of the display text, its zero included

// An edit outranks hovering, so a label that is both dragged and hovered keeps the edited colour.
RGBA stateColor(bool edited, bool hovered, RGBA idle, RGBA hoveredColor, RGBA editedColor) {
    return edited ? editedColor : hovered ? hoveredColor : idle;
}

/// `text` centred on the element, for each dirty rectangle of `image`.
void fillCentred(ImageRef<RGBA> image, std::span<const box2i> dirtyRects, box2i position,
                 Font& font, std::string_view text, float size, float spacing, RGBA color) {
    if (text.empty())
        return;
    // The centre is measured in the element, but each crop starts at its rectangle's corner, so
    // that corner is subtracted. On an element 100 wide, a rectangle with x1 = 30 gets the centre
    // at 50 - 30 = 20. Each crop is given the whole text and keeps its own part of it.
    const float cx = float(position.width()) / 2;
    const float cy = float(position.height()) / 2;
    for (const box2i& rect : dirtyRects)
        fillText(image.crop(rect), font, text, size, spacing, color, cx - float(rect.x1),
                 cy - float(rect.y1), HorizontalAlignment::center, VerticalAlignment::center);
}

} // namespace

std::string_view composeValueText(const Parameter& param, bool showUnit, bool spaceBeforeUnit,
                                  std::span<char> text) noexcept {
    if (text.empty())
        return {};
    // Formatted apart from `text`, which may be smaller; `CutText` then does the cutting while
    // value, space and unit are appended in order.
    char value[valueCapacity];
    param.toDisplayN(value);
    CutText composed(text);
    composed.append(value);
    const std::string_view unit = param.label();
    // An empty unit also skips the space, so the text never ends in a separator of its own.
    if (showUnit && !unit.empty()) {
        if (spaceBeforeUnit)
            composed.append(" ");
        composed.append(unit);
    }
    return composed.view();
}

UIValueLabel::UIValueLabel(UIContext& context, Parameter& param, Font& textFont)
    : UIElement(context, flagPBR), shown(param), font(textFont) {
    logic.owner = this;
    logic.param = &param;
    // Starts out as if the pointer were outside; `onMouseExit` restores the same position.
    logic.lastX = pointerAway;
    logic.lastY = pointerAway;
    valueText();
    // Last, once the label is whole; the class is final, so no subclass is still being built.
    shown.addListener(*this);
}

// The parameter outlives the label, so the label has to leave its listener list here or it would
// still be called after its destruction.
UIValueLabel::~UIValueLabel() {
    shown.removeListener(*this);
}

std::string_view UIValueLabel::valueText() noexcept {
    return composeValueText(shown, showUnit, spaceBeforeUnit, text);
}

bool UIValueLabel::takesMouse() noexcept {
    // The slider rules edit float and integer parameters only.
    return interactive && !shown.as<BoolParameter>();
}

// Returning `startDrag` asks for the drag callbacks that follow, and `onStopDrag` is where the
// gesture opened here is ended. A label that takes no mouse leaves the click unhandled.
Click UIValueLabel::onMouseClick(int x, int y, MouseButton button, bool isDoubleClick,
                                 MouseState state) {
    if (!takesMouse())
        return Click::unhandled;
    logic.mouseClick(x, y, button, isDoubleClick, state);
    return Click::startDrag;
}

void UIValueLabel::onMouseDrag(int x, int y, int dx, int dy, MouseState state) {
    if (takesMouse())
        logic.mouseDrag(x, y, dx, dy, state, dragSensitivity);
}

void UIValueLabel::onBeginDrag() {
    // Opened by the click already, unless that click ended an earlier drag of this very label.
    if (logic.gesture)
        logic.gesture->begin();
}

void UIValueLabel::onStopDrag() {
    // Not guarded by `takesMouse`, so a drag under way is still ended if `interactive` was
    // switched off meanwhile.
    logic.stopDrag();
}

bool UIValueLabel::onMouseWheel(int x, int y, int wheelDeltaX, int wheelDeltaY, MouseState state) {
    if (!takesMouse())
        return false;
    logic.mouseWheel(x, y, wheelDeltaX, wheelDeltaY, state, wheelSpeed);
    return true;
}

void UIValueLabel::onMouseEnter() {
    if (takesMouse())
        shown.beginParamHover();
}

// Uses the same check as `onMouseEnter`, so hover begin and end stay paired as long as
// `interactive` does not change while the pointer is inside.
void UIValueLabel::onMouseExit() {
    if (!takesMouse())
        return;
    logic.lastX = pointerAway;
    logic.lastY = pointerAway;
    shown.endParamHover();
    setDirtyWhole();
}

void UIValueLabel::onDrawPBR(ImageRef<RGBA> diffuse, ImageRef<L16>, ImageRef<RGBA>,
                             std::span<const box2i> dirtyRects) {
    const RGBA color =
        stateColor(edited.load(), hovered.load(), textColor, textColorHovered, textColorEdited);
    fillCentred(diffuse, dirtyRects, position(), font, valueText(), fontSizePx, letterSpacingPx,
                color);
}

void UIValueLabel::onParameterChanged(Parameter&) {
    setDirtyWhole();
}

void UIValueLabel::onBeginParameterEdit(Parameter&) {
    // The flag is stored before the label is marked dirty, so the redraw this causes already sees
    // the new state. The other edit and hover callbacks keep the same order.
    edited.store(true);
    setDirtyWhole();
}

void UIValueLabel::onEndParameterEdit(Parameter&) {
    edited.store(false);
    setDirtyWhole();
}

void UIValueLabel::onBeginParameterHover(Parameter&) {
    hovered.store(true);
    setDirtyWhole();
}

void UIValueLabel::onEndParameterHover(Parameter&) {
    hovered.store(false);
    setDirtyWhole();
}

// The flags ask for one layer only, matching `drawInPBR`, and add animation because `onAnimate`
// runs the caption timers. A null `param` is allowed: the label then registers no listener and
// takes no mouse.
UIRawValueLabel::UIRawValueLabel(UIContext& context, Parameter* param, Font& textFont, bool inPBR)
    : UIElement(context, (inPBR ? flagPBR : flagRaw) | flagAnimated), drawInPBR(inPBR),
      shown(param), font(textFont) {
    logic.owner = this;
    logic.param = param;
    logic.lastX = pointerAway;
    logic.lastY = pointerAway;
    valueText();
    if (shown)
        shown->addListener(*this); // last: see UIValueLabel
}

UIRawValueLabel::~UIRawValueLabel() {
    if (shown)
        shown->removeListener(*this);
}

std::string_view UIRawValueLabel::valueText() noexcept {
    if (!shown) {
        text[0] = 0;
        return {};
    }
    return composeValueText(*shown, showUnit, spaceBeforeUnit, text);
}

void UIRawValueLabel::setLabel(std::string_view newCaption) {
    // Setting the same caption repeatedly costs no redraw.
    if (newCaption == std::string_view(caption.data(), caption.size()))
        return;
    caption.clear();
    caption.append(std::span(newCaption.data(), newCaption.size()));
    setDirtyWhole();
}

void UIRawValueLabel::draw(ImageRef<RGBA> image, std::span<const box2i> dirtyRects) {
    RGBA color =
        stateColor(edited.load(), hovered.load(), textColor, textColorHovered, textColorEdited);
    std::string_view shownText;
    // The caption has its own colour, whatever the edit and hover state. With `alternate` off the
    // value is drawn at all times, which without a parameter is an empty text and so draws
    // nothing.
    if (alternate && !valueShown.load()) {
        color = captionColor;
        shownText = {caption.data(), caption.size()};
    } else {
        shownText = valueText();
    }
    fillCentred(image, dirtyRects, position(), font, shownText, fontSizePx, letterSpacingPx, color);
}

void UIRawValueLabel::onDrawRaw(ImageRef<RGBA> rawMap, std::span<const box2i> dirtyRects) {
    if (!drawInPBR)
        draw(rawMap, dirtyRects);
}

void UIRawValueLabel::onDrawPBR(ImageRef<RGBA> diffuse, ImageRef<L16>, ImageRef<RGBA>,
                                std::span<const box2i> dirtyRects) {
    if (drawInPBR)
        draw(diffuse, dirtyRects);
}

bool UIRawValueLabel::takesMouse() noexcept {
    return interactive && shown && !shown->as<BoolParameter>();
}

Click UIRawValueLabel::onMouseClick(int x, int y, MouseButton button, bool isDoubleClick,
                                    MouseState state) {
    if (!takesMouse())
        return Click::unhandled;
    // Only a float parameter is reset; for others the click just begins the edit.
    if (!shown->as<FloatParameter>()) {
        // Both are this call's own copies; clearing them hides the double click and Alt from the
        // slider logic, which then sees a plain click.
        isDoubleClick = false;
        state.altPressed = false;
    }
    logic.mouseClick(x, y, button, isDoubleClick, state);
    return Click::startDrag;
}

void UIRawValueLabel::onMouseDrag(int x, int y, int dx, int dy, MouseState state) {
    if (takesMouse())
        logic.mouseDrag(x, y, dx, dy, state, dragSensitivity);
}

void UIRawValueLabel::onBeginDrag() {
    if (logic.gesture)
        logic.gesture->begin(); // as for `UIValueLabel`
}

void UIRawValueLabel::onStopDrag() {
    logic.stopDrag();
}

void UIRawValueLabel::onMouseEnter() {
    if (takesMouse())
        shown->beginParamHover();
}

void UIRawValueLabel::onMouseExit() {
    if (!takesMouse())
        return;
    logic.lastX = pointerAway;
    logic.lastY = pointerAway;
    shown->endParamHover();
    setDirtyWhole();
}

// Both timers start at infinity, so the caption shows first. They are zeroed before the
// comparison, so the value appears in the same frame that sees the edit or hover, and advanced
// after it. With a limit of 2 s and frames of 0.5 s, the frames after the last edited one compare
// 0.5, 1, 1.5 and 2, which still show the value, then 2.5, which brings the caption back. A limit
// of 0 drops the value on the next frame with a positive `dt`.
void UIRawValueLabel::onAnimate(double dt, double) {
    if (!alternate)
        return;
    if (edited.load())
        timeSinceEdit = 0;
    if (hovered.load())
        timeSinceHover = 0;
    const bool show = timeSinceEdit <= valueTimeAfterEdit || timeSinceHover <= valueTimeAfterHover;
    // Redraws only when the choice flips, apart from the first pass, which `forceRefresh` lets
    // through.
    if (forceRefresh || show != lastShown) {
        valueShown.store(show);
        lastShown = show;
        setDirtyWhole();
    }
    forceRefresh = false;
    timeSinceEdit += dt;
    timeSinceHover += dt;
}

void UIRawValueLabel::onParameterChanged(Parameter&) {
    setDirtyWhole();
}

void UIRawValueLabel::onBeginParameterEdit(Parameter&) {
    edited.store(true);
    setDirtyWhole();
}

void UIRawValueLabel::onEndParameterEdit(Parameter&) {
    edited.store(false);
    setDirtyWhole();
}

void UIRawValueLabel::onBeginParameterHover(Parameter&) {
    hovered.store(true);
    setDirtyWhole();
}

void UIRawValueLabel::onEndParameterHover(Parameter&) {
    hovered.store(false);
    setDirtyWhole();
}

} // namespace halvex
