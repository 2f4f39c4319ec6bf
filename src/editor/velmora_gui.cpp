/*
 * Builds the editor's controls in the constructor and places them in reflow. Constant tables hold
 * the looks, and the build steps create elements, bind them to the client's parameters and record
 * most of them by slot through addPlaced. reflow then walks layout::placements and scales each
 * box, so each slot must be filled before it first runs. The colour correction, the resize grip,
 * the console and its toggle have no slot and are kept in pointers of their own. The destructor
 * removes the children while the members they point to still exist.
 */
#include "editor/velmora_gui.h"

#include "console/halvex_console.h"
#include "console/halvex_console_hint.h"
#include "editor/gain_display.h"
#include "editor/waveform.h"
#include "editor/weight_display.h"
#include "embedded_assets/embedded_assets.h"
#include "graphics/image_loaders.h"
#include "image/core/image.h"
#include "widgets/conditional_widgets.h"
#include "widgets/knob.h"
#include "widgets/on_off_switch.h"
#include "widgets/param_hint.h"
#include "widgets/push_radio.h"
#include "widgets/radio_button_set.h"
#include "widgets/slider.h"
#include "widgets/ui_color_correction.h"
#include "widgets/ui_logo.h"
#include "widgets/ui_window_resizer.h"

#include <cmath>
#include <cstdint>
#include <numbers>

