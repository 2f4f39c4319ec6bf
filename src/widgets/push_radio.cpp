/*
 * Lets the user choose a value of an integer or boolean parameter by clicking boxes laid over the
 * background, or with the wheel. Values are handled as button indices counted from 0, the
 * parameter's minimum being index 0. Clicks and wheel steps write through `select`, while
 * `onAnimate` polls the parameter so that changes made elsewhere reach `onSelect` too; `lastValue`
 * keeps the polling from repeating a value already reported. Drawing shifts the depth and replaces
 * the glow of pixels already in the maps. The tab bar uses `onSelect` to switch the visibility of
 * its widgets.
 */
#include "widgets/push_radio.h"

#include "core/fatal.h"
#include "gui/ui_context.h"
#include "widgets/easing.h"
#include "widgets/edit_gesture.h"

#include <algorithm>
#include <cmath>

namespace varno {

namespace {

// Both ends of an integer range count, so a parameter from 2 to 5 has 4 buttons.
int buttonsOf(Parameter& param) {
    if (const IntegerParameter* p = param.as<IntegerParameter>())
        return p->max() - p->min() + 1;
    if (param.as<BoolParameter>())
        return 2;
    fatal(); // a selector wired to a float parameter
}

bool sameBoxes(const Vec<box2i>& stored, std::span<const box2i> given) noexcept {
    if (stored.size() != given.size())
        return false;
    for (std::size_t i = 0; i < given.size(); ++i)
        if (!(stored[i] == given[i]))
            return false;
    return true;
}

/// With its corners in order, so that a box given right to left still paints.
box2i ordered(box2i b) noexcept {
    return {std::min(b.x1, b.x2), std::min(b.y1, b.y2), std::max(b.x1, b.x2), std::max(b.y1, b.y2)};
}

// The first non-empty input fixes the size of `stored`; later input must not be longer, which the
// callers ensure by refusing a different length beforehand.
template <class T>
void copyInto(Vec<T>& stored, std::span<const T> given) {
    if (stored.size() == 0)
        stored.resize(given.size());
    std::copy(given.begin(), given.end(), stored.begin());
}

/// Raises `area` of a button by `depthOffset` and sets its glow to `emissive`, unless that is
/// negative, which leaves the background's.
void paintButtonArea(ImageRef<RGBA> diffuse, ImageRef<L16> depth, box2i area,
                     std::int32_t depthOffset, int emissive) noexcept {
    for (int y = area.y1; y < area.y2; ++y) {
        // The offset is added to the depth already in the map, so the result depends on what was
        // drawn underneath before.
        if (depthOffset != 0) {
            L16* z = depth.scanline(y);
            for (int x = area.x1; x < area.x2; ++x)
                z[x].l = std::uint16_t(z[x].l + depthOffset); // wraps at 16 bits
        }
        if (emissive >= 0) {
            RGBA* d = diffuse.scanline(y);
            for (int x = area.x1; x < area.x2; ++x)
                d[x].a = std::uint8_t(emissive);
        }
    }
}

/// The value `step` places after `current` in `order`, wrapping round; from the first place when
/// `current` is not in it.
int stepInOrder(const Vec<int>& order, int current, int step) noexcept {
    const int count = int(order.size());
    if (count == 0)
        return current;
    int position = 0;
    for (int p = 0; p < count; ++p)
        if (order[std::size_t(p)] == current)
            position = p;
    // Adding `count` keeps the sum from going negative for a step of -1: with 4 places, position 0
    // gives (0 - 1 + 4) % 4 = 3. If a value is listed twice, the search above ends on its last
    // place.
    return order[std::size_t((position + step + count) % count)];
}

} // namespace

UIPushRadio::UIPushRadio(UIContext& context, Parameter& param, BoolParameter* enabler)
    : UIElement(context, flagPBR | flagAnimated), buttonCount(buttonsOf(param)),
      binding(*this, param) {
    if (enabler)
        condLogic.add({Condition::Type::equal, enabler, 1.0});
    // Taken here so that the first animation step does not report the initial value as a change.
    lastValue = currentValue();
}

int UIPushRadio::currentValue() const noexcept {
    Parameter& p = param();
    if (const IntegerParameter* q = p.as<IntegerParameter>())
        return q->value() - q->min();
    return p.as<BoolParameter>()->value() ? 1 : 0;
}

// The first non-empty call fixes the number of boxes, and a later call with another number is
// refused. Giving the same boxes again succeeds without a redraw.
bool UIPushRadio::setButtonsPositions(std::span<const box2i> boxes) {
    if (buttonBoxes.size() != 0 && boxes.size() != buttonBoxes.size())
        return false;
    if (buttonBoxes.size() != 0 && sameBoxes(buttonBoxes, boxes))
        return true;
    const std::size_t usable = std::min(boxes.size(), std::size_t(buttonCount));
    numValidButtons = 0;
    // Counts up to the first empty box: two filled boxes, an empty one and another filled one give
    // 2. The two-button toggle relies on this count.
    while (std::size_t(numValidButtons) < usable && !boxes[std::size_t(numValidButtons)].empty())
        ++numValidButtons;
    copyInto(buttonBoxes, boxes);
    // Sized by the parameter's values, not by the boxes, and kept when boxes move so that a
    // running animation carries on.
    if (selectAnimation.size() == 0) {
        selectAnimation.resize(std::size_t(buttonCount));
        std::fill(selectAnimation.begin(), selectAnimation.end(), 0.0f);
    }
    updateButtonsPositionClamped();
    setDirtyWhole();
    return true;
}

// The entries are button indices, and one out of range rejects the whole order before anything is
// stored. Repeated entries are accepted.
bool UIPushRadio::setVisualOrder(std::span<const int> order) {
    if (visualOrder.size() != 0 && order.size() != visualOrder.size())
        return false;
    if (std::any_of(order.begin(), order.end(),
                    [this](int v) { return v < 0 || v >= buttonCount; }))
        return false;
    copyInto(visualOrder, order);
    return true;
}

bool UIPushRadio::addCondition(Parameter& p, int value) {
    return condLogic.add({Condition::Type::equal, &p, double(value)});
}

void UIPushRadio::onSelect(int) {}

// There may be more or fewer boxes than values; hit testing and drawing ignore the surplus.
int UIPushRadio::numBoxedButtons() const noexcept {
    return int(std::min(buttonBoxes.size(), std::size_t(buttonCount)));
}

// Where boxes overlap, the lowest index wins.
int UIPushRadio::buttonAt(int x, int y) const noexcept {
    const int n = numBoxedButtons();
    for (int i = 0; i < n; ++i)
        if (buttonBoxes[std::size_t(i)].contains(x, y))
            return i;
    return -1;
}

void UIPushRadio::updateMouse(int x, int y) {
    const int now = buttonAt(x, y);
    if (now == hoveredButton)
        return;
    // The hover glow moves from one button to the other, so both need redrawing. Either may be -1,
    // which `setDirtyButton` ignores.
    setDirtyButton(now);
    setDirtyButton(hoveredButton);
    hoveredButton = now;
}

void UIPushRadio::setDirtyButton(int i) {
    if (i < 0 || std::size_t(i) >= clampedButtonBoxes.size())
        return;
    const box2i b = ordered(clampedButtonBoxes[std::size_t(i)]);
    if (!b.empty())
        setDirty(b);
}

void UIPushRadio::updateButtonsPositionClamped() {
    if (buttonBoxes.size() == 0)
        return;
    // Starts again from the boxes as given, so that an element that shrank and grows back regains
    // their full extent. At a width of 200, a box from 150 to 220 ends at 200.
    copyInto(clampedButtonBoxes, std::span<const box2i>(buttonBoxes.begin(), buttonBoxes.size()));
    const box2i p = position();
    if (p.empty())
        return;
    for (box2i& b : clampedButtonBoxes) {
        b.x1 = std::min(b.x1, p.width());
        b.x2 = std::min(b.x2, p.width());
        b.y1 = std::min(b.y1, p.height());
        b.y2 = std::min(b.y2, p.height());
    }
}

void UIPushRadio::reflow() {
    updateButtonsPositionClamped();
}

void UIPushRadio::onMouseEnter() {
    param().beginParamHover();
}

void UIPushRadio::onMouseExit() {
    param().endParamHover();
    setDirtyWhole();
    hoveredButton = -1;
}

void UIPushRadio::onMouseMove(int x, int y, int, int, MouseState) {
    updateMouse(x, y);
}

void UIPushRadio::select(int index) {
    const ScopedEdit edit(param());
    // An index past the range is held to its end: with a range of 2 to 5, index 7 sets 5. For a
    // boolean, anything but 0 means true.
    if (auto* p = param().as<IntegerParameter>())
        p->setPlainFromGUI(std::clamp(p->min() + index, p->min(), p->max()));
    else
        param().as<BoolParameter>()->setPlainFromGUI(index != 0);
}

Click UIPushRadio::onMouseClick(int x, int y, MouseButton, bool, MouseState state) {
    int clicked = buttonAt(x, y);
    if (clicked == -1)
        return Click::unhandled;
    // With exactly two usable buttons, a click on the selected one picks the other, so the pair
    // works as a switch: 1 becomes 0 and 0 becomes 1.
    if (numValidButtons == 2 && toggleWithTwoButtons && clicked < 2 && clicked == currentValue())
        clicked = 1 - clicked;
    if (condLogic.isFalse() && forceEnableOnClick)
        condLogic.forceEnable();
    // With Alt held, it does not matter which button was hit, as long as one was.
    if (state.altPressed) {
        const ScopedEdit edit(param());
        resetSwitchToDefaultFromGUI(param());
    } else {
        select(clicked);
    }
    // What the value is now, which a reset to the default need not have made the clicked one.
    lastValue = currentValue();
    // Called even if the click left the value as it was. `lastValue` is stored first, so the next
    // animation step does not report the same value again.
    onSelect(lastValue);
    if (forceEnableOnClick)
        condLogic.forceEnable();
    return Click::startDrag; // keeps the pointer until the release
}

bool UIPushRadio::onMouseWheel(int, int, int, int wheelDeltaY, MouseState) {
    const int current = currentValue();
    // A positive delta goes to the previous value and a negative one to the next, wrapping at the
    // ends: with 4 values, one step back from 0 gives 3.
    const int step = wheelDeltaY > 0 ? -1 : wheelDeltaY < 0 ? 1 : 0;
    select(visualOrder.size() == 0 ? (current + step + buttonCount) % buttonCount
                                   : stepInOrder(visualOrder, current, step));
    followValue();
    if (forceEnableOnClick)
        condLogic.forceEnable();
    return true;
}

void UIPushRadio::followValue() {
    const int now = currentValue();
    if (now == lastValue)
        return;
    // Stored before the callback, so that a nested call finds nothing new.
    lastValue = now;
    onSelect(now);
}

void UIPushRadio::onAnimate(double dt, double) {
    followValue();
    if (selectAnimation.size() == 0)
        return;
    // After a change the old button falls toward 0 while the new one rises toward 1, so both can
    // be in motion at once.
    const int current = currentValue();
    for (int i = 0; i < buttonCount; ++i) {
        float& a = selectAnimation[std::size_t(i)];
        if (animateToward(a, i == current ? 1.0f : 0.0f, dt, float(animationSpeed)))
            setDirtyButton(i);
    }
}

void UIPushRadio::onDrawPBR(ImageRef<RGBA> diffuse, ImageRef<L16> depth, ImageRef<RGBA>,
                            std::span<const box2i> dirtyRects) {
    const bool enabled = condLogic.isTrue();
    const bool hoverAllowed = enabled || forceEnableOnClick;
    const int current = currentValue();
    const int hovered = hoveredButton;
    const bool isHovered = context().hovered == this;
    // Zero until boxes have been set, and then nothing is painted.
    const int n = std::min(numBoxedButtons(), int(selectAnimation.size()));

    const auto emissiveOf = [&](int i) -> int {
        // Selection takes precedence over hover. A `disabledSelectedEmissive` of 0 means the
        // background's glow is kept, not that the glow is turned off.
        if (i == current)
            return enabled ? selectedEmissive
                           : (disabledSelectedEmissive != 0 ? disabledSelectedEmissive : -1);
        if (i == hovered && isHovered && hoverAllowed)
            return hoverEmissive;
        return -1; // as the background has it
    };

    for (const box2i& rect : dirtyRects) {
        for (int i = 0; i < n; ++i) {
            const box2i box = buttonBoxes[std::size_t(i)];
            if (box.empty())
                continue;
            const box2i area = ordered(box).intersection(rect);
            if (area.empty())
                continue;
            // The depth follows the animation while the glow switches at once: an offset of 1000
            // at 0.25 shifts the area by 250. The fraction is dropped.
            const auto offset =
                std::int32_t(float(selectedDepthOffset) * selectAnimation[std::size_t(i)]);
            paintButtonArea(diffuse, depth, area, offset, emissiveOf(i));
        }
    }
}

// The bar keeps a pointer to the widget, which must stay alive for as long as selections can
// change. Visibility is set here because `onSelect` runs only on later selections.
void UITabBar::addWidget(UIElement& widget, int tab) {
    tabWidgets.pushBack({&widget, tab});
    widget.setVisible(tab == shownValue());
}

// Several widgets may share a tab; selecting a tab that has none hides all the registered ones.
void UITabBar::onSelect(int index) {
    for (const TabWidget& t : tabWidgets)
        t.widget->setVisible(t.tab == index);
}

} // namespace varno
