#pragma once

#include "graphics/box.h"

#include <cstddef>
#include <span>
#include <string_view>

// Where everything of the editor sits, on its design grid of 626 x 487 pixels. The editor's
// `reflow` places its elements from these boxes, and the artwork program draws the plates,
// windows, button faces and captions of the background maps from the same boxes, so the two
// cannot drift apart. Boxes are half-open (x2 and y2 lie outside) in editor pixels at scale 1.

namespace velmora::layout {

using varno::box2i;

inline constexpr int designWidth = 626;
inline constexpr int designHeight = 487;

/// The scale of an editor `width` pixels wide: the height does not enter it.
constexpr float scaleOf(int width) noexcept {
    return static_cast<float>(width) / static_cast<float>(designWidth);
}

/// The integer nearest to `c` x `scale`, the product taken in single precision and halves going
/// away from zero. The fraction is split off exactly, so no second rounding creeps in.
constexpr int scaleCoordinate(int c, float scale) noexcept {
    const float product = static_cast<float>(c) * scale;
    const int whole = static_cast<int>(product);
    const float fraction = product - static_cast<float>(whole);
    if (fraction >= 0.5f)
        return whole + 1;
    if (fraction <= -0.5f)
        return whole - 1;
    return whole;
}

/// Each corner is scaled on its own, so a size may differ by one pixel from place to place.
constexpr box2i scaleBox(box2i box, float scale) noexcept {
    return {scaleCoordinate(box.x1, scale), scaleCoordinate(box.y1, scale),
            scaleCoordinate(box.x2, scale), scaleCoordinate(box.y2, scale)};
}

static_assert(scaleCoordinate(1, 2.5f) == 3 && scaleCoordinate(-1, 2.5f) == -3,
              "halves go away from zero");
static_assert(scaleBox({11, 75, 150, 141}, scaleOf(704)) == box2i{12, 84, 169, 159},
              "each corner is scaled on its own");

/// Every element that `reflow` places from a design box, in the order it places them.
enum class Element : int {
    inputStrip,
    outputStrip,
    gainDisplay,
    outputSlider,
    dryMixSlider,
    amountKnob,
    detectorBassKnob,
    weightingList,
    logo,
    oversampling,
    weightingDisplay,
    gainKnob,
    speedKnob,
    relRatioKnob,
    hpPre,
    lpPre,
    driveKnob,
    hpKnob,
    lpKnob,
    satSmoothKnob,
    moodKnob,
    saturationSwitch,
    satCurve,
    gainMul,
    gainClip,
    detectorBassHint,
    speedHint,
    relRatioHint,
    lpHint,
    hpHint,
    moodHint,
    satSmoothHint,
    outputHint,
    dryMixHint,
    gainHint,
    driveHint,
    amountHint,
};

struct Placement {
    Element element;
    std::string_view name;
    box2i box; // x1, y1, x2, y2
};

// clang-format off
inline constexpr Placement placements[] = {
    {Element::inputStrip,       "input waveform strip",  {11, 75, 150, 141}},
    {Element::outputStrip,      "output waveform strip", {475, 75, 614, 141}},
    {Element::gainDisplay,      "gain display",          {174, 69, 452, 246}},
    {Element::outputSlider,     "Output slider",         {578, 172, 625, 240}},
    {Element::dryMixSlider,     "Dry Mix slider",        {462, 172, 509, 240}},
    {Element::amountKnob,       "Amount knob",           {513, 178, 573, 238}},
    {Element::detectorBassKnob, "Detector Bass knob",    {29, 396, 89, 456}},
    {Element::weightingList,    "Weighting list",        {17, 181, 135, 284}},
    {Element::logo,             "logo",                  {16, 3, 80, 59}},
    {Element::oversampling,     "Oversampling selector", {522, 468, 587, 483}},
    {Element::weightingDisplay, "weighting display",     {16, 306, 102, 362}},
    {Element::gainKnob,         "Gain knob",             {173, 303, 261, 391}},
    {Element::speedKnob,        "Speed knob",            {157, 406, 197, 446}},
    {Element::relRatioKnob,     "Rel. Ratio knob",       {238, 406, 278, 446}},
    {Element::hpPre,            "HP pre selector",       {331, 456, 380, 473}},
    {Element::lpPre,            "LP pre selector",       {436, 456, 485, 473}},
    {Element::driveKnob,        "Drive knob",            {365, 303, 453, 391}},
    {Element::hpKnob,           "HP knob",               {337, 400, 377, 440}},
    {Element::lpKnob,           "LP knob",               {441, 400, 481, 440}},
    {Element::satSmoothKnob,    "Sat. Smooth knob",      {450, 280, 485, 315}},
    {Element::moodKnob,         "Mood knob",             {392, 419, 427, 454}},
    {Element::saturationSwitch, "Saturation switch",     {336, 281, 355, 308}},
    {Element::satCurve,         "Sat. Curve selector",   {495, 283, 614, 462}},
    {Element::gainMul,          "Gain Mul. selector",    {268, 286, 289, 334}},
    {Element::gainClip,         "Gain Clip selector",    {148, 283, 190, 299}},
    {Element::detectorBassHint, "hint of Detector Bass", {38, 455, 80, 477}},
    {Element::speedHint,        "hint of Speed",         {158, 385, 196, 403}},
    {Element::relRatioHint,     "hint of Rel. Ratio",    {239, 385, 277, 403}},
    {Element::lpHint,           "hint of LP",            {440, 380, 482, 398}},
    {Element::hpHint,           "hint of HP",            {338, 380, 376, 398}},
    {Element::moodHint,         "hint of Mood",          {390, 454, 428, 476}},
    {Element::satSmoothHint,    "hint of Sat. Smooth",   {449, 316, 487, 338}},
    {Element::outputHint,       "hint of Output",        {582, 156, 620, 174}},
    {Element::dryMixHint,       "hint of Dry Mix",       {466, 156, 504, 174}},
    {Element::gainHint,         "hint of Gain",          {198, 280, 236, 302}},
    {Element::driveHint,        "hint of Drive",         {390, 281, 428, 299}},
    {Element::amountHint,       "hint of Amount",        {523, 235, 565, 253}},
};
// clang-format on

inline constexpr std::size_t elementCount = std::size(placements);

constexpr const Placement& placementOf(Element element) noexcept {
    return placements[static_cast<std::size_t>(element)];
}

constexpr box2i boxOf(Element element) noexcept {
    return placementOf(element).box;
}

constexpr bool placementsFollowTheEnum() noexcept {
    for (std::size_t i = 0; i < elementCount; ++i)
        if (static_cast<std::size_t>(placements[i].element) != i)
            return false;
    return true;
}
static_assert(placementsFollowTheEnum(), "`placements` is indexed by `Element`");

/// The first and last hint, so that the twelve can be walked in order.
inline constexpr Element firstHint = Element::detectorBassHint;
inline constexpr Element lastHint = Element::amountHint;

/// The parameter hints' text size at scale 1, multiplied by the scale and not rounded.
inline constexpr float hintTextSize = 9.5f;
/// The Weighting list's disc radius at scale 1, multiplied by the scale and not rounded.
inline constexpr float weightingDiscRadius = 5.0f;

/// The console toggle, scaled like the element boxes but placed after the console.
inline constexpr box2i consoleToggle{3, 3, 23, 23};
/// The resize grip is this many window pixels square in the bottom-right corner at every scale.
inline constexpr int resizeGripSide = 28;

/// The buttons of a push-radio group, in the group's own coordinates at scale 1: button i stands
/// for value index i (for a bool, 0 is off and 1 is on). An empty box is a value with no button.
/// `visualOrder` lists value indices as the buttons are seen, which the wheel walks.
struct ButtonGroup {
    Element element;
    std::span<const box2i> buttons;
    std::span<const int> visualOrder;
};

// clang-format off
/// x1, x2, x4, x8 in a row; the values above x8 have no button.
inline constexpr box2i oversamplingButtons[] = {
    {0, 0, 16, 15}, {17, 0, 32, 15}, {33, 0, 48, 15}, {49, 0, 65, 15},
    {}, {}, {}, {}, {},
};
inline constexpr int oversamplingOrder[] = {0, 1, 2, 3};

/// "on" (pre) at the left, "off" (post) at the right.
inline constexpr box2i preSelectorButtons[] = {{25, 0, 49, 17}, {0, 0, 24, 17}};
inline constexpr int preSelectorOrder[] = {0, 1};

/// A 2 x 3 grid read row by row as values 4, 5 / 1, 3 / 2, 0.
inline constexpr box2i satCurveButtons[] = {
    {60, 119, 119, 179}, {0, 59, 59, 118}, {0, 119, 59, 179},
    {60, 59, 119, 118},  {0, 0, 59, 58},   {60, 0, 119, 58},
};
inline constexpr int satCurveOrder[] = {4, 5, 1, 3, 2, 0};

/// x1 at the bottom, x3 at the top.
inline constexpr box2i gainMulButtons[] = {{0, 32, 21, 48}, {0, 16, 21, 32}, {0, 0, 21, 16}};
inline constexpr int gainMulOrder[] = {2, 1, 0};

inline constexpr box2i gainClipButtons[] = {{0, 0, 21, 16}, {21, 0, 42, 16}};
inline constexpr int gainClipOrder[] = {0, 1};
// clang-format on

inline constexpr ButtonGroup buttonGroups[] = {
    {Element::oversampling, oversamplingButtons, oversamplingOrder},
    {Element::hpPre, preSelectorButtons, preSelectorOrder},
    {Element::lpPre, preSelectorButtons, preSelectorOrder},
    {Element::satCurve, satCurveButtons, satCurveOrder},
    {Element::gainMul, gainMulButtons, gainMulOrder},
    {Element::gainClip, gainClipButtons, gainClipOrder},
};

constexpr const ButtonGroup* buttonGroupOf(Element element) noexcept {
    for (const ButtonGroup& group : buttonGroups)
        if (group.element == element)
            return &group;
    return nullptr;
}

/// A button's box in editor coordinates at scale 1.
constexpr box2i buttonInEditor(const ButtonGroup& group, std::size_t index) noexcept {
    const box2i owner = boxOf(group.element);
    const box2i b = group.buttons[index];
    return {owner.x1 + b.x1, owner.y1 + b.y1, owner.x1 + b.x2, owner.y1 + b.y2};
}

} // namespace velmora::layout
