/*
 * Exercises a drop-down bound to the five-valued parameter `steps`: unfolding, choosing,
 * resetting, folding and wheel steps, and the row colours it paints. The tests place it through
 * dropdown, act with the bench's mouse calls, and compare isOpen, the parameter and the host log
 * with what is expected. Drawing goes through draw, which paints over white so that untouched
 * pixels are easy to tell from rows.
 */
#include "widgets/ui_dropdown.h"

#include "picture_strips.h"
#include "support/lato_font.h"
#include "widget_bench.h"
#include "widgets/knob.h"

#include <gtest/gtest.h>

#include <string_view>

namespace varno {
namespace {

using Log = std::vector<std::string>;

constexpr std::string_view names[] = {"Zero", "One", "Two", "Three", "Four"};
const RGBA white{255, 255, 255, 255};

/// The row colour at alpha 240 over white: floor((c x 240 + 255 x 15) / 255).
RGBA overWhite(RGBA c) {
    // The division drops the fraction: 150 gives (36000 + 3825) / 255 = 156, and 0 gives 15. Alpha
    // is mixed by the same rule, so 255 stays 255.
    const auto mix = [](int v) { return std::uint8_t((v * 240 + 255 * 15) / 255); };
    return {mix(c.r), mix(c.g), mix(c.b), mix(c.a)};
}

/// A drop-down over `steps` (0 to 4, default 2) at x 10 to 70: five rows of 20 pixels, and 3
/// more below the last.
class Dropdown : public test::WidgetBench {
protected:
    // A skip in SetUp keeps the test body from running, so `font`, still null in that case, is not
    // dereferenced by dropdown.
    void SetUp() override {
        if (test::latoBytes().empty())
            GTEST_SKIP() << "no " << test::latoPath;
        font = mallocNew<Font>(test::latoBytes());
    }

    UIDropdown& dropdown(std::span<const std::string_view> labels = names,
                         box2i position = {10, 0, 70, 103}) {
        return place<UIDropdown>(position, client.steps(), *font, labels);
    }

    /// The raw layer drawn over white.
    ImageRef<RGBA> draw(UIElement& e) {
        // The returned reference points into `raw`, which the next call refills; a test has to
        // finish with one picture before drawing another.
        raw.setSize(200, 100);
        test::fillImage(raw.imageRef(), white);
        const box2i all{0, 0, 200, 100};
        e.renderRaw(raw.imageRef(), std::span(&all, 1));
        return raw.imageRef();
    }

