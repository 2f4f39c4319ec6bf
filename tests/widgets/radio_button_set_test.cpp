/*
 * Exercises a radio button list bound to the five-valued parameter `steps`. The tests place the
 * list through listOf, act on it with the bench's pointer, wheel, frame or host calls, and then
 * compare the parameter, the host log or the drawn maps with expected values. Reading the host log
 * also empties it, so an extra read before an action leaves only that action's entries to count.
 */
#include "widgets/radio_button_set.h"

#include "widget_bench.h"

#include <thread>

namespace varno {
namespace {

using Log = std::vector<std::string>;

class RadioButtons : public test::WidgetBench {
protected:
    // `steps` has five values, 0 to 4.
    UIRadioButtonSet& listOf(int height) {
        auto& list = place<UIRadioButtonSet>({0, 0, 60, height}, client.steps());
        hostLog();
        return list;
    }
};

TEST_F(RadioButtons, AClickSelectsItsRowInOneGestureAndBelowTheLastRowIsPassedOn) {
    // The rows follow from whole-pixel division by five: a height of 52 gives rows of 10, so 49
    // falls in row 4 and the last two pixels in none. A height of 90 gives rows of 18, and 36
    // starts row 2. A height of 3 gives rows of 0.
    const struct {
        int height;
        int y;
        int expected; // -1: passed on
    } cases[] = {
        {52, 0, 0},
        {52, 9, 0},
        {52, 10, 1},
        {52, 49, 4},
        {52, 50, -1},
        {52, 51, -1},
        {90, 89, 4},
        {90, 36, 2},
        {3, 0, -1}, // lower than its count of rows: no row
                    // at all
        {0, 0, -1},
    };
    for (const auto& c : cases) {
        client.steps().setPlainFromGUI(2);
        UIRadioButtonSet& list = listOf(c.height);
        const bool handled = press(30, c.y);
        release();
        EXPECT_EQ(handled, c.expected != -1) << c.height << " " << c.y;
        if (c.expected != -1) {
            EXPECT_EQ(client.steps().value(), c.expected) << c.height << " " << c.y;
            const Log log = hostLog();
            // Begin, one set, end. The case {90, 36, 2} clicks the row already selected and still
            // expects all three.
            ASSERT_EQ(log.size(), 3u);
            EXPECT_EQ(log.front(), "begin 1");
            EXPECT_EQ(log.back(), "end 1");
        } else {
            EXPECT_TRUE(hostLog().empty());
        }
        moveTo(30, c.y);
        animate(1.0 / 60);
        test::PBRMaps maps(200, 100);
        maps.draw(list); // nothing to draw at a height of 0 rows, and no division by zero
        // The next case places another list at the same corner, so this one is hidden first.
        list.setVisible(false);
    }
}

TEST_F(RadioButtons, TheWheelWrapsAroundTheList) {
    listOf(50);
    // A positive notch lowers the value: from 0 it goes to 4, and a negative one takes 4 back to
    // 0.
    const struct {
        int start;
        int notches;
        int expected;
    } cases[] = {{0, 1, 4}, {4, -1, 0}, {2, 1, 1}, {2, -1, 3}};
    for (const auto& c : cases) {
        client.steps().setPlainFromGUI(c.start);
        hostLog();
        EXPECT_TRUE(wheel(30, 25, c.notches));
        EXPECT_EQ(client.steps().value(), c.expected);
        EXPECT_EQ(hostLog().size(), 3u);
    }
}

TEST_F(RadioButtons, AHoveredRowThatIsNotSelectedGlowsOverItsWholeWidth) {
    UIRadioButtonSet& list = listOf(50); // rows of 10
    // The samples are taken at x = 59, the last column of the list, so a glow that stopped short
    // of the right edge would fail.
    const struct {
        int hoveredY;
        int glowingRow;              // -1: none
    } cases[] = {{35, 3}, {25, -1}}; // row 2 is the selected one
    for (const auto& c : cases) {
        moveTo(30, c.hoveredY);
        test::PBRMaps maps(200, 100);
        maps.draw(list);
        for (int rowIndex = 0; rowIndex < 5; ++rowIndex)
            EXPECT_EQ(maps.diffuse.imageRef().at(59, rowIndex * 10 + 5).a,
                      rowIndex == c.glowingRow ? 30 : 0)
                << c.hoveredY << " " << rowIndex;
    }
}

TEST_F(RadioButtons, AHostChangeBrightensTheNewDotOverSeveralFrames) {
    UIRadioButtonSet& list = listOf(50);
    list.discRadius = 4;
    // Two seconds of frames let the easing towards the first selection finish before anything is
    // measured.
    for (int i = 0; i < 120; ++i)
        animate(1.0 / 60);
    // Clears the marks left by those frames, so that the next check can only see the host's
    // change.
    takeDirty();
    std::thread([this] { client.steps().setFromHost(1); }).join();
    EXPECT_TRUE(takeDirty());

    // The dot of row j is centred at (0.85 x 5, j x 10 + 5 - 1).
    const auto dotLight = [&](int rowIndex) {
        test::PBRMaps maps(200, 100);
        maps.draw(list);
        return int(maps.diffuse.imageRef().at(4, rowIndex * 10 + 4).a);
    };
    EXPECT_GE(dotLight(2), 244); // 20 + 225, short of the few thousandths where easing stops
    // No frame has run since the host change, so the dot of value 4 is still dark: only animate
    // moves the light.
    EXPECT_EQ(dotLight(4), 20);
    int frames = 0;
    int last = dotLight(4);
    // The comma runs a frame first and then asks whether it marked anything; the first frame
    // without a mark ends the loop, and 200 is a cap against endless easing.
    while (frames < 200 && (animate(1.0 / 60), takeDirty())) {
        const int now = dotLight(4);
        EXPECT_GE(now, last);
        last = now;
        ++frames;
    }
    EXPECT_GT(frames, 5);
    EXPECT_GE(dotLight(4), 244);
    EXPECT_EQ(dotLight(2), 20);
}

} // namespace
} // namespace varno
