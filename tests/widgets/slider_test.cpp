/*
 * Drives a slider 20 pixels wide and 100 high with drags, double clicks and the wheel, and checks
 * the parameter's value and the begin, set and end entries the host receives. Further tests draw
 * the slider into maps to find where its handle lies and what depth it has. The last test runs the
 * same editing rules through a different element, ValueLabel, which forwards its mouse events to a
 * UISliderLogic.
 */
#include "widgets/slider.h"

#include "support/picture.h"
#include "widget_bench.h"

#include <gmock/gmock.h>

namespace varno {
namespace {

using Log = std::vector<std::string>;

class Slider : public test::WidgetBench {
protected:
    UISlider& sliderOf(Parameter& param) { return place<UISlider>({0, 0, 20, 100}, param); }

    using Maps = test::PBRMaps;

    /// The rows where the handle's material lies.
    static std::pair<int, int> handleRows(const Maps& maps, RGBA handleMaterial) {
        int first = -1;
        int last = -1;
        for (int y = 0; y < maps.material.height(); ++y)
            if (maps.material.imageRef().at(10, y) == handleMaterial) {
                if (first < 0)
                    first = y;
                last = y + 1;
            }
        return {first, last};
    }
};

TEST_F(Slider, DragUpOneHeightRaisesBySensitivityInOneGesture) {
    // The pointer travels 100 pixels, one full height. At a sensitivity of 0.6 that is 60 of the
    // range of 100, so 25 becomes 85; with ctrl held it is a tenth of that, 6, giving 31.
    const struct {
        MouseState state;
        double expected;
    } cases[] = {
        {{}, 85},
        {{.ctrlPressed = true}, 31},
    };
    UISlider& slider = sliderOf(client.amount());
    slider.sensitivity = 0.6f;
    for (const auto& c : cases) {
        client.amount().setPlainFromGUI(25);
        hostLog();
        ASSERT_TRUE(press(10, 50, c.state));
        moveTo(10, 0, c.state);
        // The pointer is now above the slider, yet the drag that began inside it goes on.
        moveTo(10, -50, c.state);
        release();
        EXPECT_NEAR(client.amount().value(), c.expected, 1e-3);
        const Log log = hostLog();
        // One begin at the press, one set for each of the two moves and one end at the release.
        ASSERT_EQ(log.size(), 4u);
        EXPECT_EQ(log.front(), "begin 0");
        EXPECT_EQ(log.back(), "end 0");
    }
}

TEST_F(Slider, SmallMovesOfAnIntegerAddUpWithinADragOnly) {
    sliderOf(client.steps()); // 5 values: one value is 25 pixels of travel
    press(10, 50);
    moveTo(10, 45);
    moveTo(10, 40); // 0.4 of a value in all
    EXPECT_EQ(client.steps().value(), 2);
    moveTo(10, 35); // 0.6
    EXPECT_EQ(client.steps().value(), 3);
    release();

    // The first drag left the value at 3; starting again from 2 makes the remainder the only thing
    // that could differ.
    client.steps().setPlainFromGUI(2);
    press(10, 50);
    moveTo(10, 40); // 0.4 of a value, left over at the release
    EXPECT_EQ(client.steps().value(), 2);
    release();
    press(10, 50);
    // If the 0.4 survived the release, 0.4 + 0.2 = 0.6 would round up to value 3, as it did in the
    // first drag.
    moveTo(10, 45); // 0.2 of a value, not 0.6
    EXPECT_EQ(client.steps().value(), 2);
    release();
}

TEST_F(Slider, AnEndReachedInOneDragDoesNotFreezeTheNext) {
    sliderOf(client.amount());
    press(10, 50);
    moveTo(10, 90); // 25 % down to 0 at row 90
    moveTo(10, 99);
    EXPECT_EQ(client.amount().value(), 0);
    release();

    // The value is 0 here, and two pixels up out of 100 give 2. A stop row kept from the last drag
    // would hold it at 0.
    press(10, 95);
    moveTo(10, 93); // below row 90, but a new drag: it moves at once
    EXPECT_NEAR(client.amount().value(), 2, 1e-4);
    release();
}

TEST_F(Slider, DoubleClickResetsAndTheDragGoesOnFromTheDefault) {
    sliderOf(client.amount());
    client.amount().setPlainFromGUI(70);
    hostLog();
    // The last argument marks the press as a double click.
    press(10, 50, {}, true);
    EXPECT_EQ(client.amount().value(), 25);
    moveTo(10, 40);
    EXPECT_NEAR(client.amount().value(), 35, 1e-4);
    release();
    const Log log = hostLog();
    // The reset and the drag that follows are separate gestures, and both must be closed, or the
    // host would believe the parameter is still being held.
    EXPECT_EQ(std::count(log.begin(), log.end(), "begin 0"), 2);
    EXPECT_EQ(std::count(log.begin(), log.end(), "end 0"), 2);
}

TEST_F(Slider, WheelMovesATwoValuedIntegerBothWays) {
    sliderOf(client.pair());
    // Here a positive notch raises the value. With only two values, a single notch must be worth a
    // whole step, or rounding would bring it back to where it was.
    EXPECT_TRUE(wheel(10, 50, 1));
    EXPECT_EQ(client.pair().value(), 1);
    EXPECT_TRUE(wheel(10, 50, -1));
    EXPECT_EQ(client.pair().value(), 0);
    EXPECT_EQ(hostLog(),
              (Log{"begin 2", "set 2 1.000000", "end 2", "begin 2", "set 2 0.000000", "end 2"}));
}

TEST_F(Slider, HandleTravelsFromTheBottomToTheTopAndShrinksWhenPushed) {
    UISlider& slider = sliderOf(client.amount());
    const auto handleRowsNow = [&] {
        // Fresh maps for each measurement, so that no rows of an earlier handle position are
        // counted.
        Maps maps(20, 100);
        maps.draw(slider);
        return handleRows(maps, slider.handleMaterial);
    };
    client.amount().setFromHost(0);
    EXPECT_EQ(handleRowsNow(), std::pair(75, 100)); // 25 rows high
    client.amount().setFromHost(1);
    EXPECT_EQ(handleRowsNow(), std::pair(0, 25));

    // The push is eased, so a second of frames runs before measuring. The value is still 1, so the
    // top edge stays at row 0 and the lower one moves up: 25 x 0.88 = 22.
    press(10, 10);
    for (int i = 0; i < 60; ++i)
        animate(1.0 / 60);
    EXPECT_EQ(handleRowsNow(), std::pair(0, 22)); // 12 % shorter
    release();
}

TEST_F(Slider, FlatHandleHasOneDepthAndAnUnknownStyleLeavesTheGroove) {
    UISlider& slider = sliderOf(client.amount());
    // At value 1 the handle covers rows 0 to 24, so row 12 samples its middle.
    client.amount().setFromHost(1);
    Maps maps(20, 100);
    slider.handleStyle = SliderHandleStyle::flat;
    // The test asks for the redraw itself after changing the style field.
    slider.setDirtyWhole();
    maps.draw(slider);
    EXPECT_EQ(maps.depth.imageRef().at(10, 12).l, 50000);
    EXPECT_EQ(maps.depth.imageRef().at(3, 12).l, 50000); // the handle is wider than the groove
    // A number that belongs to no known style: no handle is expected, just the groove in the
    // middle column.
    slider.handleStyle = SliderHandleStyle{7};
    slider.setDirtyWhole();
    maps.draw(slider);
    EXPECT_EQ(maps.depth.imageRef().at(10, 12).l, slider.trackDepth);
    EXPECT_EQ(maps.depth.imageRef().at(3, 12).l, 15000); // the buffer's cleared depth
}

/// An element that edits its parameter with the shared slider rules.
class ValueLabel final : public UIElement {
public:
    // The logic works through these two pointers, so they are set before any event can arrive, and
    // the parameter must outlive the label.
    ValueLabel(UIContext& context, Parameter& param) : UIElement(context, 0) {
        logic.owner = this;
        logic.param = &param;
    }
    Click onMouseClick(int x, int y, MouseButton b, bool dbl, MouseState s) override {
        return logic.mouseClick(x, y, b, dbl, s);
    }
    void onMouseDrag(int x, int y, int dx, int dy, MouseState s) override {
        logic.mouseDrag(x, y, dx, dy, s, 1.0f);
    }
    // Ends the gesture opened by the click; without this forwarding the host would get no "end".
    void onStopDrag() override { logic.stopDrag(); }
    bool onMouseWheel(int x, int y, int dx, int dy, MouseState s) override {
        return logic.mouseWheel(x, y, dx, dy, s, 30);
    }

    UISliderLogic logic;
};

TEST_F(Slider, SharedRulesAlsoEditIntegerParameters) {
    place<ValueLabel>({0, 0, 40, 100}, client.steps());
    press(10, 50);
    // 30 of 100 pixels is 1.2 steps of the four between five values: 2 + 1.2 rounds to 3, logged
    // as 3 / 4 = 0.75.
    moveTo(10, 20); // 0.3 of the range: more than one value of four
    release();
    EXPECT_EQ(client.steps().value(), 3);
    EXPECT_TRUE(wheel(10, 50, -1));
    EXPECT_EQ(client.steps().value(), 2);
    EXPECT_EQ(hostLog(),
              (Log{"begin 1", "set 1 0.750000", "end 1", "begin 1", "set 1 0.500000", "end 1"}));
}

} // namespace
} // namespace varno
