/*
 * Drives a 40 x 80 switch with a simulated pointer, wheel and host, then checks the parameter, the
 * log of host calls and the drawn pixels. Each test places one switch on a parameter through the
 * fixture's helper and acts on it through the bench. The rendering tests call animate before they
 * draw a changed value, because the picture follows the parameter over time.
 */
#include "widgets/on_off_switch.h"

#include "widget_bench.h"

#include <gmock/gmock.h>

#include <cmath>
#include <tuple>

namespace varno {
namespace {

using Log = std::vector<std::string>;

class Switch : public test::WidgetBench {
protected:
    UIOnOffSwitch& switchOf(Parameter& param) {
        return place<UIOnOffSwitch>({0, 0, 40, 80}, param);
    }
};

TEST_F(Switch, OnePressInvertsOnceInOneGesture) {
    switchOf(client.power());
    ASSERT_TRUE(press(20, 40));
    EXPECT_TRUE(client.power().value());
    // This press must leave the value alone, or a double click would switch on and straight off
    // again. The log below covers both presses and still holds a single begin, set and end.
    EXPECT_FALSE(press(20, 40, {}, true)) << "the second click of a double click";
    EXPECT_TRUE(client.power().value());
    release();
    EXPECT_EQ(hostLog(), (Log{"begin 3", "set 3 1.000000", "end 3"}));

    press(20, 40);
    release();
    EXPECT_FALSE(client.power().value());
}

TEST_F(Switch, AltClickSetsTheDefaultAndTheWheelInverts) {
    switchOf(client.power());
    // Starting from off is the telling case: a plain click would end at on there, while from on a
    // plain click and an alt click both end at off.
    for (const bool start : {false, true}) {
        client.power().setFromHost(start ? 1 : 0);
        press(20, 40, {.altPressed = true});
        release();
        EXPECT_FALSE(client.power().value());
    }
    // Each round starts from off, so both directions of the wheel have to switch on.
    for (const int notches : {1, -1}) {
        EXPECT_TRUE(wheel(20, 40, notches));
        EXPECT_TRUE(client.power().value());
        client.power().setFromHost(0);
    }
}

TEST_F(Switch, IntegerParameterGoesFromAnyOnValueToZeroAndBackToOne) {
    switchOf(client.steps());
    client.steps().setFromHost(0.5); // 2 of 0..4
    press(20, 40);
    release();
    EXPECT_EQ(client.steps().value(), 0);
    press(20, 40);
    release();
    // The earlier 2 is not restored: switching on gives 1.
    EXPECT_EQ(client.steps().value(), 1);
}

TEST_F(Switch, RampIsFlatHalfwayAndTiltsTheOtherWayWhenOn) {
    UIOnOffSwitch& sw = switchOf(client.power());
    OwnedImage<RGBA> diffuse;
    OwnedImage<RGBA> material;
    OwnedImage<L16> depth;
    for (auto* image : {&diffuse, &material})
        image->setSize(40, 80);
    depth.setSize(40, 80);
    const box2i all{0, 0, 40, 80};
    const auto draw = [&] {
        sw.renderPBR(diffuse.imageRef(), depth.imageRef(), material.imageRef(), std::span(&all, 1));
    };
    const auto column = [&] { // the ramp's top and bottom rows, and the base beside it
        // Rows 8 and 71 are equally far from the two ends of the 80 rows, so their depths can be
        // compared directly.
        return std::tuple(int(depth.imageRef().at(20, 8).l), int(depth.imageRef().at(20, 71).l),
                          int(depth.imageRef().at(2, 40).l));
    };

    draw();
    const auto [offTop, offBottom, base] = column();
    EXPECT_EQ(base, 0);
    EXPECT_GT(offTop, 25000);
    EXPECT_LT(offBottom, 5000);

    client.power().setFromHost(1);
    const double halfway = std::log(2.0) / sw.animationSpeed; // e^(-dt speed) = 1/2
    animate(halfway);
    draw();
    const auto [midTop, midBottom, midBase] = column();
    // Halfway between two mirrored tilts there is no tilt, so both ends meet at one depth; the 1
    // allows for rounding.
    EXPECT_NEAR(midTop, 15000, 1);
    EXPECT_NEAR(midBottom, 15000, 1);

    animate(10);
    draw();
    const auto [onTop, onBottom, onBase] = column();
    EXPECT_LT(onTop, 5000);
    EXPECT_GT(onBottom, 25000);
    EXPECT_EQ(midBase, 0);
    EXPECT_EQ(onBase, 0);
}

TEST_F(Switch, WithoutDiffuseOnlyTheGlowChanges) {
    UIOnOffSwitch& sw = switchOf(client.power());
    sw.drawDiffuse = false;
    client.power().setFromHost(1);
    animate(10);
    OwnedImage<RGBA> diffuse;
    OwnedImage<RGBA> material;
    OwnedImage<L16> depth;
    for (auto* image : {&diffuse, &material})
        image->setSize(40, 80);
    depth.setSize(40, 80);
    // A different value in each channel shows which ones get written: inside the switch 1, 2, 3
    // stay and only alpha goes from 4 to 200.
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 40; ++x)
            diffuse.imageRef().at(x, y) = RGBA{1, 2, 3, 4};
    const box2i all{0, 0, 40, 80};
    sw.renderPBR(diffuse.imageRef(), depth.imageRef(), material.imageRef(), std::span(&all, 1));
    EXPECT_EQ(diffuse.imageRef().at(20, 40), (RGBA{1, 2, 3, 200}));
    EXPECT_EQ(diffuse.imageRef().at(1, 40), (RGBA{1, 2, 3, 4})); // in the margin
}

} // namespace
} // namespace varno
