/*
 * Checks a row of radio buttons, and the tab bar built on the same idea, against clicks, the
 * wheel, host changes and unusual lists of buttons. The fixture places the radio, gives it its
 * rectangles and empties the host log, so that a test sees only the gestures it causes. Reading
 * the log also clears it, which is why some tests read it and drop the result. Visual checks let
 * the animation settle first, then draw into maps and read single pixels.
 */
#include "widgets/push_radio.h"

#include "widget_bench.h"

#include <array>
#include <thread>

namespace varno {
namespace {

using Log = std::vector<std::string>;

// Five buttons of 20 x 20 in a row, for the five values of `steps`.
constexpr std::array<box2i, 5> row = {{
    {0, 0, 20, 20},
    {20, 0, 40, 20},
    {40, 0, 60, 20},
    {60, 0, 80, 20},
    {80, 0, 100, 20},
}};

/// An element that only shows whether it is visible.
class Page final : public UIElement {
public:
    explicit Page(UIContext& context) : UIElement(context, 0) {}
};

class PushRadio : public test::WidgetBench {
protected:
    // Works for the plain radio and for the tab bar. With an enabler, the radio depends on that
    // second parameter; null means no dependence.
    template <class Radio = UIPushRadio>
    Radio& radioOf(Parameter& param, std::span<const box2i> boxes,
                   BoolParameter* enabler = nullptr) {
        auto& r = place<Radio>({0, 0, 100, 20}, param, enabler);
        r.setButtonsPositions(boxes);
        // Dropped, to clear whatever was logged before the test's own actions.
        hostLog();
        return r;
    }

