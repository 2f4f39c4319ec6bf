/*
 * Tests the labels that show a parameter's value: one drawn into the lit maps and a raw one that
 * swaps its caption for the value around an edit. Text is checked through `valueText`, colours by
 * searching the label's area for one near pixel, and input through the parameter and the host's
 * log. The labels refer to the fixture's font, so the tests are skipped without it and the GUI has
 * to go first.
 */
#include "widgets/halvex/value_labels.h"

#include "../widget_bench.h"
#include "raw_map.h"
#include "widgets/halvex/power_toggle.h"

#include <gmock/gmock.h>

#include <string>

namespace halvex {
namespace {

using Log = std::vector<std::string>;
using varno::RGBA;

class ValueLabels : public test::WidgetBench {
protected:
    // The helpers below dereference `font`, so a test must not run when it is null. GoogleTest
    // skips the body after a skip in SetUp but still calls TearDown.
    void SetUp() override {
        if (!font)
            GTEST_SKIP() << "no " << test::latoPath;
    }
    // Members of this class are destroyed before those of the bench, so without the reset the
    // labels would outlive the font they were given.
    void TearDown() override { gui.reset(); } // before the font

    UIValueLabel& label(varno::Parameter& p, varno::box2i at = {0, 0, 80, 20}) {
        return place<UIValueLabel>(at, p, *font);
    }
    UIRawValueLabel& rawLabel(varno::Parameter* p, varno::box2i at = {0, 0, 80, 20}) {
        return place<UIRawValueLabel>(at, p, *font);
    }

    /// Whether a pixel of the area of `e` in the diffuse map comes near `colour`.
    static bool shows(varno::UIElement& e, RGBA colour) {
        test::PBRMaps maps(200, 100);
        maps.draw(e);
        return anyNear(maps.diffuse.imageRef(), e.position(), colour);
    }
    static bool showsRaw(varno::UIElement& e, RGBA colour) {
        test::RawMap map;
        map.draw(e);
        return anyNear(map.image.imageRef(), e.position(), colour);
    }
    // One pixel is enough, since thin text may have few that are fully covered. The differences of
    // red, green and blue are summed and must stay below 40; alpha is ignored. `area` has to lie
    // inside the image.
    static bool anyNear(varno::ImageRef<RGBA> image, varno::box2i area, RGBA colour) {
        for (int y = area.y1; y < area.y2; ++y)
            for (int x = area.x1; x < area.x2; ++x) {
                const RGBA p = image.at(x, y);
                if (std::abs(p.r - colour.r) + std::abs(p.g - colour.g) + std::abs(p.b - colour.b) <
                    40)
                    return true;
            }
        return false;
    }

