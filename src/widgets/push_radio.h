#pragma once

#include "client/discrete_parameter.h"
#include "core/vec.h"
#include "gui/ui_element.h"
#include "widgets/cond_logic.h"
#include "widgets/param_binding.h"

#include <cstdint>
#include <span>

namespace varno {

/// A selector for one integer or bool parameter made of buttons painted in the PBR background:
/// one button per value (off and on for a bool). It draws no shapes of its own: the selected
/// button sinks into the depth map, eased, and the selected or hovered button glows through the
/// emissive. Enable-when rules change how the selection is lit and may be switched on by a touch.
///
/// The editor sets the look after construction and the boxes and wheel order on every reflow.
/// Events, animation and drawing run on the GUI's threads; the parameter's listener may be called
/// from any thread and only marks the widget dirty.
class UIPushRadio : public UIElement {
public:
    /// `param` is an integer or a bool parameter; it and `enabler`, when given, outlive the
    /// widget. With an enabler the widget is enabled while it is on.
    UIPushRadio(UIContext& context, Parameter& param, BoolParameter* enabler = nullptr);

    std::uint8_t hoverEmissive = 20;           // over a hovered button that is not the selected one
    std::uint8_t selectedEmissive = 60;        // over the selected button while the rules hold
    std::uint8_t disabledSelectedEmissive = 0; // the same while they do not; 0 leaves it alone
    std::int32_t selectedDepthOffset = -40000; // added to the depth of a fully pressed button
    double animationSpeed = 30;                // of the press, per second
    bool forceEnableOnClick = false;  // touches switch the rules on; hover lights while disabled
    bool toggleWithTwoButtons = true; // of two buttons, clicking the selected one picks the other

    /// One box per value index, in element pixels, from the first; an empty box ends the usable
    /// buttons. Boxes beyond the values are ignored, and values without a box have no button.
    /// False, with nothing changed, when the count differs from that of the first call.
    bool setButtonsPositions(std::span<const box2i> boxes);
    /// Position p, for the wheel, shows value index order[p]. Without an order the wheel goes
    /// through the values in turn. False, with nothing changed, when an entry is not a value
    /// index or the count differs from that of the first call.
    bool setVisualOrder(std::span<const int> order);
    /// The widget is enabled while `param` equals `value` too. False when the rules are full.
    bool addCondition(Parameter& param, int value);

    /// The value index that is selected now: value - min, or 0 and 1 for a bool. Any thread.
    int currentValue() const noexcept;
    int numButtons() const noexcept { return buttonCount; }

    void reflow() override;
    void onMouseEnter() override;
    void onMouseExit() override;
    void onMouseMove(int x, int y, int dx, int dy, MouseState state) override;
    Click onMouseClick(int x, int y, MouseButton button, bool isDoubleClick,
                       MouseState state) override;
    bool onMouseWheel(int x, int y, int wheelDeltaX, int wheelDeltaY, MouseState state) override;
    void onAnimate(double dt, double time) override;
    void onDrawPBR(ImageRef<RGBA> diffuse, ImageRef<L16> depth, ImageRef<RGBA> material,
                   std::span<const box2i> dirtyRects) override;

    Parameter& param() const noexcept { return binding.param(); }
    bool isEnabled() const noexcept { return condLogic.isTrue(); }

protected:
    /// Told of the value index that became selected: after every handled click, and whenever the
    /// value moved otherwise (wheel, host, another control), on the GUI's threads.
    virtual void onSelect(int index);
    /// The value index last told to `onSelect`.
    int shownValue() const noexcept { return lastValue; }

private:
    /// The buttons that have a box, at most one per value.
    int numBoxedButtons() const noexcept;
    int buttonAt(int x, int y) const noexcept;
    void updateMouse(int x, int y);
    void setDirtyButton(int i);
    void updateButtonsPositionClamped();
    /// Selects value index `index` in one edit.
    void select(int index);
    /// Tells `onSelect` when the value is no longer the one last told.
    void followValue();

    int buttonCount;
    int numValidButtons = 0; // leading non-empty boxes
    int hoveredButton = -1;
    int lastValue = 0;
    Vec<box2i> buttonBoxes;        // as given
    Vec<box2i> clampedButtonBoxes; // held to the element's size, for dirty rectangles
    Vec<float> selectAnimation;    // per value index, 0 up .. 1 fully pressed
    Vec<int> visualOrder;
    CondLogic condLogic{this};
    ParamBinding<UIPushRadio> binding; // last: see ParamBinding
};

/// A push-radio group that also shows one group of widgets per selected value and hides the
/// others, following the value whoever changes it.
class UITabBar final : public UIPushRadio {
public:
    using UIPushRadio::UIPushRadio;

    /// `widget`, which outlives the bar, is shown while value index `tab` is selected.
    void addWidget(UIElement& widget, int tab);

protected:
    void onSelect(int index) override;

private:
    struct TabWidget {
        UIElement* widget;
        int tab;
    };
    Vec<TabWidget> tabWidgets;
};

} // namespace varno