    /// The pointer on `p`, so that the radio is the hovered element.
    void hover(int x, int y) { moveTo(x, y); }
};

TEST_F(PushRadio, AClickSelectsItsButtonsValueInOneBalancedGesture) {
    UIPushRadio& radio = radioOf(client.steps(), row);
    // x = 65 lies in the button from 60 to 80, index 3, which the host sees as 3 / 4 = 0.75.
    EXPECT_TRUE(press(65, 10));
    release();
    EXPECT_EQ(client.steps().value(), 3);
    EXPECT_EQ(hostLog(), (Log{"begin 1", "set 1 0.750000", "end 1"}));
    EXPECT_EQ(radio.currentValue(), 3);

    EXPECT_FALSE(press(150, 10)) << "outside every button the click is passed on";
    EXPECT_TRUE(hostLog().empty());
}

TEST_F(PushRadio, OfTwoButtonsClickingTheSelectedOneSelectsTheOther) {
    radioOf(client.pair(), std::span(row).first(2));
    const struct {
        int x;
        int expected;
    } clicks[] = {{5, 1}, {25, 0}, {5, 1}, {5, 0}, {25, 1}};
    // The first three clicks hit the button that is selected at that moment and move to the other
    // one. The fourth and fifth hit the unselected button and simply select it.
    for (const auto& c : clicks) {
        press(c.x, 10);
        release();
        EXPECT_EQ(client.pair().value(), c.expected) << c.x;
    }
}

TEST_F(PushRadio, AltClickSetsTheDefaultAndTheTabBarShowsItsTab) {
    auto& bar = radioOf<UITabBar>(client.steps(), row);
    Page& two = place<Page>({0, 30, 10, 40});
    Page& four = place<Page>({0, 30, 10, 40});
    bar.addWidget(two, 2);
    bar.addWidget(four, 4);
    EXPECT_TRUE(two.visible()); // the default, 2, is selected
    EXPECT_FALSE(four.visible());

    press(85, 10);
    release();
    EXPECT_FALSE(two.visible());
    EXPECT_TRUE(four.visible());
    hostLog();

    // The pointer is on button 0, yet the default 2 has to win, logged as 2 / 4 = 0.5.
    press(5, 10, {.altPressed = true});
    release();
    EXPECT_EQ(client.steps().value(), 2);
    EXPECT_EQ(hostLog(), (Log{"begin 1", "set 1 0.500000", "end 1"}));
    EXPECT_TRUE(two.visible()) << "the tab follows the value, not the clicked button";
    EXPECT_FALSE(four.visible());
}

TEST_F(PushRadio, TheTabBarFollowsTheWheelAndTheHost) {
    auto& bar = radioOf<UITabBar>(client.steps(), row);
    std::array<Page*, 5> pages{};
    for (int i = 0; i < 5; ++i) {
        pages[std::size_t(i)] = &place<Page>({0, 30, 10, 40});
        bar.addWidget(*pages[std::size_t(i)], i);
    }
    // Gives the index of the one visible page, -1 if there is none and 99 if there are several, so
    // a single comparison also proves that the others are hidden.
    const auto shown = [&] {
        int found = -1;
        for (int i = 0; i < 5; ++i)
            if (pages[std::size_t(i)]->visible())
                found = found == -1 ? i : 99; // two at once
        return found;
    };
    EXPECT_EQ(shown(), 2);
    // A notch down moves forward, from 2 to 3, and the tab changes at once.
    wheel(50, 10, -1);
    EXPECT_EQ(shown(), 3);
    // The host's change comes from another thread; the tab is checked after the next frame. 0.25
    // of 0 to 4 is 1.
    std::thread([this] { client.steps().setFromHost(0.25); }).join();
    animate(1.0 / 60);
    EXPECT_EQ(shown(), 1);
}

TEST_F(PushRadio, TheWheelStepsThroughTheVisualOrderAndWraps) {
    const struct {
        std::array<int, 5> order;
        int start;
        int notches;
        int expected;
    } cases[] = {
        {{0, 1, 2, 3, 4}, 0, 1, 4}, // up from the first position goes to the last
        {{0, 1, 2, 3, 4}, 4, -1, 0}, {{0, 1, 2, 3, 4}, 2, -1, 3},
        {{4, 3, 2, 1, 0}, 2, 1, 3},  {{4, 3, 2, 1, 0}, 4, 1, 0},
    };
    UIPushRadio& radio = radioOf(client.steps(), row);
    for (const auto& c : cases) {
        ASSERT_TRUE(radio.setVisualOrder(c.order));
        // Setting the start value may be logged as well, so the log is emptied before the notch.
        client.steps().setPlainFromGUI(c.start);
        hostLog();
        EXPECT_TRUE(wheel(50, 10, c.notches));
        EXPECT_EQ(client.steps().value(), c.expected) << c.start << " " << c.notches;
        const Log log = hostLog();
        ASSERT_EQ(log.size(), 3u);
        EXPECT_EQ(log.front(), "begin 1");
        EXPECT_EQ(log.back(), "end 1");
    }
}

TEST_F(PushRadio, ShortMissingOrWrongListsAreHeldWithinTheirBounds) {
    const std::array<box2i, 2> two = {row[0], row[1]};
    const std::array<box2i, 7> seven = {row[0], row[1], row[2], row[3], row[4], row[4], row[4]};
    // The middle box has no width, so no point lies inside it, but it still takes up index 1: a
    // click at 45 has to select 2.
    const std::array<box2i, 3> gap = {row[0], box2i{20, 0, 20, 20}, row[2]};
    const struct {
        const char* what;
        std::span<const box2i> boxes;
        int x; // clicked at y = 10
        bool handled;
        int selected; // with the value at 2 before
    } cases[] = {
        {"no boxes", {}, 5, false, 2},
        {"two boxes", two, 25, true, 1},
        {"two boxes, past them", two, 45, false, 2},
        {"more boxes than values", seven, 85, true, 4},
        {"an empty box", gap, 45, true, 2},
    };
    for (const auto& c : cases) {
        client.steps().setPlainFromGUI(2);
        auto& radio = place<UIPushRadio>({0, 0, 100, 20}, client.steps());
        if (!c.boxes.empty()) {
            ASSERT_TRUE(radio.setButtonsPositions(c.boxes));
        }
        EXPECT_EQ(press(c.x, 10), c.handled) << c.what;
        release();
        EXPECT_EQ(client.steps().value(), c.selected) << c.what;
        wheel(50, 10, 1); // no visual order: through the values in turn
        animate(1.0 / 60);
        // Nothing is expected of the wheel and the drawing here; they run so that these lists also
        // pass through that code.
        test::PBRMaps maps(200, 100);
        maps.draw(radio);
        // Each round places a new radio on the same rectangle, so the old one is hidden to keep it
        // out of the next round.
        radio.setVisible(false);
    }

    UIPushRadio& radio = radioOf(client.steps(), row);
    EXPECT_FALSE(radio.setButtonsPositions(two)) << "the count is that of the first call";
    // 5 is beyond the last value, 4. A refused order does not fix the count: the two entries below
    // are accepted after refusals of three and of one.
    EXPECT_FALSE(radio.setVisualOrder(std::array{0, 1, 5}));
    EXPECT_FALSE(radio.setVisualOrder(std::array{-1}));
    ASSERT_TRUE(radio.setVisualOrder(std::array{3, 1}));
    EXPECT_FALSE(radio.setVisualOrder(std::array{3, 1, 0}));
    client.steps().setPlainFromGUI(3);
    // Only the listed values are visited: 3 goes to 1, and the next notch wraps back to 3, leaving
    // out 0, 2 and 4.
    wheel(50, 10, -1);
    EXPECT_EQ(client.steps().value(), 1);
    wheel(50, 10, -1);
    EXPECT_EQ(client.steps().value(), 3);
}

TEST_F(PushRadio, TheSelectedButtonSinksAndGlowsAndTheHoveredOneGlowsLess) {
    client.steps().setPlainFromGUI(1);
    UIPushRadio& radio = radioOf(client.steps(), row);
    // One second of frames lets the press of the selected button settle before the depth is read.
    for (int i = 0; i < 60; ++i)
        animate(1.0 / 60);
    hover(65, 10);
    test::PBRMaps maps(200, 100);
    maps.draw(radio);
    const auto at = [&](int x) {
        return std::pair{maps.diffuse.imageRef().at(x, 10).a, maps.depth.imageRef().at(x, 10).l};
    };
    // 1000 - 40000 wraps around 16 bits; the press settles within a few thousandths of full.
    EXPECT_EQ(at(25).first, 60);
    // The expected depth is 26536, give or take 160.
    EXPECT_NEAR(at(25).second, 1000 - 40000 + 65536, 40000 * 0.004);
    EXPECT_EQ(at(65), (std::pair{std::uint8_t(20), std::uint16_t(1000)}));
    EXPECT_EQ(at(5), (std::pair{std::uint8_t(0), std::uint16_t(1000)}));
    EXPECT_EQ(at(150), (std::pair{std::uint8_t(0), std::uint16_t(1000)})) << "outside the buttons";
}

TEST_F(PushRadio, AHostChangeRedrawsOnlyTheTwoButtonsUntilTheySettle) {
    UIPushRadio& radio = radioOf(client.steps(), row);
    for (int i = 0; i < 60; ++i)
        animate(1.0 / 60);
    // Clears what placing and settling left behind, so that the next answer is about the host's
    // change alone.
    takeDirty();
    std::thread([this] { client.steps().setFromHost(1); }).join();
    EXPECT_TRUE(takeDirty());
    animate(1.0 / 60);
    Vec<box2i> dirty;
    gui->context().dirtyListPBR.pullAllRectangles(dirty);
    // The old button, 2, and the new one, 4. Exactly two rectangles means that button 3 between
    // them is not redrawn.
    ASSERT_EQ(dirty.size(), 2u);
    for (const box2i& b : dirty)
        EXPECT_TRUE(b == row[2] || b == row[4]);
    int frames = 1;
    // The comma runs one frame and then asks whether it left anything to redraw, so the loop ends
    // at the first quiet frame. More than 3 frames shows a gradual change, fewer than 120 that it
    // comes to rest within two seconds.
    while (frames < 120 && (animate(1.0 / 60), takeDirty()))
        ++frames;
    EXPECT_GT(frames, 3);
    EXPECT_LT(frames, 120);
    (void)radio;
}

TEST_F(PushRadio, ADependentGroupLightsDimWhileDisabledAndAClickEnablesFirst) {
    UIPushRadio& radio = radioOf(client.steps(), row, &client.power());
    // A value unlike the usual 60 of a selected button and the 20 of a hovered one, so the pixel
    // tells which rule was applied.
    radio.disabledSelectedEmissive = 7;
    radio.forceEnableOnClick = true;
    EXPECT_FALSE(radio.isEnabled());
    for (int i = 0; i < 60; ++i)
        animate(1.0 / 60);
    hover(5, 10);
    test::PBRMaps maps(200, 100);
    maps.draw(radio);
    EXPECT_EQ(maps.diffuse.imageRef().at(45, 10).a, 7);
    EXPECT_EQ(maps.diffuse.imageRef().at(5, 10).a, 20) << "hover lights while disabled";

    press(5, 10);
    release();
    EXPECT_TRUE(radio.isEnabled());
    EXPECT_EQ(client.steps().value(), 0);
    // The enabling gesture on parameter 3 is complete before the selection on parameter 1 begins;
    // the two are not nested.
    EXPECT_EQ(hostLog(),
              (Log{"begin 3", "set 3 1.000000", "end 3", "begin 1", "set 1 0.000000", "end 1"}));
}

} // namespace
} // namespace varno
