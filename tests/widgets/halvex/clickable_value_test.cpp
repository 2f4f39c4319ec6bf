/*
 * Tests a mark that sets its parameter to a fixed value when clicked: the edit it sends, the
 * pixels it draws into the diffuse map and its repaints on hover. The clicks are judged by the
 * parameter and the host's log, the drawing by single pixels whose distance from the centre gives
 * a weight that can be worked out by hand.
 */
#include "widgets/halvex/clickable_value.h"

#include "../widget_bench.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace halvex {
namespace {

using Log = std::vector<std::string>;
using varno::RGBA;

class ClickableValue : public test::WidgetBench {
protected:
    /// 11 x 11 at the corner: the mark's centre is (5, 5).
    UIClickableValue& mark() { return place<UIClickableValue>({0, 0, 11, 11}, client.amount()); }

    varno::ImageRef<RGBA> draw(varno::UIElement& e) {
        // New maps for each call keep one drawing from being blended over the last. The returned
        // view points into them, so it is valid only until the next draw.
        maps = std::make_unique<test::PBRMaps>(20, 20);
        maps->draw(e);
        return maps->diffuse.imageRef();
    }

    std::unique_ptr<test::PBRMaps> maps;
};

TEST_F(ClickableValue, ClickSetsItsValueHeldToTheRangeInOneEdit) {
    const struct {
        float clickValue;
        double expected;
    } cases[] = {{40, 40}, {150, 100}, {-5, 0}};
    UIClickableValue& m = mark();
    for (const auto& c : cases) {
        m.clickValue = c.clickValue;
        hostLog();
        ASSERT_TRUE(press(5, 5));
        release();
        EXPECT_EQ(client.amount().value(), c.expected);
        // Taken once into a variable, since reading the log empties it.
        const Log log = hostLog();
        ASSERT_EQ(log.size(), 3u);
        EXPECT_EQ(log[0], "begin 0");
        EXPECT_EQ(log[2], "end 0");
    }
}

TEST_F(ClickableValue, WithoutAValueAClickEditsNothing) {
    UIClickableValue& m = mark();
    // Not-a-number is the default and stands for "no value", which leaves every real number, 0
    // included, usable as a click value.
    ASSERT_TRUE(std::isnan(m.clickValue));
    press(5, 5);
    release();
    EXPECT_EQ(client.amount().value(), 25);
    EXPECT_EQ(hostLog(), (Log{}));
}

TEST_F(ClickableValue, DiscFadesOverItsLastPixel) {
    const struct {
        int x, y;
        float opacity;
        RGBA expected;
    } cases[] = {
        {5, 5, 1, {80, 80, 80, 0}},    // the centre
        {7, 5, 1, {80, 80, 80, 0}},    // d2 = 4 = (r - 1)^2: weight 1
        {7, 6, 1, {64, 64, 64, 0}},    // d2 = 5: alpha trunc(0.8 x 255 + 0.5) = 204
        {8, 5, 1, {0, 0, 0, 0}},       // d2 = 9 = r^2: outside
        {5, 5, 0.5f, {40, 40, 40, 0}}, // alpha 128
        {7, 6, 0.5f, {32, 32, 32, 0}}, // alpha 102
    };
    UIClickableValue& m = mark();
    for (const auto& c : cases) {
        m.markOpacity = c.opacity;
        EXPECT_EQ(draw(m).at(c.x, c.y), c.expected) << c.x << ", " << c.y << " at " << c.opacity;
    }
    m.markShape = MarkShape::square; // from (2, 2) to (8, 8)
    m.markOpacity = 1;
    const varno::ImageRef<RGBA> d = draw(m);
    // The corner (2, 2) has d2 = 18 and would be empty for the disc, so it tells the two shapes
    // apart. Column 8 is already outside, as the end is exclusive.
    EXPECT_EQ(d.at(2, 2), (RGBA{80, 80, 80, 0}));
    EXPECT_EQ(d.at(7, 7), (RGBA{80, 80, 80, 0}));
    EXPECT_EQ(d.at(8, 5), (RGBA{0, 0, 0, 0}));
    EXPECT_EQ(maps->depth.imageRef().at(5, 5).l, 1000) << "depth is not touched";
}

TEST_F(ClickableValue, OnlyWhenHoveredShowsOnHoverAndRepaintsOnEachChange) {
    UIClickableValue& m = mark();
    m.onlyWhenHovered = true;
    EXPECT_EQ(draw(m).at(5, 5), (RGBA{0, 0, 0, 0}));
    // Clears what is already marked for repainting, so that the next answer is due to the hover
    // alone.
    takeDirty();
    moveTo(5, 5);
    EXPECT_TRUE(takeDirty());
    EXPECT_EQ(draw(m).at(5, 5), m.colorHovered);
    place<UIClickableValue>({30, 30, 60, 60}, client.amount());
    moveTo(50, 50); // onto another element
    EXPECT_TRUE(takeDirty());
    EXPECT_EQ(draw(m).at(5, 5), (RGBA{0, 0, 0, 0}));
}

} // namespace
} // namespace halvex
