/*
 * Attaches enable-when rules to a knob, a switch, a slider and a lamp. For the first three, a
 * click or wheel step goes to the base class first and may then call `condLogic.forceEnable`,
 * which edits the parameters that the rules watch. Their drawing asks `condLogic` for the state:
 * while the rules hold the base class draws as usual, otherwise a `SwappedColors` object lends it
 * muted colours until the call returns. The lamp skips its base class and just fills its area with
 * one of two colours.
 */
#include "widgets/conditional_widgets.h"

#include "client/discrete_parameter.h"
#include "core/fatal.h"
#include "widgets/pbr_paint.h"

#include <utility>

namespace varno {

namespace {

constexpr float disabledKnobShade = 0.9f; // of the disc's colour while greyed

/// Puts colours into fields for the length of a scope and then restores what they held.
template <std::size_t n>
class SwappedColors {
public:
    explicit SwappedColors(std::array<RGBA*, n> swapped) : fields(swapped) {
        for (std::size_t i = 0; i < n; ++i)
            saved[i] = *fields[i];
    }
    // A copy would write the saved colours back a second time, at the end of its own scope.
    SwappedColors(const SwappedColors&) = delete;
    SwappedColors& operator=(const SwappedColors&) = delete;
    ~SwappedColors() {
        for (std::size_t i = 0; i < n; ++i)
            *fields[i] = saved[i];
    }

