/*
 * Drives the whole editor without a real window and checks its layout, its child order, the
 * parameter changes that gestures cause and the pixels it draws. The fixture sets up the effect,
 * obtains the editor from it and keeps a host that logs each gesture. Tests that need positions or
 * pixels call `openAt` first, since the resize places the elements and returns the image. Clicks
 * and moves then go in through the editor and come out as parameter values and host log entries.
 * Before pixels are read again, `frame` has to run, after any animation steps the test wants to
 * see.
 */
#include "editor/velmora_gui.h"

#include "client/discrete_parameter.h"
#include "console/halvex_console.h"
#include "console/halvex_console_hint.h"
#include "effect/velmora_client.h"
#include "gui/fake_window.h"
#include "support/picture.h"
#include "support/recording_host.h"
#include "widgets/param_hint.h"
#include "widgets/radio_button_set.h"

#include <gmock/gmock.h>

#include <cmath>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

namespace test {
namespace {

using velmora::layout::Element;
using Log = std::vector<std::string>;

/// The effect with its editor, drawn without a window at the size a test asks for, and a pointer
/// that drives it through the element tree as the window would.
class Editor : public testing::Test {
protected:
    // The host is connected and the audio format set before the editor is requested. The 512 given
    // here is the block length that `playHalfASecond` later sends.
    Editor() {
        resetFakeWindows();
        client.setHostCommand(host);
        client.resetFromHost(44100, 512, 2, 2);
        gui = static_cast<velmora::VelmoraGUI*>(client.obtainGraphics());
    }

    // The returned image is also kept in `window`, so a test can draw again with `frame` and read
    // the new pixels through the same reference.
    varno::ImageRef<varno::RGBA> openAt(int width, int height) {
        window = gui->windowListener().onResized(width, height);
        frame();
        return window;
    }
    // The dirty areas are worked out first because drawing relies on them to know what to repaint.
    void frame() {
        gui->windowListener().recomputeDirtyAreas();
        gui->windowListener().onDraw(varno::WindowPixelFormat::BGRA8);
    }

    // Hands over the entries so far and leaves the log empty, so calling it and dropping the
    // result discards everything logged before a gesture.
    Log hostLog() { return std::exchange(host.log, {}); }

    // In window pixels at the current size, so it has to be asked again after another `openAt`.
    // Halves are dropped: a box from 11 to 150 gives 80.
    varno::vec2i centreOf(Element e) const {
        const varno::box2i b = gui->placed(e).position();
        return {(b.x1 + b.x2) / 2, (b.y1 + b.y2) / 2};
    }
    void press(varno::vec2i at, bool isDoubleClick = false) {
        // The position is remembered so that the first `moveTo` can report its distance from the
        // press.
        pointer = at;
        gui->mouseClick(at.x, at.y, varno::MouseButton::left, isDoubleClick,
                        {.leftButtonDown = true});
    }
    void moveTo(varno::vec2i to) {
        // The distance is taken from the previous position, so `pointer` may change only after
        // this call. Moves to 8 and then 16 pixels above the press report -8 twice, not -8 and
        // -16.
        gui->mouseMove(to.x, to.y, to.x - pointer.x, to.y - pointer.y, {.leftButtonDown = true},
                       false);
        pointer = to;
    }
    void release() {
        // The release happens wherever the last press or move left the pointer.
        gui->windowListener().onMouseRelease(pointer.x, pointer.y, varno::MouseButton::left, {});
    }

