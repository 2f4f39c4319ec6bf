/*
 * Tests a power button that switches a parameter by click or wheel and draws its symbol in a
 * colour for its state and hover. The input tests send events through the bench and then read both
 * the parameter and the host's log, which is emptied by each reading. The drawing test renders the
 * button alone on a transparent map, so alpha tells the shape and colour tells the state.
 */
#include "widgets/halvex/power_toggle.h"

#include "../widget_bench.h"
#include "raw_map.h"

#include <gmock/gmock.h>

namespace halvex {
namespace {

using Log = std::vector<std::string>;
using varno::RGBA;

class PowerToggle : public test::WidgetBench {
protected:
    // Index 0 holds the colours for on and index 1 those for off. All four differ by far more than
    // the tolerance of `isAbout`, so one pixel identifies both state and hover.
    UIPowerToggle& toggle(varno::Parameter& p) {
        auto& t = place<UIPowerToggle>({0, 0, 50, 50}, p);
        t.iconColor[0] = on;
        t.iconColor[1] = off;
        t.iconColorHovered[0] = onHovered;
        t.iconColorHovered[1] = offHovered;
        return t;
    }

    static constexpr RGBA on{0, 255, 0, 255};
    static constexpr RGBA off{255, 0, 0, 255};
    static constexpr RGBA onHovered{255, 255, 255, 255};
    static constexpr RGBA offHovered{0, 0, 255, 255};
};

TEST_F(PowerToggle, AClickTogglesAFloatBetweenItsEndsAndAltRestoresItsDefault) {
    toggle(client.amount());
    client.amount().setPlainFromGUI(0);
    hostLog();
    const struct {
        varno::MouseState state;
        double expected;
    } clicks[] = {
        {{}, 100}, {{}, 0}, {{.altPressed = true}, 25}, {{.altPressed = true}, 25}, {{}, 0},
    };
    for (const auto& c : clicks) {
        EXPECT_TRUE(press(25, 25, c.state));
        release();
        EXPECT_EQ(client.amount().value(), c.expected);
        const Log log = hostLog();
        ASSERT_EQ(log.size(), 3u);
        EXPECT_EQ(log.front(), "begin 0");
        EXPECT_EQ(log.back(), "end 0");
    }
}

TEST_F(PowerToggle, EveryWheelNotchTogglesABool) {
    toggle(client.power());
    // Two notches in the same direction switch on and then off, so the direction does not pick the
    // state.
    EXPECT_TRUE(wheel(25, 25, 1));
    EXPECT_TRUE(client.power().value());
    EXPECT_TRUE(wheel(25, 25, 1));
    EXPECT_FALSE(client.power().value());
    EXPECT_EQ(hostLog(),
              (Log{"begin 3", "set 3 1.000000", "end 3", "begin 3", "set 3 0.000000", "end 3"}));
}

TEST_F(PowerToggle, DrawsThePowerSymbolInTheColourOfItsStateAndHover) {
    UIPowerToggle& t = toggle(client.power());
    // Points of the 3750-unit design square, seen at 50 pixels.
    const struct {
        // One pixel spans 3750 / 50 = 75 design units, so column 25 begins at the middle, 1875.
        int x, y;
        bool inked;
        const char* where;
    } points[] = {
        {25, 4, true, "the bar's top"},
        {25, 13, true, "the bar"},
        {25, 27, false, "inside the ring"},
        {25, 44, true, "the ring's bottom"},
        {8, 28, true, "the ring's left"},
        {31, 10, false, "the gap beside the bar"},
        {38, 16, true, "the ring beyond the gap"},
        {2, 2, false, "the corner"},
    };
    test::RawMap offMap(50, 50);
    offMap.draw(t);
    test::savePicture(offMap.image.imageRef(), "halvex_power_toggle");
    for (const auto& p : points)
        EXPECT_EQ(offMap.at(p.x, p.y).a > 128, p.inked) << p.where;
    EXPECT_PRED2(test::isAbout, offMap.at(25, 13), off);

    const auto barColour = [&] {
        // Each reading gets an empty map, so the edges of an earlier drawing can't add up with the
        // new one.
        test::RawMap map(50, 50);
        map.draw(t);
        return map.at(25, 13);
    };

    client.power().setFromHost(1);
    EXPECT_PRED2(test::isAbout, barColour(), on);
    moveTo(25, 25);
    EXPECT_PRED2(test::isAbout, barColour(), onHovered);
    gui->windowListener().onMouseExitedWindow();
    EXPECT_PRED2(test::isAbout, barColour(), on);
}

} // namespace
} // namespace halvex