namespace velmora {

using namespace varno;
using layout::Element;

namespace {

/// The effect's parameters by index, in the order its parameter table lists them.
namespace param {
// These values go straight to client.param(), so an entry inserted, removed or moved here without
// the same change in the effect's table binds every later control to the wrong parameter. The
// order is unrelated to that of layout::Element, which is why the tables below name both a slot
// and a parameter.
enum Index : int {
    gain,
    gainMul,
    speed,
    relRatio,
    gainClip,
    weighting,
    detectorBass,
    saturation,
    drive,
    satCurve,
    satSmooth,
    hp,
    hpPre,
    lp,
    mood,
    lpPre,
    output,
    amount,
    oversampling,
    dryMix,
};
} // namespace param
using Param = param::Index;

// Three of these are 135 degrees, so a knob running from -3 to 3 of them sweeps 270 degrees.
constexpr float quarterPi = std::numbers::pi_v<float> / 4;
// Four of these are 144 degrees, which gives the two small knobs that use them a sweep of 288
// degrees.
constexpr float fifthPi = std::numbers::pi_v<float> / 5;

SizeConstraints editorSizes() {
    SizeConstraints sizes;
    sizes.kind = SizeConstraints::kindScaleList;
    sizes.defaultWidth = layout::designWidth;
    sizes.defaultHeight = layout::designHeight;
    // Entry 0 is 0.75, entry 2 is 1.0 (the design size) and entry 17 is 0.75 + 17 x 0.125 = 2.875.
    // The loop fills exactly numScales entries, so changing the count moves the largest scale as
    // well.
    constexpr int scaleCount = 18; // 0.75 to 2.875 in eighths
    sizes.numScales = scaleCount;
    for (int i = 0; i < scaleCount; ++i)
        sizes.scales[i] = 0.75f + 0.125f * static_cast<float>(i);
    return sizes;
}

// The artwork is drawn from the boxes in layout.h, so moving a box there calls for new maps as
// well as a new placement.
BackgroundAssets backgroundAssets() {
    return {
        .diffuse = assets::diffuseMap(),
        .emissive = assets::emissiveMap(),
        .material = assets::materialMap(),
        .depth = assets::depthMap(),
        .skybox = assets::skybox(),
    };
}

void tuneLights(PBRCompositor& lights) {
    // Only the colour of light 1 is set, so its direction stays as the compositor has it. The
    // directions of lights 2 and 3 are written already normalised, and a new one has to be brought
    // to length 1 by hand.
    lights.light1Color({0.2548f, 0.2352f, 0.2156f});
    lights.light2Dir({-0.4380407f, 0.8760814f, 0.2014987f}); // (-0.5, 1, 0.23) normalised
    lights.light2Color({0.41328f, 0.43624f, 0.4592f});
    lights.light3Dir({0.0f, 0.9950372f, 0.0995037f}); // (0, 1, 0.1) normalised
    lights.light3Color({0.168f, 0.168f, 0.168f});
    lights.ambientLight(0.042f);
    lights.skyboxAmount(0.56f);
}

/// The repaint of a changed area reaches this far beyond it, for the lighting's blur.
constexpr int lightingMargin = 25;

// Knobs come in two looks: a concave cap with a ring of six dots, and a flat bevelled cap with a
// single dot. They share the cap's colour, size and trail width.
struct KnobLook {
    // The two constants below fill these fields by position, so a field added or moved here must
    // be added or moved in both.
    RGBA material;
    KnobStyle style;
    int numDots;
    // In the dotted look the leading dot has twice the radius of the others (0.1 against 0.05),
    // which marks where the knob points. With a single dot the two radii are equal.
    float dotRadiusSide;
    float dotRadiusLeading;
    RGBA dotDiffuseLit;
    RGBA dotDiffuseUnlit;
    float dotPositionUnlit;
    float dotPositionLit;
    std::uint16_t dotDepth;
    float trailRadiusMin;
};

constexpr KnobLook dotted{
    {105, 255, 128, 255},
    KnobStyle::concave,
    6,
    0.05f,
    0.1f,
    {255, 255, 255, 255},
    {50, 50, 50, 100},
    0.75f,
    0.74f,
    15000,
    0.7f,
};
constexpr KnobLook singleDot{
    {10, 192, 90, 255},
    KnobStyle::flatBevel,
    1,
    0.2f,
    0.2f,
    {255, 255, 255, 100},
    {70, 70, 70, 0},
    0.77f,
    0.73f,
    0,
    0.74f,
};

// The trails: dark on the light plate, white on the dark panels.
constexpr RGBA darkTrail{70, 70, 70, 0};
constexpr RGBA darkUnlitTrail{118, 118, 118, 100};
constexpr RGBA whiteTrail{255, 255, 255, 100};
constexpr RGBA whiteUnlitTrail{138, 138, 138, 100};

// One row for each parameter shown as a knob, looked up by style() through the parameter's index.
// A knob without a row fails the require there.
struct KnobSetting {
    Param param;
    // A reference to one of the two looks above. Both have static storage, so it stays valid for
    // as long as the table does.
    const KnobLook& look;
    float sensitivity;
    float mouseWheelSpeed;
    // baseAngle need not be the minimum: gain and mood have it at the top (0), hp at the maximum,
    // and the others at the minimum.
    float minAngle, baseAngle, maxAngle; // radians, 0 up, clockwise
    RGBA litTrail, unlitTrail, litTrailAlt;
};

// clang-format off
constexpr KnobSetting knobSettings[] = {
    {param::amount,       dotted,    0.275f, 10,    -3 * quarterPi, -3 * quarterPi, 3 * quarterPi, darkTrail, darkUnlitTrail, darkTrail},
    {param::detectorBass, dotted,    0.275f, 10,    -3 * quarterPi, -3 * quarterPi, 3 * quarterPi, whiteTrail, whiteUnlitTrail, whiteTrail},
    {param::gain,         dotted,    0.225f, 18.6f, -3 * quarterPi, 0,              3 * quarterPi, darkTrail, darkUnlitTrail, darkTrail},
    {param::speed,        singleDot, 0.2f,   10,    -3 * quarterPi, -3 * quarterPi, 3 * quarterPi, darkTrail, darkUnlitTrail, darkTrail},
    {param::relRatio,     singleDot, 0.2f,   10,    -3 * quarterPi, -3 * quarterPi, 3 * quarterPi, darkTrail, darkUnlitTrail, darkTrail},
    {param::drive,        dotted,    0.225f, 10,    -3 * quarterPi, -3 * quarterPi, 3 * quarterPi, {255, 255, 255, 70}, whiteUnlitTrail, whiteTrail},
    {param::hp,           singleDot, 0.2f,   20,    -3 * quarterPi, 3 * quarterPi,  3 * quarterPi, whiteTrail, whiteUnlitTrail, whiteTrail},
    {param::lp,           singleDot, 0.2f,   20,    -3 * quarterPi, -3 * quarterPi, 3 * quarterPi, whiteTrail, whiteUnlitTrail, whiteTrail},
    {param::satSmooth,    singleDot, 0.2f,   10,    -4 * fifthPi,   -4 * fifthPi,   4 * fifthPi,   whiteTrail, whiteUnlitTrail, whiteTrail},
    {param::mood,         singleDot, 0.2f,   20,    -4 * fifthPi,   0,              4 * fifthPi,   whiteTrail, whiteUnlitTrail, whiteTrail},
};
// clang-format on

void style(UIKnob& knob) {
    // Param is an unscoped enum, so it compares directly with the integer index. The search does
    // not stop at a match, so of two rows for one parameter the later would win. Conditional knobs
    // come through here as well, since they are passed as UIKnob.
    const KnobSetting* setting = nullptr;
    for (const KnobSetting& s : knobSettings)
        if (s.param == knob.param().index())
            setting = &s;
    require(setting != nullptr);
    const KnobLook& look = setting->look;

    // These values are common to both looks. What follows comes first from the look and then from
    // the parameter's own row.
    knob.knobRadius = 0.73f;
    knob.knobDiffuse = {224, 218, 205, 0};
    knob.useLitTrailDiffuseAlt = false;
    knob.trailRadiusMax = 1.0f;

    knob.knobMaterial = look.material;
    knob.style = look.style;
    knob.numDots = look.numDots;
    knob.dotRadiusSide = look.dotRadiusSide;
    knob.dotRadiusLeading = look.dotRadiusLeading;
    knob.dotDiffuseLit = look.dotDiffuseLit;
    knob.dotDiffuseUnlit = look.dotDiffuseUnlit;
    knob.dotPositionUnlit = look.dotPositionUnlit;
    knob.dotPositionLit = look.dotPositionLit;
    knob.dotDepth = look.dotDepth;
    knob.trailRadiusMin = look.trailRadiusMin;

    knob.sensitivity = setting->sensitivity;
    knob.mouseWheelSpeed = setting->mouseWheelSpeed;
    knob.minAngle = setting->minAngle;
    knob.baseAngle = setting->baseAngle;
    knob.maxAngle = setting->maxAngle;
    knob.litTrailDiffuse = setting->litTrail;
    knob.unlitTrailDiffuse = setting->unlitTrail;
    knob.litTrailDiffuseAlt = setting->litTrailAlt;
}

// The handle has the same diffuse colour as the knob caps and the same material as the dotted
// look, so a change to one should be carried over to the others by hand.
void style(UISlider& slider) {
    slider.sensitivity = 0.6f;
    slider.trackDepth = 50000;
    slider.trackWidth = 0.14f;
    slider.handleHeightRatio = 0.3f;
    slider.handleWidthRatio = 0.4f;
    slider.handleDiffuse = {224, 218, 205, 0};
    slider.handleMaterial = {105, 255, 128, 255};
    slider.trackDiffuse = {118, 118, 118, 100};
    slider.litTrailDiffuse = {70, 70, 70, 0};
    slider.handleStyle = SliderHandleStyle::flat;
}

/// The hints in the order they are added, with the depth to which each plate rises: the plates
/// on the dark panels stay low, those on the raised plate come up above it.
struct HintSetting {
    Element slot;
    Param param;
    std::uint16_t depthShown;
};

constexpr std::uint16_t lowHint = 16500;
constexpr std::uint16_t highHint = 45500;
// Subtracted from the shown depth, this gives 6500 for the low plates and 35500 for the high ones.
// A shown depth below 10000 would go negative and wrap round to a large value in the 16-bit field.
constexpr std::uint16_t hintRise = 10000; // from hidden to shown

// Slot and parameter are paired by hand and nothing checks the pair: a wrong one compiles and ties
// the hint to another control's parameter.
constexpr HintSetting hintSettings[] = {
    {Element::detectorBassHint, param::detectorBass, lowHint},
    {Element::speedHint, param::speed, highHint},
    {Element::relRatioHint, param::relRatio, highHint},
    {Element::lpHint, param::lp, lowHint},
    {Element::hpHint, param::hp, lowHint},
    {Element::moodHint, param::mood, lowHint},
    {Element::satSmoothHint, param::satSmooth, lowHint},
    {Element::outputHint, param::output, highHint},
    {Element::dryMixHint, param::dryMix, highHint},
    {Element::gainHint, param::gain, highHint},
    {Element::driveHint, param::drive, lowHint},
    {Element::amountHint, param::amount, highHint},
};

// z-orders: the hints float over the controls, the grip over the hints, the colour correction
// over everything (it takes no pointer).
constexpr int hintZ = 3;
constexpr int resizerZ = 6;
constexpr int consoleZ = 7;
constexpr int consoleToggleZ = 8;
constexpr int colorCorrectionZ = 9;

// The console's look: the editor's own palette, and the third design of its pictures.
constexpr int consolePalette = 10;
constexpr int consoleDesign = 3;

// Rows red, green, blue; columns lift, gamma, gain, contrast.
constexpr float colorGrade[3][4] = {
    {-0.02f, 0.92f, 1.04f, 0.03f},
    {-0.02f, 0.96f, 1.03f, 0.05f},
    {0.03f, 0.95f, 1.03f, -0.02f},
};

/// Every element's z-order is set through here, so that one which moves is repainted.
void setZ(UIElement& element, int z) noexcept {
    // The comparison comes before the assignment because afterwards the old value is gone. An
    // element given the z-order it already has is not repainted.
    if (element.zOrder() != z)
        element.setDirtyWhole();
    element.setZOrder(z);
}

} // namespace

// Gives a parameter as its concrete type for the widgets that need one. as() yields null when the
// kind does not match, and the require catches that here, before a widget is built on it. The
// reference points into the client, which keeps the parameter.
template <class Kind>
static Kind& paramAs(Client& client, Param index) noexcept {
    Kind* typed = client.param(index).as<Kind>();
    require(typed != nullptr); // the effect's table fixes every kind
    return *typed;
}

// The three displays are created inside the initialiser of displays because DisplayFeed takes
// references to them. That runs before the constructor's body and already writes to
// placedElements, so that member must be declared ahead of displays. The steps in the body may
// then rely on the font and on the displays.
VelmoraGUI::VelmoraGUI(Client& effect)
    : PBRBackgroundGUI(editorSizes(), backgroundAssets()), client(effect), font(assets::font()),
      displays([this] {
          auto& input = addPlaced(Element::inputStrip, mallocNew<Waveform>(context()));
          auto& output = addPlaced(Element::outputStrip, mallocNew<Waveform>(context()));
          auto& gains = addPlaced(Element::gainDisplay, mallocNew<GainDisplay>(context()));
          return DisplayFeed(input, output, gains);
      }()) {
    tuneLights(compositor());
    setUpdateMargin(lightingMargin);
    buildFadersAndKnobs();
    buildSelectors();
    buildSaturationSection();
    buildLogo();
    buildHints();
    buildOverlays();
    buildConsole();
}

// Members are destroyed before the base class is, so children left to the base would outlive font,
// to which each hint holds a pointer. They are therefore destroyed here, after the UI is closed
// and while all members are alive.
VelmoraGUI::~VelmoraGUI() {
    closeUI();
    destroyChildren();
}

// Hands the element to the base class as a child and notes a plain pointer to it under its slot,
// where placed() finds it. The concrete type is returned so that callers can set its fields
// without a cast. The template parameter hides the enum Element in here, hence the spelled-out
// layout::Element for the slot.
template <class Element>
Element& VelmoraGUI::addPlaced(layout::Element slot, Owned<Element> element) {
    // The move leaves the caller's owner empty, so only the reference returned by addChild may be
    // used from here on.
    Element& added = addChild(std::move(element));
    placedElements[static_cast<std::size_t>(slot)] = &added;
    return added;
}

void VelmoraGUI::buildFadersAndKnobs() {
    for (const auto& [slot, index] : {std::pair{Element::outputSlider, param::output},
                                      std::pair{Element::dryMixSlider, param::dryMix}}) {
        auto& slider = addPlaced(slot, mallocNew<UISlider>(context(), client.param(index)));
        style(slider);
    }
    // The cast holds because the loop above has just put a UISlider in this slot, so this line
    // must stay after it. The Output slider keeps the wheel speed of its class.
    static_cast<UISlider&>(placed(Element::dryMixSlider)).mouseWheelSpeed = 30.1f;

    // Covers the knobs that are always enabled. Those of the saturation section are built as
    // UICondKnob in buildSaturationSection instead.
    const auto knob = [this](Element slot, Param param) {
        style(
            addPlaced(slot, mallocNew<UIKnob>(context(), paramAs<FloatParameter>(client, param))));
    };
    knob(Element::amountKnob, param::amount);
    knob(Element::detectorBassKnob, param::detectorBass);

    // The list and the weighting display below are given the same weighting parameter, and the
    // display also takes Detector Bass, so it depends on two controls.
    auto& list = addPlaced(Element::weightingList,
                           mallocNew<UIRadioButtonSet>(
                               context(), paramAs<IntegerParameter>(client, param::weighting)));
    list.dotColor = {240, 240, 240, 0};
    addPlaced(Element::weightingDisplay,
              mallocNew<WeightDisplay>(context(),
                                       paramAs<FloatParameter>(client, param::detectorBass),
                                       paramAs<IntegerParameter>(client, param::weighting)));

    knob(Element::gainKnob, param::gain);
    knob(Element::speedKnob, param::speed);
    knob(Element::relRatioKnob, param::relRatio);
}

void VelmoraGUI::buildSelectors() {
    struct Glow {
        Element slot;
        Param param;
        std::uint8_t hover, selected;
        std::int32_t depthOffset;
    };
    // Oversampling gets about half the glow of the other two (120 against 240 when selected) and a
    // smaller depth offset.
    for (const Glow& g : {Glow{Element::gainMul, param::gainMul, 64, 240, -10000},
                          Glow{Element::gainClip, param::gainClip, 64, 240, -10000},
                          Glow{Element::oversampling, param::oversampling, 35, 120, -8000}}) {
        auto& selector =
            addPlaced(g.slot, mallocNew<UIPushRadio>(context(), client.param(g.param)));
        selector.hoverEmissive = g.hover;
        selector.selectedEmissive = g.selected;
        selector.selectedDepthOffset = g.depthOffset;
    }
}

void VelmoraGUI::buildSaturationSection() {
    // This one parameter is shared by the whole section: the switch edits it, and each of the
    // knobs and selectors takes it as its condition, compared with the integer 1.
    auto& saturationOn = paramAs<BoolParameter>(client, param::saturation);
    constexpr int on = 1;

    for (const auto& [slot, index] :
         {std::pair{Element::driveKnob, param::drive}, std::pair{Element::hpKnob, param::hp},
          std::pair{Element::lpKnob, param::lp},
          std::pair{Element::satSmoothKnob, param::satSmooth},
          std::pair{Element::moodKnob, param::mood}}) {
        auto& knob = addPlaced(slot, mallocNew<UICondKnob>(context(), client.param(index)));
        knob.addCondition(saturationOn, on);
        knob.forceEnableOnClick = true;
        style(knob);
    }

    auto& onOff =
        addPlaced(Element::saturationSwitch, mallocNew<UIOnOffSwitch>(context(), saturationOn));
    onOff.diffuseOn = {255, 255, 255, 100};
    onOff.diffuseOff = {138, 138, 138, 100};

    // The return type is written out because a lambda with a deduced one would return a
    // UIPushRadio by value, and the settings made below would not reach the child.
    const auto selector = [&](Element slot, Param param) -> UIPushRadio& {
        return addPlaced(slot,
                         mallocNew<UIPushRadio>(context(), client.param(param), &saturationOn));
    };
    auto& curve = selector(Element::satCurve, param::satCurve);
    curve.selectedDepthOffset = -10000;
    curve.addCondition(saturationOn, on);
    curve.forceEnableOnClick = true;
    for (const auto& [slot, index] :
         {std::pair{Element::hpPre, param::hpPre}, std::pair{Element::lpPre, param::lpPre}}) {
        // Both selectors are set up alike and differ from the curve selector in using a glow of 90
        // in place of a depth offset.
        auto& pre = selector(slot, index);
        pre.addCondition(saturationOn, on);
        pre.forceEnableOnClick = true;
        pre.selectedEmissive = 90;
    }
}

void VelmoraGUI::buildLogo() {
    ocrin::Image decoded;
    constexpr int rgba8TopDown = 0x21A0C00; // straight alpha, rows downward and contiguous
    // The decoding runs inside the require, so a picture that cannot be read stops here, before a
    // logo is created.
    require(decoded.loadFromMemory(assets::logo(), rgba8TopDown));
    // The decoded image is a local that ends with this function while the logo lives on, so its
    // pixels are handed over to the logo.
    auto& logo =
        addPlaced(Element::logo, mallocNew<UILogo>(context(), takeOverDecodedRGBA(decoded)));
    logo.targetURL = client.pluginInfo().pluginHomepage; // constant text
}

void VelmoraGUI::buildHints() {
    for (const HintSetting& h : hintSettings) {
        auto& hint = addPlaced(h.slot, mallocNew<UIParamHint>(context(), client.param(h.param)));
        // The hint keeps the address of the editor's own font, which ties its lifetime to this
        // object.
        hint.font = &font;
        setZ(hint, hintZ);
        hint.plateDepthShown = h.depthShown;
        // The subtraction is done in int, so the cast back to 16 bits is explicit. A high plate
        // goes from 35500 hidden to 45500 shown.
        hint.plateDepthHidden = static_cast<std::uint16_t>(h.depthShown - hintRise);
    }
}

void VelmoraGUI::buildOverlays() {
    // This element and those that follow are added without addPlaced, as they have no box in
    // layout::placements. The pointers kept here are what reflow uses to place them.
    colorCorrection = &addChild(mallocNew<UIColorCorrection>(context()));
    colorCorrection->setLiftGammaGainContrastRGB(colorGrade);
    setZ(*colorCorrection, colorCorrectionZ);

    resizer = &addChild(mallocNew<UIWindowResizer>(context()));
    setZ(*resizer, resizerZ);
}

void VelmoraGUI::buildConsole() {
    console = &addChild(
        mallocNew<halvex::UIHalvexConsole>(context(), client, consoleDesign, consoleDesign));
    setZ(*console, consoleZ);
    console->paletteIndex = consolePalette;
    // The asset functions count screens from 1 and the arrays from 0, so screen 1 goes to entry 0.
    for (int n = 1; n <= halvex::ConsoleScreens::count; ++n) {
        console->screens.boot[std::size_t(n - 1)] = assets::consoleBootScreen(n);
        console->screens.menu[std::size_t(n - 1)] = assets::consoleMenuScreen(n);
    }

    consoleToggle = &addChild(mallocNew<halvex::UIHalvexConsoleHint>(context()));
    // One above the console, which covers the whole editor when open, so that the toggle stays on
    // top of it and can close it again.
    setZ(*consoleToggle, consoleToggleZ);
    consoleToggle->iconColor = {159, 158, 158, 255};
    consoleToggle->frameColor = {39, 42, 46, 255};
    consoleToggle->fillColor = {39, 42, 46, 255};
    consoleToggle->hoverColor = {254, 252, 252, 255};
    // The toggle works on the console through this pointer, so the console has to be created
    // first.
    consoleToggle->consoleElement = console;
}

// Recomputes every position from the design boxes and the present width, never from earlier
// positions, so rounding does not build up over repeated resizing. At a width of 1252 the scale is
// 2 and the gain display's box {174, 69, 452, 246} becomes {348, 138, 904, 492}.
void VelmoraGUI::reflow() {
    const box2i own = position();
    const int width = own.width();
    const int height = own.height();
    const float scale = layout::scaleOf(width);

    colorCorrection->setPosition({0, 0, width, height});

    for (const layout::Placement& p : layout::placements) {
        UIElement& element = placed(p.element);
        // Null for an element that has no buttons. The six slots with a group were all built as
        // UIPushRadio, which the cast below depends on.
        if (const layout::ButtonGroup* group = layout::buttonGroupOf(p.element)) {
            // Sized for Oversampling, whose nine values make it the longest group, so no
            // allocation is needed. A longer group added to the layout would fail the require.
            std::array<box2i, std::size(layout::oversamplingButtons)> buttons{};
            require(group->buttons.size() <= buttons.size());
            for (std::size_t i = 0; i < group->buttons.size(); ++i)
                buttons[i] = layout::scaleBox(group->buttons[i], scale);
            auto& selector = static_cast<UIPushRadio&>(element);
            // Only the group's own entries are passed on, not the unused tail of the array. An
            // empty box scales to an empty box, so a value without a button stays without one.
            selector.setButtonsPositions(std::span(buttons).first(group->buttons.size()));
            selector.setVisualOrder(group->visualOrder);
        }
        // A range test is enough because the hints stand together in the enum. A hint added
        // outside firstHint to lastHint would keep its default text size.
        if (p.element >= layout::firstHint && p.element <= layout::lastHint)
            static_cast<UIParamHint&>(element).textSize = layout::hintTextSize * scale;
        element.setPosition(layout::scaleBox(p.box, scale));
        if (p.element == Element::weightingList)
            static_cast<UIRadioButtonSet&>(element).discRadius =
                layout::weightingDiscRadius * scale;
    }

    // Not scaled: in an editor of 626 x 487 the grip is {598, 459, 626, 487}, and at double size
    // it still measures 28 pixels a side.
    const int grip = layout::resizeGripSide;
    resizer->setPosition({width - grip, height - grip, width, height});

    console->uiScale = scale;
    if (!std::isnan(scale)) {
        console->setPosition({0, 0, width, height});
        // The console keeps the full editor area even when closed, so its visibility has to be set
        // from its open state.
        console->setVisible(console->isOpen());
    }
    // At scale 2 the toggle's box is {6, 6, 46, 46}.
    consoleToggle->setPosition(layout::scaleBox(layout::consoleToggle, scale));
}

} // namespace velmora
