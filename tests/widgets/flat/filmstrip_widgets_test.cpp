/*
 * Drives the filmstrip knob, the filmstrip slider and the image switch with mouse input, then
 * compares the parameter, the host's log and the drawn pixels. The strips give each frame a known
 * colour, so one pixel tells which frame was drawn. Reading hostLog() also empties it, which is
 * why tests call it without using the result before the step they measure. Values given to
 * setFromHost run from 0 to 1, whatever the parameter's own range.
 */
#include "widgets/flat/filmstrip_knob.h"
#include "widgets/flat/filmstrip_slider.h"
#include "widgets/flat/image_switch.h"

#include "../picture_strips.h"
#include "../widget_bench.h"

#include <gtest/gtest.h>

namespace varno {
namespace {

using Log = std::vector<std::string>;
const RGBA white{255, 255, 255, 255};

class Filmstrip : public test::WidgetBench {
protected:
    Filmstrip() {
        test::fillFilmstrip(strip, 64, 10, 10);
        test::fillFilmstrip(strip5, 5, 10, 10);
    }

    // Only a count of 5 selects the short strip. Any other count is paired with the 64 frame
    // strip, whether or not it fits.
    UIFilmstripKnob& knob(Parameter& param, int frames = 64, box2i at = {0, 0, 10, 10}) {
        return place<UIFilmstripKnob>(at, param, frames == 5 ? &strip5 : &strip, frames);
    }

    /// The raw layer over white, drawn whole.
    ImageRef<RGBA> draw(UIElement& e) {
        raw.setSize(200, 100);
        test::fillImage(raw.imageRef(), white);
        const box2i all{0, 0, 200, 100};
        e.renderRaw(raw.imageRef(), std::span(&all, 1));
        return raw.imageRef();
    }

    /// Whether the log is one edit of parameter `index` with at least one value in it.
    static bool oneEdit(const Log& log, int index) {
        // Counting the "begin" lines rejects two edits in a row: begin, set, end, begin, end has
        // the right first and last line but holds two begins. The size of 3 rejects a begin and
        // end with nothing between.
        const std::string i = std::to_string(index);
        return log.size() >= 3 && log.front() == "begin " + i && log.back() == "end " + i &&
               std::count(log.begin(), log.end(), "begin " + i) == 1;
    }

