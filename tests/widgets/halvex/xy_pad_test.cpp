/*
 * Tests a pad that edits two parameters with one pointer, one across and one up. Events go through
 * the bench, and the results are read back as normalized values, as the order of entries in the
 * host's log and as pixels of the pad drawn alone. Expected positions follow from the margin of 4
 * and the 91 pixels of travel, so a change to either moves most of the numbers here.
 */
#include "widgets/halvex/xy_pad.h"

#include "../widget_bench.h"
#include "raw_map.h"

#include <gmock/gmock.h>

namespace halvex {
namespace {

using Log = std::vector<std::string>;
using varno::MouseButton;
using varno::MouseState;
using varno::RGBA;

// A pad of 100 x 100 with its margin of 4 has 91 pixels of travel: the value x lies at column
// 4 + 91 x, the value y at row 4 + 91 (1 - y). "Amount" (index 0, 0 to 100) is across and
// "Verbose" (index 4, 0 to 1) up.
class XYPad : public test::WidgetBench {
protected:
    UIXYController& pad(varno::BoolParameter* section = nullptr) {
        return place<UIXYController>({0, 0, 100, 100}, client.amount(), client.verbose(), section);
    }
    // Does by hand what the right button needs: it marks the button as held in the state and
    // records the pointer position in the bench's fields before sending the click.
    bool pressRight(int x, int y, MouseState state = {}) {
        state.rightButtonDown = true;
        pointerX = x;
        pointerY = y;
        return gui->mouseClick(x, y, MouseButton::right, false, state);
    }
    double across() { return client.amount().getNormalized(); }
    double up() { return client.verbose().getNormalized(); }
};

TEST_F(XYPad, AClickSetsBothValuesToThePointerInOneEditEach) {
    const struct {
        int x, y;
        double across, up;
    } cases[] = {
        {4, 4, 0, 1},
        {0, 0, 0, 1},
        {95, 95, 1, 0},
        {50, 50, 46.0 / 91, 1 - 46.0 / 91},
    };
    pad();
    for (const auto& c : cases) {
        press(c.x, c.y);
        release();
        EXPECT_NEAR(across(), c.across, 1e-6) << c.x << ", " << c.y;
        EXPECT_NEAR(up(), c.up, 1e-6) << c.x << ", " << c.y;
    }
    // Six entries a click: a begin, a set and an end for each axis. The click at (0, 0) repeats
    // the values of the one at (4, 4) and is still reported in full.
    EXPECT_EQ(Log(hostLog()).size(), 4 * 6u);
    press(4, 4);
    release();
    // Both edits are open before the first set and close after the last, and the value up is set
    // before the one across.
    EXPECT_EQ(hostLog(),
              (Log{"begin 0", "begin 4", "set 4 1.000000", "set 0 0.000000", "end 0", "end 4"}));
}

TEST_F(XYPad, ARightButtonDragLocksOneAxisAndShowsAGuideAlongTheOther) {
    const struct {
        bool lockEnabled;
        MouseState state;
        bool acrossMoves, upMoves;
    } cases[] = {
        {true, {}, false, true},
        {true, {.ctrlPressed = true}, true, false},
        {false, {}, true, true},
    };
    UIXYController& xy = pad();
    for (const auto& c : cases) {
        // Both values start away from the ends and from the pointer's position, so a locked axis
        // that moved at all would show, even by the press alone.
        client.amount().setPlainFromGUI(25);
        client.verbose().setPlainFromGUI(0.5);
        xy.axisLockEnabled = c.lockEnabled;
        pressRight(50, 50, c.state);
        moveTo(95, 4, c.state);
        EXPECT_EQ(across(), c.acrossMoves ? 1 : 0.25) << c.lockEnabled << c.state.ctrlPressed;
        EXPECT_EQ(up(), c.upMoves ? 1 : 0.5) << c.lockEnabled << c.state.ctrlPressed;
        if (c.lockEnabled && !c.state.ctrlPressed) {
            // A vertical guide through column 4 + 91 x 0.25 = 26.75, a pixel wide, which
            // covers three quarters of column 26.
            test::RawMap map;
            // The dot has gone up to row 4 by now, so at row 70 the guide is what brightens the
            // column.
            map.draw(xy);
            EXPECT_GT(map.at(26, 70).r, 150);
            release();
            test::RawMap after;
            after.draw(xy);
            EXPECT_EQ(after.at(26, 70).r, 1) << "only the veil once released";
        }
        release();
    }
}

TEST_F(XYPad, ShiftDragsFinelyAcrossTwiceAsFastAsUpAndAltResets) {
    pad();
    press(50, 50);
    // Read after the press, which has already moved both values to the pointer. Fine steps are
    // then counted against the pad's size of 100 and not its travel of 91: 0.2 x 10 / 100 = 0.02
    // across and 0.01 up.
    const double x0 = across();
    const double y0 = up();
    moveTo(60, 60, {.shiftPressed = true});
    EXPECT_NEAR(across(), x0 + 0.2 * 10 / 100, 1e-6);
    EXPECT_NEAR(up(), y0 - 0.1 * 10 / 100, 1e-6);
    release();

    press(80, 20, {.altPressed = true});
    EXPECT_EQ(client.amount().value(), 25);
    EXPECT_EQ(client.verbose().value(), 0.5);
    moveTo(90, 10, {.altPressed = true});
    release();
    EXPECT_EQ(client.amount().value(), 25) << "an Alt-drag changes nothing";
    EXPECT_EQ(client.verbose().value(), 0.5);
}

TEST_F(XYPad, AnAxisWithoutTravelKeepsItsValue) {
    // Dividing by this travel of 0 would give no usable value, so the axis across is left out
    // while the other still follows the pointer, to row 10.
    place<UIXYController>({0, 0, 9, 100}, client.amount(), client.verbose()); // 9 - 1 - 2 x 4 = 0
    press(4, 4);
    moveTo(8, 10);
    release();
    EXPECT_EQ(client.amount().value(), 25);
    EXPECT_NEAR(up(), 1 - 6.0 / 91, 1e-6);
}

TEST_F(XYPad, DrawsTheDotItsGlowTheGhostAndTheVeil) {
    UIXYController& xy = pad(&client.power());
    client.power().setPlainFromGUI(true);
    client.amount().setPlainFromGUI(50); // the dot at (49.5, 49.5)
    client.verbose().setPlainFromGUI(0.5);
    const auto drawn = [&](int x, int y) {
        test::RawMap map;
        map.draw(xy);
        return map.at(x, y);
    };
    // By hand, over black: the glow at alpha 38, then the disc at 191, then the veil at 1.
    EXPECT_EQ(drawn(49, 49), (RGBA{172, 172, 200, 1}));
    EXPECT_EQ(drawn(63, 49), (RGBA{6, 6, 7, 1})) << "inside the glow, 5 radii";
    EXPECT_EQ(drawn(66, 49), (RGBA{1, 1, 1, 1})) << "the veil alone";

    moveTo(20, 80); // the ghost: its glow at 19, its disc at 96, then the veil
    EXPECT_EQ(drawn(20, 80), (RGBA{92, 92, 107, 1}));
    // Leaving the window takes the ghost away, so the drawings below hold the dot alone.
    gui->windowListener().onMouseExitedWindow();

    client.power().setPlainFromGUI(false);
    EXPECT_EQ(drawn(49, 49), (RGBA{164, 164, 191, 0})) << "the disc alone";
    EXPECT_EQ(drawn(5, 95), (RGBA{0, 0, 0, 0}));
    hostLog();
    press(50, 50); // turns the section on first
    release();
    EXPECT_TRUE(client.power().value());
    // The host hears of the section, index 3, before it hears of either axis.
    EXPECT_EQ(hostLog().front(), "begin 3");
}

} // namespace
} // namespace halvex