    /// Half a second of a drum-like loop: a decaying tone four times a second.
    void playHalfASecond() {
        std::vector<float> left(512);
        std::vector<float> right(512);
        // 43 blocks of 512 are 22016 samples, slightly less than the 22050 of half a second.
        for (int block = 0; block < 43; ++block) {
            for (std::size_t i = 0; i < left.size(); ++i, ++t) {
                // A hit falls every 11025 samples, a quarter of a second at 44100 Hz. The
                // remainder restarts both the decay and the phase of the tone, so each hit begins
                // at zero level.
                const double sinceHit = static_cast<double>(t % 11025) / 44100;
                const double tone = std::sin(2 * std::numbers::pi * 110 * sinceHit);
                left[i] = right[i] = static_cast<float>(0.7 * std::exp(-sinceHit * 14) * tone);
            }
            const float* in[] = {left.data(), right.data()};
            // Input and output share their buffers, so the effect works in place. The loop refills
            // both before the next block, and no output is fed back in.
            float* out[] = {left.data(), right.data()};
            client.processAudioFromHost(in, out, 512, {});
            // Three blocks last 1536 / 44100 = 0.0348 s, so a step of 0.035 s keeps the animation
            // in pace with the audio.
            if (block % 3 == 0)
                gui->animate(0.035, 0);
        }
    }