    Owned<Font> font;
    OwnedImage<RGBA> raw;
};

TEST_F(Dropdown, ClickUnfoldsAndAClickOnARowChoosesItsValue) {
    UIDropdown& d = dropdown();
    // Row colours are sampled close to the left edge and near a row's top, away from the middle of
    // the row where text would be.
    moveTo(12, 5);
    ImageRef<RGBA> r = draw(d);
    EXPECT_EQ(r.at(12, 2), overWhite(d.colorSelected)) << "the hovered top row";
    EXPECT_EQ(r.at(12, 30), white) << "the folded list is invisible";

    ASSERT_TRUE(press(12, 5));
    release();
    EXPECT_TRUE(d.isOpen());
    // Unfolding is not an edit, so the host hears nothing of it.
    EXPECT_TRUE(hostLog().empty());
    // Row 25 / 20 = 1, which differs from the current value 2, so the hovered and selected colours
    // can be told apart.
    moveTo(12, 25);
    r = draw(d);
    EXPECT_EQ(r.at(12, 22), overWhite(d.colorHovered));
    EXPECT_EQ(r.at(12, 42), overWhite(d.colorSelected)) << "the current value, 2";
    EXPECT_EQ(r.at(12, 62), overWhite(d.colorNormal));
    EXPECT_EQ(r.at(12, 101 - 5), overWhite(d.colorNormal));
    test::savePicture(r, "dropdown_open");

    ASSERT_TRUE(press(12, 70)); // row 3
    release();
    EXPECT_FALSE(d.isOpen());
    EXPECT_EQ(client.steps().value(), 3);
    EXPECT_EQ(hostLog(), (Log{"begin 1", "set 1 0.750000", "end 1"}));

    press(12, 5);
    release();
    // Five rows of 20 end at 100, so 101 is in the 3 spare pixels. The open list still takes the
    // click, so it does not reach whatever lies beneath.
    ASSERT_TRUE(press(12, 101)); // below the last full row: folds, changes nothing
    EXPECT_FALSE(d.isOpen());
    EXPECT_EQ(client.steps().value(), 3);
    EXPECT_TRUE(hostLog().empty());
    release();

    EXPECT_FALSE(press(12, 30)) << "a folded list takes only its top row";
}

TEST_F(Dropdown, FoldsWhenTheFocusMovesAway) {
    UIDropdown& d = dropdown();
    place<UIKnob>({100, 0, 200, 100}, client.amount());
    press(12, 5);
    release();
    ASSERT_TRUE(d.isOpen());
    // The click lands on the knob, outside the list, and folds it without the list being clicked.
    press(150, 50);
    release();
    EXPECT_FALSE(d.isOpen());
}

TEST_F(Dropdown, AltClickOnTheOpenListResetsAndFolds) {
    UIDropdown& d = dropdown();
    // Starting from 0 makes the reset to the default 2 visible. The log is not emptied afterwards,
    // because a change by the host adds no entry of its own.
    client.steps().setFromHost(0);
    press(12, 5);
    release();
    // Row 85 / 20 = 4 lies under the pointer, but with alt held the click gives the default 2
    // instead of 4.
    ASSERT_TRUE(press(12, 85, {.altPressed = true}));
    release();
    EXPECT_FALSE(d.isOpen());
    EXPECT_EQ(client.steps().value(), 2);
    EXPECT_EQ(hostLog(), (Log{"begin 1", "set 1 0.500000", "end 1"}));
}

TEST_F(Dropdown, WheelStepsWithWrapAroundWithoutUnfolding) {
    // A positive notch lowers the value and wraps from 0 to 4. For {2, -3, 3}, three single steps
    // would have wrapped round to 0.
    const struct {
        int start;
        int notches;
        int expected;
    } cases[] = {
        {2, 1, 1}, {0, 1, 4}, {4, -1, 0}, {2, -3, 3}, // a notch of any size is one step
    };
    UIDropdown& d = dropdown();
    for (const auto& c : cases) {
        // The host side takes a fraction of the range, so value k is k / 4.
        client.steps().setFromHost(c.start / 4.0);
        hostLog();
        EXPECT_TRUE(wheel(12, 5, c.notches));
        EXPECT_EQ(client.steps().value(), c.expected) << c.start << " " << c.notches;
        const Log log = hostLog();
        ASSERT_EQ(log.size(), 3u);
        EXPECT_EQ(log.front(), "begin 1");
        EXPECT_EQ(log.back(), "end 1");
    }
    // The list was never clicked, and the wheel alone must leave it folded.
    EXPECT_FALSE(d.isOpen());
}

TEST_F(Dropdown, LabelsAndPictureBandsShowInTheRows) {
    constexpr std::string_view twoLabels[] = {"Zero", "One"};
    UIDropdown& d = dropdown(twoLabels);
    d.textColor = {0, 0, 0, 255};
    client.steps().setFromHost(1);
    ImageRef<RGBA> r = draw(d);
    int dark = 0;
    for (int x = 10; x < 70; ++x)
        dark += r.at(x, 10).r < 40;
    EXPECT_GT(dark, 3) << "the label of value 1";

    client.steps().setFromHost(1.0); // values 2 to 4 have no label: nothing to read out
    r = draw(d);
    EXPECT_EQ(r.at(40, 10), overWhite(d.colorNormal));

    // A picture given after the layout: one band per value, band k of grey 50 k, opaque.
    auto bands = mallocNew<OwnedImage<RGBA>>();
    // Five bands of 10 rows, in the order of the values.
    bands->setSize(30, 50);
    for (int k = 0; k < 5; ++k)
        test::fillImage(bands->imageRef().crop({0, 10 * k, 30, 10 * k + 10}),
                        RGBA{std::uint8_t(50 * k), std::uint8_t(50 * k), 0, 255});
    // The picture is moved in, so `bands` must not be used after this line.
    d.setImage(std::move(bands));
    // Value 3, so band 3 with its 150 is the one that should show in the folded row.
    client.steps().setFromHost(0.75);
    r = draw(d);
    // Band 3 at alpha 255 replaces the row colour; the mask keeps the row's alpha.
    EXPECT_EQ(r.at(40, 10), overWhite({150, 150, 0, 255}));
}

TEST_F(Dropdown, TooLowForItsValuesItNeitherTakesThePointerNorDraws) {
    // 4 / 5 is 0 in whole pixels, so no row has any height: there is nothing to click, and the
    // white ground must remain.
    UIDropdown& d = dropdown(names, {10, 0, 70, 4}); // 4 rows of pixels for 5 values
    EXPECT_FALSE(press(12, 1));
    EXPECT_FALSE(d.isOpen());
    const ImageRef<RGBA> r = draw(d);
    EXPECT_EQ(r.at(12, 1), white);
}

} // namespace
} // namespace varno
