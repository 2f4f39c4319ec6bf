#pragma once

#include "widgets/cond_logic.h"
#include "widgets/knob.h"
#include "widgets/on_off_switch.h"
#include "widgets/slider.h"

#include <array>

// The standard controls with enable-when rules attached. While the rules fail they draw in muted
// colours, may let the pointer through, and may switch the rules on when edited all the same.
// Around the base class's drawing they put the muted colours into its colour fields and restore
// them afterwards, so the base class knows nothing of the rules; outside a drawing call the
// fields hold their own values. Threads as for the base classes; the rules' state is atomic, so
// a flip from a host thread only changes which look the next frame uses.

namespace varno {

/// The muted form of a colour: red, green and blue each become (r + g + b + 1) / 4, a grey
/// darker than the mean. Alpha is kept.
RGBA greyed(RGBA c) noexcept;

/// The default of the disabled colours.
template <std::size_t n>
constexpr std::array<RGBA, n> mutedGreys() noexcept {
    std::array<RGBA, n> a{};
    a.fill({128, 128, 128, 0});
    return a;
}

/// A knob that greys out while its rules fail: its disc darkens and its trail turns grey, while
/// the ring of dots keeps its colours.
class UICondKnob final : public UIKnob {
public:
    UICondKnob(UIContext& context, Parameter& param);

    bool greyWhenDisabled = true;    // otherwise the muted colours are `disabledColors`
    bool forceEnableOnClick = false; // a click that grabs the knob, or a wheel step, enables
    /// Entry 2: the lit trail, 3: the unlit trail, 4: the lit trail below the base, 5: the disc.
    /// Entries 0 and 1 are unused.
    std::array<RGBA, 6> disabledColors = mutedGreys<6>();
    bool blockClicks = false; // while the rules fail, the pointer goes through

    /// The knob is enabled while `param` equals `value` too. False when the rules are full.
    bool addCondition(Parameter& param, int value);
    void blockClicksUnlessEnabled() noexcept { blockClicks = true; }
    bool isEnabled() const noexcept { return condLogic.isTrue(); }

    bool contains(int x, int y) override;
    Click onMouseClick(int x, int y, MouseButton button, bool isDoubleClick,
                       MouseState state) override;
    bool onMouseWheel(int x, int y, int wheelDeltaX, int wheelDeltaY, MouseState state) override;

protected:
    void drawTrail(ImageRef<RGBA> diffuse, ImageRef<L16> depth, ImageRef<RGBA> material,
                   std::span<const box2i> dirtyRects) override;
    void drawKnob(ImageRef<RGBA> diffuse, ImageRef<L16> depth, ImageRef<RGBA> material,
                  std::span<const box2i> dirtyRects) override;

private:
    CondLogic condLogic{this}; // last: it leaves its parameters before the knob goes
};

/// An on/off switch that takes its muted colours from `disabledColors` while its rules fail. It
/// holds at most two rules, on integer or bool parameters, and starts enabled.
class UICondSwitch final : public UIOnOffSwitch {
public:
    static constexpr int maxConditions = 2;

    UICondSwitch(UIContext& context, Parameter& param);

    bool forceEnableOnClick = false; // a click or a wheel step sets every rule's wanted value
    std::array<RGBA, 2> disabledColors = mutedGreys<2>(); // on, off
    bool blockClicks = false;

    /// The switch is enabled while `param`, an integer or a bool parameter, equals `value` too. A
    /// third rule, or a parameter of another kind, stops the program.
    void addCondition(Parameter& param, int value);
    void blockClicksUnlessEnabled() noexcept { blockClicks = true; }
    bool isEnabled() const noexcept { return condLogic.isTrue(); }

    bool contains(int x, int y) override;
    Click onMouseClick(int x, int y, MouseButton button, bool isDoubleClick,
                       MouseState state) override;
    bool onMouseWheel(int x, int y, int wheelDeltaX, int wheelDeltaY, MouseState state) override;
    void onDrawPBR(ImageRef<RGBA> diffuse, ImageRef<L16> depth, ImageRef<RGBA> material,
                   std::span<const box2i> dirtyRects) override;

private:
    int numConditions = 0;
    CondLogic condLogic{this}; // last: it leaves its parameters before the switch goes
};

/// A slider that greys out while its rules fail; any click or wheel step on it enables.
class UICondSlider final : public UISlider {
public:
    UICondSlider(UIContext& context, Parameter& param) : UISlider(context, param) {}

    bool greyWhenDisabled = true;
    /// Entry 0: the handle, 1: the lit trail, 2: the track, 3: the lit trail below the base.
    std::array<RGBA, 4> disabledColors = mutedGreys<4>();
    CondLogic condLogic{this}; // last: it leaves its parameters before the slider goes

    Click onMouseClick(int x, int y, MouseButton button, bool isDoubleClick,
                       MouseState state) override;
    bool onMouseWheel(int x, int y, int wheelDeltaX, int wheelDeltaY, MouseState state) override;

protected:
    void onDrawBufferedPBR(ImageRef<RGBA> diffuse, ImageRef<L16> depth, ImageRef<RGBA> material,
                           ImageRef<L8> diffuseOpacity, ImageRef<L8> depthOpacity,
                           ImageRef<L8> materialOpacity) override;
};

/// A lamp that shows whether its rules hold, lighting its whole area through the emissive. The
/// pointer goes through it.
class UICondLED final : public UIElement {
public:
    explicit UICondLED(UIContext& context) : UIElement(context, flagPBR) {}

    RGBA colorOn = {255, 140, 220, 215};
    RGBA colorOff = {255, 140, 220, 40};
    CondLogic condLogic{this}; // last: it leaves its parameters before the lamp goes

    Click onMouseClick(int x, int y, MouseButton button, bool isDoubleClick,
                       MouseState state) override;
    void onDrawPBR(ImageRef<RGBA> diffuse, ImageRef<L16> depth, ImageRef<RGBA> material,
                   std::span<const box2i> dirtyRects) override;
};

} // namespace varno