    OwnedImage<RGBA> strip;  // 64 frames of 10 x 10
    OwnedImage<RGBA> strip5; // 5 frames of 10 x 10
    OwnedImage<RGBA> raw;
};

TEST_F(Filmstrip, KnobShowsTheFrameNearestTheValueWithHalfWayGoingUp) {
    const struct {
        Parameter& param;
        int frames;
        double value;
        int frame;
    } cases[] = {
        {client.amount(), 64, 0, 0},
        {client.amount(), 64, 0.5, 32}, // 63 x 0.5 = 31.5
        {client.amount(), 64, 1, 63},
        {client.steps(), 5, 0.75, 3},
    };
    // Column 10 is the first one right of the knob, so white there shows that the right edge is
    // exclusive and nothing spills over.
    for (const auto& c : cases) {
        UIFilmstripKnob& k = knob(c.param, c.frames);
        c.param.setFromHost(c.value);
        const ImageRef<RGBA> r = draw(k);
        EXPECT_EQ(k.currentFrame(), c.frame) << c.value;
        EXPECT_EQ(r.at(4, 4), test::frameColour(c.frame)) << c.value;
        EXPECT_EQ(r.at(10, 4), white);
        k.setVisible(false);
    }
}

TEST_F(Filmstrip, KnobFramesFollowANewSize) {
    UIFilmstripKnob& k = knob(client.amount());
    client.amount().setFromHost(0.5);
    EXPECT_EQ(draw(k).at(9, 9), test::frameColour(32));
    k.setPosition({0, 0, 24, 30}); // frames resampled from 10 x 10 to 24 x 30, each once
    const ImageRef<RGBA> r = draw(k);
    EXPECT_EQ(r.at(0, 0), test::frameColour(32));
    EXPECT_EQ(r.at(23, 29), test::frameColour(32));
    EXPECT_EQ(r.at(24, 29), white);
    // A change of value after the resize has to show another frame at the new size too, not the
    // one resampled for 0.5.
    client.amount().setFromHost(0);
    EXPECT_EQ(draw(k).at(12, 15), test::frameColour(0));
}

TEST_F(Filmstrip, KnobDragsInTheDiscAndFreesTheEndsAfterEachDrag) {
    knob(client.amount(), 64, {0, 0, 100, 100});
    // The disc has radius 50 about (50, 50). The point (3, 3) lies 47 away on both axes, about 66
    // from the centre.
    EXPECT_FALSE(press(3, 3)) << "a corner outside the disc";
    EXPECT_TRUE(hostLog().empty());

    // The drag starts at the default of 0.25, and a full height of 100 rows is worth 0.25, so 50
    // rows up give 0.375. Once the value has stopped at 0 on row 200, moving back up from 240 to
    // 220 must not raise it, because the pointer is still below that row.
    ASSERT_TRUE(press(50, 50));
    moveTo(50, 0); // half a height up: + 0.125
    EXPECT_NEAR(client.amount().getNormalized(), 0.375, 1e-6);
    moveTo(50, 200); // two heights down: 0, reached at row 200
    moveTo(50, 240);
    moveTo(50, 220);
    EXPECT_EQ(client.amount().value(), 0) << "below the row where 0 was reached";
    release();
    EXPECT_TRUE(oneEdit(hostLog(), 0));

    // The next drag moves freely below that row.
    client.amount().setFromHost(0.5);
    // From row 90 to 260 is 1.7 heights, or 0.425 of the range, which leaves 0.075. A stop left
    // over from the first drag at row 200 would give another result.
    ASSERT_TRUE(press(50, 90));
    moveTo(50, 260);
    EXPECT_NEAR(client.amount().getNormalized(), 0.075, 1e-6);
    release();
}

TEST_F(Filmstrip, WheelNotchesAreEditsAndMoveIntegersByAWholeValue) {
    // One notch moves a float by 1 / 30, so 3 notches add 0.1. An integer moves by one whole value
    // instead: a quarter of the range for 0 to 4, and the entire range for 0 to 1.
    const struct {
        Parameter& param;
        double start;
        int notches;
        double expected;
    } cases[] = {
        {client.amount(), 0.25, 3, 0.35},
        {client.steps(), 0.5, 1, 0.75},
        {client.steps(), 0.5, -1, 0.25},
        {client.pair(), 0, 1, 1},
    };
    for (const auto& c : cases) {
        UIFilmstripKnob& k = knob(c.param, 64, {0, 0, 100, 100});
        c.param.setFromHost(c.start);
        hostLog();
        EXPECT_TRUE(wheel(50, 50, c.notches));
        EXPECT_NEAR(c.param.getNormalized(), c.expected, 1e-6) << c.param.name();
        EXPECT_TRUE(oneEdit(hostLog(), c.param.index()));
        // The cases share one position, so each knob is hidden to leave the wheel to the next.
        k.setVisible(false);
    }
}

TEST_F(Filmstrip, DisabledKnobOnlyResets) {
    UIFilmstripKnob& k = knob(client.amount(), 64, {0, 0, 100, 100});
    k.disable();
    client.amount().setFromHost(0.8);
    hostLog();
    EXPECT_FALSE(wheel(50, 50, 1));
    // The plain press still opens and closes an edit with the host, but no value is sent between,
    // however far the pointer moves. The later press with true as its last argument does reset the
    // parameter to 25.
    press(50, 50);
    moveTo(50, 0);
    release();
    EXPECT_NEAR(client.amount().getNormalized(), 0.8, 1e-9);
    EXPECT_EQ(hostLog(), (Log{"begin 0", "end 0"}));
    press(50, 50, {}, true);
    release();
    EXPECT_EQ(client.amount().value(), 25);
}

TEST_F(Filmstrip, MissingOrShortStripsDrawNothing) {
    OwnedImage<RGBA> empty;
    const struct {
        const char* what;
        const OwnedImage<RGBA>* strip;
        int frames;
    } cases[] = {
        {"no strip", nullptr, 64},
        {"no frames", &strip, 0},
        {"an empty strip", &empty, 64},
        {"more frames than rows", &strip, 1000},
    };
    for (const auto& c : cases) {
        auto& k = place<UIFilmstripKnob>({0, 0, 10, 10}, client.amount(), c.strip, c.frames);
        EXPECT_EQ(draw(k).at(4, 4), white) << c.what;
        k.setVisible(false);
    }
    // The slider's frames are `sourceFrameHeight` rows: 64 of 20 rows need twice the strip.
    auto& s = place<UIFilmstripSlider>({0, 0, 10, 10}, client.amount(), &strip, 64, 20);
    client.amount().setFromHost(1);
    // Frame 63 would begin at row 63 x 20 = 1260, while the strip ends at 640. Frame 0 needs just
    // rows 0 to 19, so it is drawn although the strip as a whole is too short.
    EXPECT_EQ(draw(s).at(4, 4), white) << "frame 63 lies beyond the strip";
    client.amount().setFromHost(0);
    EXPECT_NE(draw(s).at(4, 4), white);
}

TEST_F(Filmstrip, SliderDragsAlongItsTravel) {
    // The travel is 40 pixels and worth 0.25, so 20 pixels change the value by 0.125. The first
    // and last cases also move the pointer across the travel, which must have no effect.
    const struct {
        std::int32_t horizontal;
        int toX, toY;
        double expected;
    } cases[] = {
        {0, 20, 20, 0.375}, // up half the height
        {0, 40, 60, 0.125},
        {1, 60, 40, 0.375}, // right half the width
        {1, 20, 90, 0.125},
    };
    for (const auto& c : cases) {
        auto& s = place<UIFilmstripSlider>({20, 20, 60, 60}, client.amount(), &strip, 64, 10);
        s.horizontal = c.horizontal;
        client.amount().setFromHost(0.25);
        hostLog();
        ASSERT_TRUE(press(40, 40)) << "anywhere in the element";
        moveTo(c.toX, c.toY);
        release();
        EXPECT_NEAR(client.amount().getNormalized(), c.expected, 1e-6) << c.horizontal;
        EXPECT_TRUE(oneEdit(hostLog(), 0));
        s.setVisible(false);
    }
}

TEST_F(Filmstrip, SliderResetsWheelsAndFreesTheEndsAfterADrag) {
    auto& s = place<UIFilmstripSlider>({0, 0, 10, 100}, client.amount(), &strip, 64, 10);
    client.amount().setFromHost(0.5);
    hostLog();
    press(5, 50, {.altPressed = true});
    release();
    EXPECT_EQ(client.amount().value(), 25);
    // The reset is an edit of its own, complete before the ordinary edit of the press begins. The
    // release ends that second edit, which carries no value as the pointer did not move.
    EXPECT_EQ(hostLog(), (Log{"begin 0", "set 0 0.250000", "end 0", "begin 0", "end 0"}));

    EXPECT_TRUE(wheel(5, 50, -3, {.shiftPressed = true})); // 3 fine notches of 1 / 300
    EXPECT_NEAR(client.amount().getNormalized(), 0.24, 1e-6);
    EXPECT_TRUE(oneEdit(hostLog(), 0));

    // From 0.24 on row 50, the 130 rows to 180 would take away 0.325, so the value stops at 0. Row
    // 190 is still below 180 and keeps it there.
    press(5, 50);
    moveTo(5, 180); // 0 reached at row 180
    moveTo(5, 200);
    moveTo(5, 190);
    EXPECT_EQ(client.amount().value(), 0);
    release();
    client.amount().setFromHost(0.5);
    press(5, 90);
    moveTo(5, 190); // a height down, below the last drag's row of 0
    EXPECT_NEAR(client.amount().getNormalized(), 0.25, 1e-6);
    release();
    s.disable();
    EXPECT_FALSE(wheel(5, 50, 1));
}

TEST_F(Filmstrip, ImageSwitchTogglesOncePerPressAndShowsItsState) {
    const auto on = test::plainPicture(10, 10, {250, 0, 0, 255});
    const auto off = test::plainPicture(10, 10, {0, 0, 250, 128});
    auto& s = place<UIImageSwitch>({0, 0, 10, 10}, client.power(), on.get(), off.get());
    // Off at alpha 128 over white: floor((250 x 128 + 255 x 127) / 255) for blue.
    EXPECT_EQ(draw(s).at(3, 3), (RGBA{127, 127, 252, 191}));

    ASSERT_TRUE(press(3, 3));
    // The value is sent on the press, and the edit stays open until the release, whose "end" is
    // read separately below.
    EXPECT_EQ(hostLog(), (Log{"begin 3", "set 3 1.000000"}));
    EXPECT_TRUE(client.power().value());
    EXPECT_EQ(draw(s).at(9, 9), (RGBA{250, 0, 0, 255}));
    EXPECT_FALSE(press(3, 3)) << "held: no second toggle";
    release();
    EXPECT_EQ(hostLog(), (Log{"end 3"}));

    press(3, 3, {.altPressed = true});
    release();
    EXPECT_FALSE(client.power().value()) << "Alt gives the default";
    EXPECT_EQ(hostLog(), (Log{"begin 3", "set 3 0.000000", "end 3"}));

    auto& bare = place<UIImageSwitch>({20, 0, 30, 10}, client.power(), nullptr, nullptr);
    EXPECT_EQ(draw(bare).at(25, 5), white) << "no picture";
}

} // namespace
} // namespace varno
