/*
 * Tests a round knob from input to pixels. The input tests press, drag and wheel through the bench
 * and check the parameter together with the host's log, where every begin needs its end, even when
 * the window closes or the knob is destroyed in the middle of a drag. The drawing tests render the
 * knob alone into a set of maps and compare colour, depth and material. `hostLog` empties the log
 * as it returns it, so a bare call drops what the setup has caused.
 */
#include "widgets/knob.h"

#include "widget_bench.h"

#include <gmock/gmock.h>

#include <algorithm>

namespace varno {
namespace {

using Log = std::vector<std::string>;

class Knob : public test::WidgetBench {
protected:
    // A square knob: its centre is (49.5, 49.5) and the disc area a circle of radius 50.
    UIKnob& knobOf(Parameter& param) { return place<UIKnob>({0, 0, 100, 100}, param); }
};

// 100 pixels up are one height, which adds 0.25 of the range: 25 + 25 = 50. Ctrl or Shift cuts
// that to a tenth, 25 + 2.5 = 27.5.
TEST_F(Knob, DragUpOneHeightRaisesBySensitivityInOneGesture) {
    const struct {
        MouseState state;
        double expected;
    } cases[] = {
        {{}, 50},
        {{.ctrlPressed = true}, 27.5},
        {{.shiftPressed = true}, 27.5},
    };
    UIKnob& knob = knobOf(client.amount());
    for (const auto& c : cases) {
        client.amount().setPlainFromGUI(25);
        hostLog();
        ASSERT_TRUE(press(50, 50, c.state));
        moveTo(50, -50, c.state); // one element height in one move
        release();
        EXPECT_NEAR(client.amount().value(), c.expected, 1e-4);
        const Log log = hostLog();
        // One move makes one set between begin and end, so a host can record the drag as a single
        // gesture.
        ASSERT_EQ(log.size(), 3u);
        EXPECT_EQ(log.front(), "begin 0");
        EXPECT_THAT(log[1], testing::StartsWith("set 0 "));
        EXPECT_EQ(log.back(), "end 0");
    }
    EXPECT_EQ(gui->context().dragged, nullptr);
    (void)knob;
}

TEST_F(Knob, ValueStaysAtZeroUntilThePointerIsBackAboveTheRowWhereItGotThere) {
    knobOf(client.amount());
    press(50, 50);
    moveTo(50, 150); // down one height: 25 % - 25 % = 0, reached at row 150
    EXPECT_EQ(client.amount().value(), 0);
    moveTo(50, 190);
    moveTo(50, 170);
    EXPECT_EQ(client.amount().value(), 0);
    // The distance counts from row 150, where 0 was reached, and not from the last pointer
    // position: 40 rows from 170 would give 10.
    moveTo(50, 130); // 20 pixels above the row: 0.2 heights x 0.25, from 0 without a jump
    EXPECT_NEAR(client.amount().value(), 5, 1e-4);
    release();
}

TEST_F(Knob, DoubleClickAndAltClickResetInAnEditOfTheirOwnBeforeTheDrag) {
    knobOf(client.amount());
    for (const bool doubleClick : {true, false}) {
        client.amount().setPlainFromGUI(80);
        hostLog();
        MouseState state;
        state.altPressed = !doubleClick;
        ASSERT_TRUE(press(50, 50, state, doubleClick));
        EXPECT_EQ(client.amount().value(), 25);
        release();
        // The reset closes its own edit before the drag opens a second one, which stays empty
        // because the pointer never moves.
        EXPECT_EQ(hostLog(), (Log{"begin 0", "set 0 0.250000", "end 0", "begin 0", "end 0"}));
    }
}

TEST_F(Knob, AltDragAppliesTheDefault) {
    knobOf(client.amount());
    press(50, 50);
    moveTo(50, 20);
    // 30 pixels of 100 x 0.25 = 0.075, so 25 becomes 32.5. Alt then overrides the distance in the
    // middle of the same drag.
    EXPECT_NEAR(client.amount().value(), 32.5, 1e-4);
    moveTo(50, 10, {.altPressed = true});
    EXPECT_EQ(client.amount().value(), 25);
    release();
}

TEST_F(Knob, CornersOutsideTheDiscPassTheClickOn) {
    knobOf(client.amount());
    // (3, 3) is 46.5 pixels from the centre on both axes, about 65.8 in all, and so outside the
    // radius of 50 although inside the square.
    EXPECT_FALSE(press(3, 3));
    EXPECT_FALSE(press(96, 96));
    EXPECT_EQ(gui->context().dragged, nullptr);
    EXPECT_TRUE(hostLog().empty());
}

TEST_F(Knob, WheelNotchIsOneEditAndMovesIntegersByAWholeValue) {
    const struct {
        // With the speed of 10 set below, a notch moves a float by 0.1 of its range, or 0.01 when
        // fine. An integer with values from 0 to 4 moves by 1 / 4 = 0.25 whatever the speed.
        Parameter& param;
        double start; // normalized
        int notches;
        MouseState state;
        double expected;
    } cases[] = {
        {client.amount(), 0.25, 1, {}, 0.35},
        {client.amount(), 0.25, -1, {.ctrlPressed = true}, 0.24},
        {client.steps(), 0.5, 1, {}, 0.75},
        {client.steps(), 0.5, -1, {.shiftPressed = true}, 0.25}, // no fine steps for integers
        {client.pair(), 1, -1, {}, 0},                           // 1 / 2 of a range rounds back
        {client.pair(), 0, 1, {}, 1},
    };
    for (const auto& c : cases) {
        UIKnob& knob = knobOf(c.param);
        knob.mouseWheelSpeed = 10;
        c.param.setFromHost(c.start);
        hostLog();
        EXPECT_TRUE(wheel(50, 50, c.notches, c.state));
        EXPECT_NEAR(c.param.getNormalized(), c.expected, 1e-6) << c.param.name();
        const Log log = hostLog();
        ASSERT_EQ(log.size(), 3u);
        EXPECT_EQ(log.front(), "begin " + std::to_string(c.param.index()));
        EXPECT_EQ(log.back(), "end " + std::to_string(c.param.index()));
        // Each pass places a new knob on the same spot, so the old one is hidden to stay out of
        // the next case.
        knob.setVisible(false);
    }
}

TEST_F(Knob, WheelAtTheEndOfTheRangeOpensAndClosesAnEditAndSetsNothing) {
    knobOf(client.amount());
    client.amount().setFromHost(1);
    EXPECT_TRUE(wheel(50, 50, 1));
    // The value is already 1 and can't rise, so there is no set, but the notch is still taken and
    // its edit is still closed.
    EXPECT_EQ(hostLog(), (Log{"begin 0", "end 0"}));
}

TEST_F(Knob, ClosingTheWindowInTheMiddleOfADragEndsItsGesture) {
    knobOf(client.amount());
    press(50, 50);
    moveTo(50, 150); // reaches 0, which leaves a crosspoint behind
    // Closing has to end the drag itself, because no release follows.
    gui->closeUI();
    EXPECT_EQ(hostLog(), (Log{"begin 0", "set 0 0.000000", "end 0"}));
    EXPECT_EQ(gui->context().dragged, nullptr);

    // The next drag starts free, below the row where the last one reached 0.
    press(50, 50);
    moveTo(50, 10);
    // 40 pixels up from 0 give 0.4 x 25 = 10. Counted from the old row 150 it would be 1.4 x 25 =
    // 35.
    EXPECT_NEAR(client.amount().value(), 10, 1e-4);
    release();
}

TEST_F(Knob, DestroyedInTheMiddleOfADragItEndsItsGesture) {
    knobOf(client.amount());
    press(50, 50);
    moveTo(50, 40);
    gui->context().dragged = nullptr; // as if the tree were torn down with no window to end it
    // With `dragged` cleared, nothing else knows of the drag, so the knob's own destruction has to
    // close the edit.
    gui.reset();
    const Log log = hostLog();
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back(), "end 0");
    // A second begin would mean that the gesture was opened again on the way out.
    EXPECT_EQ(std::count(log.begin(), log.end(), "begin 0"), 1);
}

TEST_F(Knob, DrawingInPiecesGivesTheSamePixelsAsDrawingWhole) {
    auto& knob = place<UIKnob>({30, 0, 130, 90}, client.amount()); // wider than high
    knob.numDots = 5;
    knob.dotRadiusLeading = 0.2f;
    client.amount().setFromHost(0.6);
    test::PBRMaps whole(200, 100);
    test::PBRMaps pieces(200, 100);
    whole.draw(knob);
    // The three boxes tile the knob's area without gap or overlap and cut through the disc in both
    // directions, so a shape computed from the box instead of the whole element would show a seam.
    const box2i cuts[] = {{30, 0, 77, 41}, {77, 0, 130, 41}, {30, 41, 130, 90}};
    pieces.draw(knob, cuts);
    EXPECT_EQ(test::pixelsOf(whole.diffuse.imageRef()), test::pixelsOf(pieces.diffuse.imageRef()));
    EXPECT_EQ(test::pixelsOf(whole.material.imageRef()),
              test::pixelsOf(pieces.material.imageRef()));
    const std::vector<L16> a = test::pixelsOf(whole.depth.imageRef());
    const std::vector<L16> b = test::pixelsOf(pieces.depth.imageRef());
    EXPECT_TRUE(std::equal(a.begin(), a.end(), b.begin(), b.end(),
                           [](L16 x, L16 y) { return x.l == y.l; }));
}

TEST_F(Knob, StylesShapeOnlyTheDepthOfTheCap) {
    const struct {
        KnobStyle style;
        // The tolerance of 40 below leaves room for the sampling point, which lies slightly off
        // the centre. The last style draws no cap depth, so the map keeps its starting 1000, while
        // colour and material are painted as for the others.
        int centreDepth;
    } cases[] = {
        {KnobStyle::concave, 38400}, // the bottom of the dish
        {KnobStyle::flatBevel, 65535},
        {KnobStyle::dome, 65535},
        {KnobStyle{4}, 1000}, // left as it was
    };
    UIKnob& knob = knobOf(client.amount());
    for (const auto& c : cases) {
        knob.style = c.style;
        test::PBRMaps maps(100, 100);
        maps.draw(knob);
        // (49, 49) is half a pixel from the centre on both axes.
        EXPECT_NEAR(maps.depth.imageRef().at(49, 49).l, c.centreDepth, 40) << int(c.style);
        EXPECT_EQ(maps.diffuse.imageRef().at(49, 49), (RGBA{233, 235, 236, 0}));
        EXPECT_EQ(maps.material.imageRef().at(49, 49), knob.knobMaterial);
    }
}

TEST_F(Knob, PushAnimationEasesAndSettles) {
    UIKnob& knob = knobOf(client.amount());
    press(50, 50);
    // Drops the redraw that the press itself asked for, so the next check sees the animation's own
    // request.
    takeDirty();
    animate(1.0 / 60);
    EXPECT_TRUE(takeDirty()); // 1 - e^(-40 / 60) of the way in
    // After about 60 steps of 1 / 60 s the remaining way is e^-40, far below anything visible. The
    // animation has to stop asking by then, or an idle knob would be redrawn forever while held.
    for (int i = 0; i < 60; ++i)
        animate(1.0 / 60);
    takeDirty();
    animate(1.0 / 60);
    EXPECT_FALSE(takeDirty()) << "a settled animation asks for no redraw";
    release();
    (void)knob;
}

} // namespace
} // namespace varno