    // Works on what the fields hold now and leaves `saved` alone, so the true colours still come
    // back.
    void grey() noexcept {
        for (RGBA* c : fields)
            *c = greyed(*c);
    }

private:
    std::array<RGBA*, n> fields;
    std::array<RGBA, n> saved;
};

// Scales red, green and blue and keeps alpha: with a factor of 0.9 a channel of 200 becomes 180.
RGBA shaded(RGBA c, float factor) noexcept {
    const auto shade = [factor](std::uint8_t v) { return toByte(float(v) * factor); };
    return {shade(c.r), shade(c.g), shade(c.b), c.a};
}

bool isSwitchParameter(Parameter& p) noexcept {
    return p.as<IntegerParameter>() != nullptr || p.as<BoolParameter>() != nullptr;
}

} // namespace

RGBA greyed(RGBA c) noexcept {
    // The sum is an int, so it can't wrap, and the result fits a byte: white gives 766 >> 2 = 191,
    // and (255, 140, 220) gives 616 >> 2 = 154.
    const auto g = std::uint8_t((c.r + c.g + c.b + 1) >> 2);
    return {g, g, g, c.a};
}

UICondKnob::UICondKnob(UIContext& context, Parameter& param) : UIKnob(context, param) {}

bool UICondKnob::addCondition(Parameter& p, int value) {
    // `forcedValue` stays NaN, so `forceEnable` sets the parameter to `value` itself. If that lies
    // outside the parameter's range, the clamped value fails the rule and nothing is edited.
    return condLogic.add({Condition::Type::equal, &p, double(value)});
}

bool UICondKnob::contains(int x, int y) {
    if (blockClicks && condLogic.isFalse())
        return false;
    return UIKnob::contains(x, y);
}

Click UICondKnob::onMouseClick(int x, int y, MouseButton button, bool isDoubleClick,
                               MouseState state) {
    const Click result = UIKnob::onMouseClick(x, y, button, isDoubleClick, state);
    // Only a click that the base class turned into a drag counts. When the rules hold already,
    // `forceEnable` edits nothing.
    if (result == Click::startDrag && forceEnableOnClick)
        condLogic.forceEnable();
    return result;
}

bool UICondKnob::onMouseWheel(int x, int y, int wheelDeltaX, int wheelDeltaY, MouseState state) {
    UIKnob::onMouseWheel(x, y, wheelDeltaX, wheelDeltaY, state);
    if (forceEnableOnClick)
        condLogic.forceEnable();
    // The step counts as handled whatever the base class returned.
    return true;
}

void UICondKnob::drawKnob(ImageRef<RGBA> diffuse, ImageRef<L16> depth, ImageRef<RGBA> material,
                          std::span<const box2i> dirtyRects) {
    if (condLogic.isTrue())
        return UIKnob::drawKnob(diffuse, depth, material, dirtyRects);
    const SwappedColors<1> swap({&knobDiffuse});
    // The right side still reads the knob's own colour, which `swap` has already saved.
    knobDiffuse = greyWhenDisabled ? shaded(knobDiffuse, disabledKnobShade) : disabledColors[5];
    UIKnob::drawKnob(diffuse, depth, material, dirtyRects);
}

void UICondKnob::drawTrail(ImageRef<RGBA> diffuse, ImageRef<L16> depth, ImageRef<RGBA> material,
                           std::span<const box2i> dirtyRects) {
    if (condLogic.isTrue())
        return UIKnob::drawTrail(diffuse, depth, material, dirtyRects);
    SwappedColors<3> swap({&litTrailDiffuse, &unlitTrailDiffuse, &litTrailDiffuseAlt});
    if (greyWhenDisabled) {
        swap.grey();
    } else {
        litTrailDiffuse = disabledColors[2];
        unlitTrailDiffuse = disabledColors[3];
        litTrailDiffuseAlt = disabledColors[4];
    }
    UIKnob::drawTrail(diffuse, depth, material, dirtyRects);
}

UICondSwitch::UICondSwitch(UIContext& context, Parameter& param) : UIOnOffSwitch(context, param) {}

void UICondSwitch::addCondition(Parameter& p, int value) {
    // Checked before the count goes up. Two rules are far below the 12 that `CondLogic` takes, so
    // the `add` below can't find its list full and its result is dropped.
    require(numConditions < maxConditions && isSwitchParameter(p));
    ++numConditions;
    condLogic.add({Condition::Type::equal, &p, double(value)});
}

bool UICondSwitch::contains(int x, int y) {
    if (blockClicks && condLogic.isFalse())
        return false;
    return UIOnOffSwitch::contains(x, y);
}

Click UICondSwitch::onMouseClick(int x, int y, MouseButton button, bool, MouseState state) {
    // Its own click inverts; a double click must not also reset it.
    const Click result = UIOnOffSwitch::onMouseClick(x, y, button, false, state);
    if (result == Click::startDrag && forceEnableOnClick)
        condLogic.forceEnable();
    return result;
}

bool UICondSwitch::onMouseWheel(int x, int y, int wheelDeltaX, int wheelDeltaY, MouseState state) {
    UIOnOffSwitch::onMouseWheel(x, y, wheelDeltaX, wheelDeltaY, state); // any step inverts
    if (forceEnableOnClick)
        condLogic.forceEnable();
    return true;
}

void UICondSwitch::onDrawPBR(ImageRef<RGBA> diffuse, ImageRef<L16> depth,
                             ImageRef<RGBA> materialMap, std::span<const box2i> dirtyRects) {
    if (condLogic.isTrue())
        return UIOnOffSwitch::onDrawPBR(diffuse, depth, materialMap, dirtyRects);
    const SwappedColors<2> swap({&diffuseOn, &diffuseOff});
    diffuseOn = disabledColors[0];
    diffuseOff = disabledColors[1];
    UIOnOffSwitch::onDrawPBR(diffuse, depth, materialMap, dirtyRects);
}

Click UICondSlider::onMouseClick(int x, int y, MouseButton button, bool isDoubleClick,
                                 MouseState state) {
    UISlider::onMouseClick(x, y, button, isDoubleClick, state);
    // No flag guards this, unlike in the knob and the switch, and the drag starts whatever the
    // base class answered.
    condLogic.forceEnable();
    return Click::startDrag;
}

bool UICondSlider::onMouseWheel(int x, int y, int wheelDeltaX, int wheelDeltaY, MouseState state) {
    UISlider::onMouseWheel(x, y, wheelDeltaX, wheelDeltaY, state);
    condLogic.forceEnable();
    return true;
}

void UICondSlider::onDrawBufferedPBR(ImageRef<RGBA> diffuse, ImageRef<L16> depth,
                                     ImageRef<RGBA> material, ImageRef<L8> diffuseOpacity,
                                     ImageRef<L8> depthOpacity, ImageRef<L8> materialOpacity) {
    // Both looks draw through this one call, so they differ in nothing but the colour fields.
    const auto base = [&] {
        UISlider::onDrawBufferedPBR(diffuse, depth, material, diffuseOpacity, depthOpacity,
                                    materialOpacity);
    };
    if (condLogic.isTrue())
        return base();
    SwappedColors<4> swap({&handleDiffuse, &litTrailDiffuse, &trackDiffuse, &litTrailDiffuseBelow});
    if (greyWhenDisabled) {
        swap.grey();
    } else {
        handleDiffuse = disabledColors[0];
        litTrailDiffuse = disabledColors[1];
        trackDiffuse = disabledColors[2];
        litTrailDiffuseBelow = disabledColors[3];
    }
    base();
}

Click UICondLED::onMouseClick(int, int, MouseButton, bool, MouseState) {
    return Click::unhandled;
}

void UICondLED::onDrawPBR(ImageRef<RGBA> diffuse, ImageRef<L16>, ImageRef<RGBA>,
                          std::span<const box2i> dirtyRects) {
    // Read once, so a flip from another thread can't give the rectangles of one call different
    // colours. By default the two differ in alpha alone, 215 against 40.
    const RGBA colour = condLogic.isTrue() ? colorOn : colorOff;
    for (const box2i& rect : dirtyRects)
        fillBox(diffuse, rect, colour);
}

} // namespace varno