    varno::Owned<varno::Font> font = test::latoFont();
};

TEST_F(ValueLabels, TheTextIsTheValueAndTheUnitAsAsked) {
    const struct {
        bool showUnit, spaceBeforeUnit;
        int param;
        std::string expected;
    } cases[] = {
        {true, true, 0, "25.00 %"},
        {true, false, 0, "25.00%"},
        {false, true, 0, "25.00"},
        {true, true, 1, "2"}, // no unit label
        {true, true, 4, ("0.50 " + test::EditedClient::longLabel).substr(0, 255)},
    };
    for (const auto& c : cases) {
        // The fields are changed after the label is placed, and `valueText` has to follow them
        // without a draw in between.
        UIValueLabel& l = label(client.param(c.param));
        l.showUnit = c.showUnit;
        l.spaceBeforeUnit = c.spaceBeforeUnit;
        EXPECT_EQ(l.valueText(), c.expected);
    }
    // A raw label may have no parameter, and its text is then empty.
    EXPECT_EQ(rawLabel(nullptr).valueText(), "");
    UIRawValueLabel& raw = rawLabel(&client.amount());
    EXPECT_EQ(raw.valueText(), "25.00") << "without the unit by default";
}

TEST_F(ValueLabels, AValueLabelShowsItsTextAtOnceInTheColourOfTheParametersState) {
    UIValueLabel& l = label(client.amount());
    l.textColor = {255, 0, 0, 0};
    l.textColorHovered = {0, 0, 255, 0};
    l.textColorEdited = {0, 255, 0, 0};
    EXPECT_TRUE(shows(l, l.textColor)) << "drawn before any change";

    client.amount().beginParamHover(); // from another control of the parameter
    EXPECT_TRUE(shows(l, l.textColorHovered));
    // The hover is still open here, so this also shows that the edited colour wins over the
    // hovered one.
    client.amount().beginParamEdit();
    EXPECT_TRUE(shows(l, l.textColorEdited));
    EXPECT_FALSE(shows(l, l.textColor));
    client.amount().endParamEdit();
    client.amount().endParamHover();
    EXPECT_TRUE(shows(l, l.textColor));
}

TEST_F(ValueLabels, AnInteractiveLabelDragsAndWheelsAnIntegerByWholeValues) {
    label(client.steps()).interactive = true; // 20 pixels high
    press(40, 10);
    // 10 of 20 pixels are 0.5 of the range: 0.5 + 0.5 = 1, the value 4. The notch below then takes
    // one whole value off, 3 of 4 = 0.75.
    moveTo(40, 0); // half the range up, from 2 of 0 to 4
    release();
    EXPECT_EQ(client.steps().value(), 4);
    EXPECT_TRUE(wheel(40, 10, -1));
    EXPECT_EQ(client.steps().value(), 3);
    EXPECT_EQ(hostLog(),
              (Log{"begin 1", "set 1 1.000000", "end 1", "begin 1", "set 1 0.750000", "end 1"}));
}

TEST_F(ValueLabels, ALabelThatTakesNoMouseLetsTheClickThrough) {
    // Under each label lies a toggle of the power, which gets the click.
    const struct {
        bool interactive;
        const char* what;
    } cases[] = {
        {false, "not interactive"},
        {true, "a bool parameter"},
    };
    for (const auto& c : cases) {
        const bool before = client.power().value();
        // The toggle is placed first so that the label lies on top of it. On the second pass the
        // pair from the first is still there, and the click must switch the power once, as two
        // switches would cancel out.
        place<UIPowerToggle>({100, 0, 180, 20}, client.power());
        label(client.power(), {100, 0, 180, 20}).interactive = c.interactive;
        press(140, 10);
        release();
        EXPECT_NE(client.power().value(), before) << c.what;
    }
}

TEST_F(ValueLabels, ARawLabelShowsTheValueWhileEditedAndForTwoSecondsAfter) {
    UIRawValueLabel& l = rawLabel(&client.amount());
    l.setLabel("AMOUNT");
    l.captionColor = {255, 0, 0, 255};
    l.textColorEdited = {0, 255, 0, 255};
    l.textColor = {0, 0, 255, 255};
    animate(0.1);
    EXPECT_FALSE(l.showingValue());
    EXPECT_TRUE(showsRaw(l, l.captionColor));

    client.amount().beginParamEdit();
    animate(0.1);
    EXPECT_TRUE(l.showingValue());
    EXPECT_TRUE(showsRaw(l, l.textColorEdited));
    client.amount().endParamEdit();
    // 18 steps of 0.1 s stop short of the two seconds and the 4 below go past them, so the test
    // does not depend on rounding at the limit itself.
    for (int i = 0; i < 18; ++i)
        animate(0.1);
    EXPECT_TRUE(l.showingValue()) << "1.8 s after the edit";
    EXPECT_TRUE(showsRaw(l, l.textColor));
    for (int i = 0; i < 4; ++i)
        animate(0.1);
    EXPECT_FALSE(l.showingValue()) << "2.2 s after the edit";
}

TEST_F(ValueLabels, ARawLabelResetsOnlyAFloatParameter) {
    client.steps().setPlainFromGUI(4);
    client.amount().setPlainFromGUI(70);
    rawLabel(&client.steps()).interactive = true;
    rawLabel(&client.amount(), {100, 0, 180, 20}).interactive = true;
    hostLog();
    // The last argument makes this a double click. On the integer it opens and closes an edit
    // without a set, so the value 4 stays; on the float below it brings back the default 25.
    press(40, 10, {}, true);
    release();
    EXPECT_EQ(client.steps().value(), 4);
    EXPECT_EQ(hostLog(), (Log{"begin 1", "end 1"}));
    press(140, 10, {}, true);
    release();
    EXPECT_EQ(client.amount().value(), 25);
    EXPECT_FALSE(wheel(140, 10, 1)) << "the raw label ignores the wheel";
}

} // namespace
} // namespace halvex