    velmora::VelmoraClient client;
    RecordingHost host;
    velmora::VelmoraGUI* gui = nullptr;
    varno::ImageRef<varno::RGBA> window;
    varno::vec2i pointer;
    // Counts samples across calls, so a second `playHalfASecond` carries on with the loop instead
    // of repeating the same audio.
    long t = 0;
};

TEST_F(Editor, PlacesEveryBoxOfTheDesignScaledCornerByCorner) {
    struct Case {
        int width, height;
        Element element;
        varno::box2i expected;
    };
    // The cases cover the design size, exactly twice that size, and a scale of about 1.125 where
    // rounding matters. There the strip's left edge 11 becomes 12.4 and its right edge 150 becomes
    // 168.7, giving 12 and 169. That is 157 wide, whereas scaling the width 139 by itself would
    // give 156.
    const Case cases[] = {
        {626, 487, Element::inputStrip, {11, 75, 150, 141}},
        {626, 487, Element::satCurve, {495, 283, 614, 462}},
        {626, 487, Element::amountHint, {523, 235, 565, 253}},
        {1252, 974, Element::gainDisplay, {348, 138, 904, 492}},
        {1252, 974, Element::oversampling, {1044, 936, 1174, 966}},
        {704, 548, Element::inputStrip, {12, 84, 169, 159}}, // each corner rounded alone
    };
    for (const Case& c : cases) {
        openAt(c.width, c.height);
        EXPECT_EQ(gui->placed(c.element).position(), c.expected) << c.width;
    }
    // Every box of the table, at the design size.
    openAt(626, 487);
    // At scale 1 the result must equal the table exactly, so this catches an element that is in
    // the table but was placed by other numbers.
    for (const auto& p : velmora::layout::placements)
        EXPECT_EQ(gui->placed(p.element).position(), p.box) << p.name;
}

TEST_F(Editor, TheGripStaysTwentyEightPixelsInTheCornerAndTheCorrectionCoversAll) {
    // The last size is three quarters of the design, 469.5 by 365.25 rounded. A grip that scaled
    // would be 21 pixels there, but the test still expects 28.
    for (const auto& [w, h] : {std::pair{626, 487}, std::pair{1252, 974}, std::pair{470, 365}}) {
        openAt(w, h);
        bool grip = false;
        bool correction = false;
        // Both elements are recognised by their box alone, so it is enough that one child has each
        // position.
        for (const auto& child : gui->children()) {
            grip |= child->position() == varno::box2i{w - 28, h - 28, w, h};
            correction |= child->position() == varno::box2i{0, 0, w, h};
        }
        EXPECT_TRUE(grip) << w;
        EXPECT_TRUE(correction) << w;
    }
}

// Among elements of equal z-order the later child takes the pointer first, so the order of the
// children decides which of two overlapping controls a click reaches.
TEST_F(Editor, AddsItsFortyOneElementsInHitTestOrder) {
    // clang-format off
    const Element zeroZ[] = {
        Element::inputStrip, Element::outputStrip, Element::gainDisplay, Element::outputSlider,
        Element::dryMixSlider, Element::amountKnob, Element::detectorBassKnob,
        Element::weightingList, Element::weightingDisplay, Element::gainKnob, Element::speedKnob,
        Element::relRatioKnob, Element::gainMul, Element::gainClip, Element::oversampling,
        Element::driveKnob, Element::hpKnob, Element::lpKnob, Element::satSmoothKnob,
        Element::moodKnob, Element::saturationSwitch, Element::satCurve, Element::hpPre,
        Element::lpPre, Element::logo,
    };
    const Element hints[] = {
        Element::detectorBassHint, Element::speedHint, Element::relRatioHint, Element::lpHint,
        Element::hpHint, Element::moodHint, Element::satSmoothHint, Element::outputHint,
        Element::dryMixHint, Element::gainHint, Element::driveHint, Element::amountHint,
    };
    // clang-format on
    const auto children = gui->children();
    // 25 controls, 12 hints and 4 more elements make 41. The check is fatal because the code below
    // indexes up to child 40.
    ASSERT_EQ(children.size(), 41u);
    for (std::size_t i = 0; i < std::size(zeroZ); ++i) {
        EXPECT_EQ(children[i].get(), &gui->placed(zeroZ[i])) << i;
        EXPECT_EQ(children[i]->zOrder(), 0) << i;
    }
    for (std::size_t i = 0; i < std::size(hints); ++i) {
        // The hints follow the 25 controls directly, as children 25 to 36.
        const std::size_t child = std::size(zeroZ) + i;
        EXPECT_EQ(children[child].get(), &gui->placed(hints[i])) << child;
        EXPECT_EQ(children[child]->zOrder(), 3) << child;
    }
    EXPECT_EQ(children[37]->zOrder(), 9); // the colour correction, which takes no pointer
    EXPECT_EQ(children[38]->zOrder(), 6); // the grip
    EXPECT_EQ(children[39].get(), &gui->textConsole());
    EXPECT_EQ(children[39]->zOrder(), 7);
    EXPECT_EQ(children[40].get(), &gui->textConsoleToggle());
    EXPECT_EQ(children[40]->zOrder(), 8);
}

TEST_F(Editor, ScalesTheHintTextAndTheWeightingDiscsWithoutRounding) {
    openAt(704, 548);
    // About 1.1246, which makes the text 10.68 and the disc radius 5.62. Boxes snap to whole
    // pixels, but these two sizes must keep their fraction.
    const float s = 704.0f / 626.0f;
    EXPECT_FLOAT_EQ(static_cast<varno::UIParamHint&>(gui->placed(Element::gainHint)).textSize,
                    9.5f * s);
    EXPECT_FLOAT_EQ(
        static_cast<varno::UIRadioButtonSet&>(gui->placed(Element::weightingList)).discRadius,
        5 * s);
}

TEST_F(Editor, EachControlEditsItsOwnParameterInOneGesture) {
    // Which parameter a drag on each control moves, by the effect's parameter names.
    const struct {
        Element element;
        const char* name;
    } controls[] = {
        {Element::outputSlider, "Output"},
        {Element::dryMixSlider, "Dry Mix"},
        {Element::amountKnob, "Amount"},
        {Element::detectorBassKnob, "Detector Bass"},
        {Element::gainKnob, "Gain"},
        {Element::speedKnob, "Speed"},
        {Element::relRatioKnob, "Rel. Ratio"},
        {Element::driveKnob, "Drive"},
        {Element::hpKnob, "HP"},
        {Element::lpKnob, "LP"},
        {Element::satSmoothKnob, "Sat. Smooth"},
        {Element::moodKnob, "Mood"},
    };
    openAt(626, 487);
    client.param(7).setFromHost(1); // Saturation on: its knobs take drags as they are
    for (const auto& c : controls) {
        // Looking the parameter up by name ties the control to what the user sees. The -1 stays if
        // no name matches and stops the test before it is used as an index.
        int index = -1;
        for (int i = 0; i < client.numParams(); ++i)
            if (client.param(i).name() == c.name)
                index = i;
        ASSERT_GE(index, 0) << c.name;
        // The middle of the range leaves room for the upward drag to raise the value.
        client.param(index).setFromHost(0.5);
        const double before = client.param(index).getNormalized();
        // Drops whatever was logged so far, so that the first entry read below belongs to this
        // drag.
        hostLog();
        const varno::vec2i at = centreOf(c.element);
        press(at);
        // Rows count downward, so subtracting from y drags up.
        moveTo({at.x, at.y - 8});
        moveTo({at.x, at.y - 16});
        release();
        EXPECT_GT(client.param(index).getNormalized(), before) << c.name;
        const Log log = hostLog();
        // A begin, at least one set and an end. With fewer entries the checks of the first and
        // last would prove little.
        ASSERT_GE(log.size(), 3u) << c.name;
        const std::string i = std::to_string(index);
        EXPECT_EQ(log.front(), "begin " + i) << c.name;
        EXPECT_EQ(log.back(), "end " + i) << c.name;
        // Runs over the entries between the first and the last. The space after the index matters:
        // without it, "set 1" would also accept parameter 10.
        for (std::size_t k = 1; k + 1 < log.size(); ++k)
            EXPECT_THAT(log[k], testing::StartsWith("set " + i + " ")) << c.name;
    }
}

TEST_F(Editor, SelectorsPickTheValueOfTheButtonThatWasClicked) {
    openAt(626, 487);
    // Saturation is on beforehand, so a click on the curve or a PRE button has only the selector
    // itself left to change.
    client.param(7).setFromHost(1);
    const struct {
        Element group;
        int param;
        varno::box2i button; // in the group, at scale 1
        int value;
    } cases[] = {
        {Element::gainMul, 1, {0, 0, 21, 16}, 2},        // x3 at the top
        {Element::gainClip, 4, {21, 0, 42, 16}, 1},      // 20 dB
        {Element::oversampling, 18, {33, 0, 48, 15}, 2}, // x4
        {Element::satCurve, 9, {0, 0, 59, 58}, 4},       // the top-left curve
        {Element::hpPre, 12, {0, 0, 24, 17}, 1},         // PRE at the left
        {Element::lpPre, 15, {0, 0, 24, 17}, 1},
    };
    for (const auto& c : cases) {
        client.param(c.param).setFromHost(0); // a click on the selected one of two picks the other
        const varno::box2i g = gui->placed(c.group).position();
        // Clicks the middle of the button, moved from the group's coordinates to the window's. For
        // {21, 0, 42, 16} that is 31 right of and 8 below the group's corner.
        press({g.x1 + (c.button.x1 + c.button.x2) / 2, g.y1 + (c.button.y1 + c.button.y2) / 2});
        release();
        // The table mixes choices and switches. The cast gives null for a switch, which is then
        // read as a `BoolParameter`, with true compared as 1.
        auto* discrete = client.param(c.param).as<varno::IntegerParameter>();
        const int value = discrete ? discrete->value()
                                   : client.param(c.param).as<varno::BoolParameter>()->value();
        EXPECT_EQ(value, c.value) << static_cast<int>(c.group);
    }
}

TEST_F(Editor, TouchingTheSaturationSectionSwitchesSaturationOn) {
    openAt(626, 487);
    auto& saturation = *client.param(7).as<varno::BoolParameter>();
    // 30 pixels in from the corner lies inside the top-left curve button. The group's own centre
    // is 59 pixels across, which is just where that button ends.
    const varno::vec2i curveButton = {gui->placed(Element::satCurve).position().x1 + 30,
                                      gui->placed(Element::satCurve).position().y1 + 30};
    for (const varno::vec2i at : {centreOf(Element::driveKnob), centreOf(Element::moodKnob),
                                  centreOf(Element::hpKnob), curveButton}) {
        // Switched off before every click, so each control has to turn it on by itself, without
        // any drag.
        saturation.setFromHost(0);
        press(at);
        release();
        EXPECT_TRUE(saturation.value()) << at.x << ", " << at.y;
    }
}

TEST_F(Editor, HintPlatesRiseToTheDepthOfTheirPanel) {
    const struct {
        Element hint;
        std::uint16_t shown;
    } cases[] = {
        {Element::detectorBassHint, 16500}, {Element::lpHint, 16500},
        {Element::driveHint, 16500},        {Element::speedHint, 45500},
        {Element::gainHint, 45500},         {Element::amountHint, 45500},
    };
    for (const auto& c : cases) {
        const auto& hint = static_cast<varno::UIParamHint&>(gui->placed(c.hint));
        EXPECT_EQ(hint.plateDepthShown, c.shown);
        // A hidden plate lies 10000 below its shown depth: 6500 for the first three hints and
        // 35500 for the others.
        EXPECT_EQ(hint.plateDepthHidden, c.shown - 10000);
        EXPECT_EQ(hint.zOrder(), 3);
    }
}

TEST_F(Editor, AHintShowsTheValueWhileItsKnobIsTurned) {
    openAt(1252, 974);
    const varno::vec2i at = centreOf(Element::gainKnob);
    press(at);
    moveTo({at.x, at.y - 30});
    // Ten steps make 0.3 s, time for the plate to appear. The button stays down until the picture
    // is drawn, because the hint belongs to the drag.
    for (int i = 0; i < 10; ++i)
        gui->animate(0.03, 0);
    frame();
    EXPECT_FALSE(saveWindowPicture(window, "editor_hint").empty());
    release();

    // The plate is light, and its text dark: both are there inside the hint's box.
    const varno::box2i b = gui->placed(Element::gainHint).position();
    int light = 0;
    int dark = 0;
    for (int y = b.y1; y < b.y2; ++y)
        for (int x = b.x1; x < b.x2; ++x) {
            const varno::RGBA p = window.at(x, y);
            // Each comparison adds 0 or 1. Green stands in for brightness, and values from 90 to
            // 200 count as neither, which leaves out the soft edges of the letters.
            light += p.g > 200;
            dark += p.g < 90;
        }
    // The plate must fill over a quarter of the box, while the thin strokes of the text need only
    // a few pixels.
    EXPECT_GT(light, b.width() * b.height() / 4);
    EXPECT_GT(dark, 20);
}

TEST_F(Editor, DrawsTheLitPanelWithItsDisplaysMovingToTheAudio) {
    for (const float scale : {0.75f, 1.0f, 2.0f}) {
        const int w = static_cast<int>(std::lround(626 * scale));
        const int h = static_cast<int>(std::lround(487 * scale));
        openAt(w, h);
        playHalfASecond();
        frame();
        // A copy is needed, because the next `frame` draws into the same window image and would
        // overwrite the earlier moment.
        const std::vector<varno::RGBA> quiet = pixelsOf(window);
        playHalfASecond();
        frame();
        char name[32];
        std::snprintf(name, sizeof name, "editor_%.2f", static_cast<double>(scale));
        EXPECT_FALSE(saveWindowPicture(window, name).empty());

        // Between two moments of the loop, the displays changed and the plate did not.
        const auto changed = [&](Element e) {
            const varno::box2i b = gui->placed(e).position();
            for (int y = b.y1; y < b.y2; ++y)
                for (int x = b.x1; x < b.x2; ++x) {
                    // The copy holds its rows without gaps, so the pixel at (x, y) is number y * w
                    // + x.
                    const varno::RGBA a = quiet[std::size_t(y * w + x)];
                    const varno::RGBA n = window.at(x, y);
                    if (a.r != n.r || a.g != n.g || a.b != n.b)
                        return true;
                }
            return false;
        };
        EXPECT_TRUE(changed(Element::inputStrip)) << scale;
        EXPECT_TRUE(changed(Element::outputStrip)) << scale;
        EXPECT_TRUE(changed(Element::gainDisplay)) << scale;
        // Nobody touches this knob, so a changed pixel in its box would mean that the audio
        // disturbs the still parts of the panel.
        EXPECT_FALSE(changed(Element::gainKnob)) << scale;
    }
}

} // namespace
} // namespace test
