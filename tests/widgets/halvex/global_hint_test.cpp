/*
 * Checks the text line that names the parameter being edited or hovered, and the error messages
 * that take its place for a while. Input goes through a real slider or pad, and the hint is read
 * after animate has moved time forward. Times are bracketed from both sides, once just before the
 * text should change and once just after, rather than tested at the exact moment.
 */
#include "widgets/halvex/global_hint.h"

#include "../widget_bench.h"
#include "client/discrete_parameter.h"
#include "client/float_parameter.h"
#include "raw_map.h"
#include "widgets/halvex/raw_slider.h"
#include "widgets/halvex/xy_pad.h"

#include <gmock/gmock.h>

#include <string>

namespace halvex {
namespace {

using varno::RGBA;

/// "Gain" from -12 to 12 dB, at 0, and "Mix" from 0 to 100 %, at 100.
class MixClient final : public test::ParameterClient {
public:
    MixClient() : ParameterClient(parameters) {}

    varno::FloatParameter& gain() { return *param(0).as<varno::FloatParameter>(); }
    varno::FloatParameter& mix() { return *param(1).as<varno::FloatParameter>(); }

private:
    // Static because the constructor calls it to build the base class, before this object's own
    // part exists. The first argument of each parameter equals its place in the list, which gain()
    // and mix() rely on.
    static varno::Vec<varno::Owned<varno::Parameter>> parameters() {
        using namespace varno;
        Vec<Owned<Parameter>> list;
        list.pushBack(mallocNew<LinearFloatParameter>(0, "Gain", "dB", -12.0f, 12.0f, 0.0f));
        list.pushBack(mallocNew<LinearFloatParameter>(1, "Mix", "%", 0.0f, 100.0f, 100.0f));
        return list;
    }
};

class GlobalHint : public test::WidgetBench {
protected:
    void SetUp() override {
        if (!font)
            GTEST_SKIP() << "no " << test::latoPath;
        hint = &place<UIGlobalHint>(varno::box2i{0, 70, 200, 100}, std::as_const(mix), *font);
    }
    // The font and the client are members of this class, which are destroyed before those of the
    // base class, so the GUI that uses them has to be dropped here.
    void TearDown() override { gui.reset(); } // before the font and the client

    // Time passes in steps of 0.1 s, and adding a half before the cut guards against a product
    // just under a whole number: 3.7 gives 37 steps.
    void animateFor(double seconds) {
        // NOLINTNEXTLINE(bugprone-incorrect-roundings): not negative
        for (int i = 0; i < int(seconds * 10 + 0.5); ++i)
            animate(0.1);
    }

    MixClient mix;
    varno::Owned<varno::Font> font = test::latoFont();
    UIGlobalHint* hint = nullptr;
};

TEST_F(GlobalHint, ADragShowsNameValueAndUnitUntilTheHoldTimeAfterTheLastChange) {
    place<UIRawSlider>({0, 0, 20, 70}, mix.gain()); // the handle of 0 dB at row 35
    press(10, 35);
    // 7 of the slider's 70 rows are a tenth of the 24 dB range, so 0 dB becomes 2.40.
    moveTo(10, 28); // a tenth of the range up
    animate(0.1);
    EXPECT_EQ(hint->shownText(), "Gain = 2.40dB");
    test::RawMap map;
    map.draw(*hint);
    EXPECT_GT(map.count(hint->position(), [](RGBA p) { return p.a > 0; }), 50) << "drawn";
    release();
    animateFor(3.7);
    EXPECT_EQ(hint->shownText(), "Gain = 2.40dB");
    animateFor(0.4);
    EXPECT_EQ(hint->shownText(), "");

    mix.gain().setFromHost(1);
    animate(0.1);
    EXPECT_EQ(hint->shownText(), "") << "automation does not show";
}

TEST_F(GlobalHint, TwoParametersEditedTogetherShowSideBySide) {
    hint->spaceBeforeUnit = true;
    place<UIXYController>({0, 0, 100, 70}, mix.gain(), mix.mix());
    press(95, 4); // the top right corner
    animate(0.1);
    EXPECT_EQ(hint->shownText(), "Gain = 12.00 dB   Mix = 100.00 %");
    release();
}

TEST_F(GlobalHint, HoveringShowsOnlyWhenAsked) {
    place<UIRawSlider>({0, 0, 20, 70}, mix.gain());
    moveTo(10, 10);
    animate(0.1);
    EXPECT_EQ(hint->shownText(), "");
    // The pointer leaves the slider and then the window, so that the next move enters the slider
    // anew with hovering switched on.
    moveTo(150, 10);
    hint->showOnHover = true;
    gui->windowListener().onMouseExitedWindow();
    moveTo(10, 10);
    animate(0.1);
    EXPECT_EQ(hint->shownText(), "Gain = 0.00dB");
}

TEST_F(GlobalHint, AnErrorMessageReplacesTheHintForItsDuration) {
    // Gives the hint a parameter to show, so that the end of the message can be told from an empty
    // line.
    hint->setLastParameterHovered(1);
    hint->displayErrorMessage("No preset here", 1500);
    animateFor(1.4);
    EXPECT_EQ(hint->shownText(), "No preset here");
    test::RawMap map;
    map.draw(*hint);
    // (200, 100, 100) as against the hint's (200, 200, 210), blended over black.
    const auto red = [](RGBA p) { return p.r > 20 && p.r > 3 * p.g / 2; };
    // Blending over black scales the channels alike, so red stays twice green in the error colour
    // and equal to it in the hint's. A ratio of 1.5 separates the two even on faint edge pixels,
    // and the floor of 20 leaves out those too dark to judge.
    const auto other = [](RGBA p) { return p.g > 20 && 2 * p.r < 3 * p.g; };
    EXPECT_GT(map.count(hint->position(), red), 50) << "in the error colour";
    EXPECT_EQ(map.count(hint->position(), other), 0);
    animateFor(0.2);
    EXPECT_EQ(hint->shownText(), "Mix = 100.00%") << "the hint again";

    hint->displayErrorMessage("never", 0);
    animate(0.1);
    EXPECT_EQ(hint->shownText(), "Mix = 100.00%");

    // The text is read with no animate between, so the message and its cut to 255 characters take
    // effect at once.
    hint->displayErrorMessage(std::string(300, 'e'), 100);
    EXPECT_EQ(hint->shownText(), std::string(255, 'e')) << "cut, and ended";
}

} // namespace
} // namespace halvex
