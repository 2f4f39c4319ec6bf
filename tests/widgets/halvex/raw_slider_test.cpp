#include "widgets/halvex/raw_slider.h"

#include "../widget_bench.h"
#include "raw_map.h"

#include <gmock/gmock.h>

namespace halvex {
namespace {

using Log = std::vector<std::string>;
using varno::MouseState;
using varno::RGBA;

// A vertical slider of 20 x 100 has an end margin of 0.3 x 20 = 6 pixels: the value 0 lies at
// row 94, the value 1 at row 6, and the handle of the value v at row 94 - 88 v.
class RawSlider : public test::WidgetBench {
protected:
    UIRawSlider& vertical(varno::Parameter& p, varno::BoolParameter* section = nullptr) {
        return place<UIRawSlider>({0, 0, 20, 100}, p, section);
    }
};

TEST_F(RawSlider, AClickAwayFromTheHandleJumpsThereAndOneOnItGrabsIt) {
    vertical(client.amount()); // 25 %: the handle at row 72
    press(10, 75);
    EXPECT_EQ(client.amount().value(), 25);
    moveTo(10, 53); // 22 rows of 100 up
    release();
    EXPECT_NEAR(client.amount().value(), 47, 1e-4);
    EXPECT_EQ(hostLog(), (Log{"begin 0", "set 0 0.470000", "end 0"}));

    press(10, 28); // 1 - 22 / 88 = 0.75, far from the handle
    release();
    EXPECT_EQ(client.amount().value(), 75);
    EXPECT_EQ(hostLog(), (Log{"begin 0", "set 0 0.750000", "end 0"}));
}

TEST_F(RawSlider, PastTheTopTheValueHoldsUntilThePointerReturnsAndTheNextDragStartsFree) {
    vertical(client.amount()).sensitivity = 2;
    client.amount().setPlainFromGUI(50); // the handle at row 50
    press(10, 50);
    moveTo(10, 30);
    EXPECT_NEAR(client.amount().value(), 90, 1e-3);
    moveTo(10, 20); // 1 is reached at row 20
    EXPECT_EQ(client.amount().value(), 100);
    moveTo(10, 12);
    EXPECT_EQ(client.amount().value(), 100) << "above row 20 the value stays";
    moveTo(10, 25); // back below it: 13 rows down from the last move
    EXPECT_NEAR(client.amount().value(), 74, 1e-3);
    moveTo(10, 10); // 1 is reached again, at row 10
    EXPECT_EQ(client.amount().value(), 100);
    release();

    press(10, 8); // grabs the handle at row 6, above row 10
    moveTo(10, 9);
    EXPECT_NEAR(client.amount().value(), 98, 1e-3) << "a new drag is not frozen";
    release();
}

TEST_F(RawSlider, AClickWhileTheSectionIsOffTurnsItOnFirst) {
    vertical(client.amount(), &client.power());
    client.amount().setPlainFromGUI(80);
    hostLog();
    press(10, 30, {.altPressed = true}); // Alt resets to the default
    release();
    EXPECT_TRUE(client.power().value());
    EXPECT_EQ(client.amount().value(), 25);
    EXPECT_EQ(hostLog(),
              (Log{"begin 3", "set 3 1.000000", "end 3", "begin 0", "set 0 0.250000", "end 0"}));
    press(10, 72); // on the handle, with the section on
    release();
    EXPECT_EQ(hostLog(), (Log{"begin 0", "end 0"}));
}

TEST_F(RawSlider, AWheelNotchStepsAFloatByItsShareAndAnIntegerByOneValue) {
    const struct {
        const char* name;
        bool vertical;
        bool integer;
        MouseState state;
        double expected; // plain
    } cases[] = {
        {"vertical", true, false, {}, 25 + 100.0 / 30},
        {"horizontal: up is towards the left end", false, false, {}, 25 - 100.0 / 30},
        {"fine", true, false, {.shiftPressed = true}, 25 + 10.0 / 30},
        {"integer", true, true, {}, 3},
    };
    for (const auto& c : cases) {
        client.amount().setPlainFromGUI(25);
        client.steps().setPlainFromGUI(2);
        varno::Parameter& p =
            c.integer ? static_cast<varno::Parameter&>(client.steps()) : client.amount();
        auto& slider = place<UIRawSlider>({0, 0, 100, 100}, p); // above the last one
        slider.vertical = c.vertical;
        hostLog();
        EXPECT_TRUE(wheel(50, 50, 1, c.state));
        const double value = c.integer ? client.steps().value() : client.amount().value();
        EXPECT_NEAR(value, c.expected, 1e-4) << c.name;
        EXPECT_EQ(hostLog().size(), 3u) << c.name;
    }
}

TEST_F(RawSlider, ATrackWithoutLengthLeavesTheValueAlone) {
    place<UIRawSlider>({0, 0, 20, 12}, client.amount()); // 12 = both end margins
    press(10, 3);
    release();
    EXPECT_EQ(client.amount().value(), 25);
    EXPECT_EQ(hostLog(), (Log{"begin 0", "end 0"}));
}

TEST_F(RawSlider, DrawsTheStateColourTheGhostAndTheGrowingHandle) {
    UIRawSlider& slider = vertical(client.amount(), &client.power());
    slider.margin = 0.45f; // the handle grows from 6 to 9 pixels; the value 0.5 stays at row 50
    slider.valueColor = {0, 0, 255, 255};
    slider.ghostColor = {0, 255, 0, 255};
    client.amount().setPlainFromGUI(50);
    const auto drawn = [&](int x, int y) {
        test::RawMap map;
        map.draw(slider);
        return map.at(x, y);
    };
    const RGBA none{0, 0, 0, 0};

    EXPECT_PRED2(test::isAbout, drawn(10, 50), slider.valueColorDisabled) << "the section is off";
    client.power().setPlainFromGUI(true);
    EXPECT_PRED2(test::isAbout, drawn(10, 50), slider.valueColor);
    EXPECT_PRED2(test::isAbout, drawn(10, 80), slider.valueColor) << "filled from 0";
    EXPECT_PRED2(test::isAbout, drawn(10, 20), slider.trackColor);
    EXPECT_PRED2(test::isAbout, drawn(13, 80), none) << "beside the track";
    EXPECT_PRED2(test::isAbout, drawn(17, 50), none) << "beyond the idle handle";

    moveTo(10, 20); // hovering, far from the handle
    EXPECT_PRED2(test::isAbout, drawn(10, 50), slider.valueColorHovered);
    EXPECT_PRED2(test::isAbout, drawn(14, 20), slider.ghostColor);
    animate(1);
    EXPECT_PRED2(test::isAbout, drawn(17, 50), slider.valueColorHovered)
        << "the lit handle is larger";
    moveTo(10, 45); // within the grab radius of the handle
    EXPECT_PRED2(test::isAbout, drawn(14, 20), none);

    moveTo(10, 20);
    press(10, 45);
    EXPECT_PRED2(test::isAbout, drawn(10, 50), slider.valueColorDragged);
    EXPECT_PRED2(test::isAbout, drawn(14, 20), none) << "no ghost while dragging";
    release();
}

TEST_F(RawSlider, AHorizontalRectangleHandleCarriesItsGrip) {
    auto& slider = place<UIRawSlider>({0, 0, 100, 20}, client.amount());
    slider.vertical = false;
    slider.handleShape = RawSliderHandle::rectangle;
    slider.gripLength = 0.5f;
    slider.gripColor[0] = {255, 0, 0, 255};
    slider.valueColor = {0, 0, 255, 255};
    // Margin 0.3 x 20 x 1.7 = 10.2: the value 0.5 at x = 50; half sizes 10.2 x 6, the grip's 3.
    client.amount().setPlainFromGUI(50);
    test::RawMap map;
    map.draw(slider);
    EXPECT_PRED2(test::isAbout, map.at(50, 10), slider.gripColor[0]);
    EXPECT_PRED2(test::isAbout, map.at(45, 10), slider.gripColor[0]);
    EXPECT_PRED2(test::isAbout, map.at(50, 5), slider.valueColor);
    EXPECT_PRED2(test::isAbout, map.at(30, 10), slider.valueColor) << "filled from the left";
    EXPECT_PRED2(test::isAbout, map.at(70, 10), slider.trackColor);

    press(90, 10); // (90 - 10.2) / 79.6 is past 1
    release();
    EXPECT_EQ(client.amount().value(), 100);
}

} // namespace
} // namespace halvex
