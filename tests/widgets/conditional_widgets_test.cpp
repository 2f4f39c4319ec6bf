/*
 * Checks that a knob, a switch, a slider and a lamp follow their rules: how they look while a rule
 * fails, and how touching them can make it hold. Widgets are placed on a bench with a rule that
 * wants `power` at 1, then driven by simulated mouse input or by the host. The outcome is read
 * from the host log, the dirty state and single pixels of freshly drawn maps. A bare hostLog() or
 * takeDirty() discards what came before the step under test.
 */
#include "widgets/conditional_widgets.h"

#include "widget_bench.h"

#include <thread>

namespace varno {
namespace {

using Log = std::vector<std::string>;

// The quotient is rounded to the nearest whole number: 300 / 4 is 75, 765 / 4 is 191.25 and gives
// 191, and 3 / 4 gives 1.
TEST(GreyedColour, IsAQuarterOfTheSumWithAlphaKept) {
    const struct {
        RGBA in;
        RGBA expected;
    } cases[] = {
        {{200, 100, 0, 9}, {75, 75, 75, 9}},
        {{255, 255, 255, 255}, {191, 191, 191, 255}},
        {{0, 0, 0, 0}, {0, 0, 0, 0}},
        {{1, 1, 1, 3}, {1, 1, 1, 3}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(greyed(c.in), c.expected);
}

/// Everything that `power` enables, and whose rule it holds.
class Conditional : public test::WidgetBench {
protected:
    // `power` starts off, so the knob comes back disabled. The log is emptied last, so a test sees
    // its own edits only.
    UICondKnob& knob() {
        auto& k = place<UICondKnob>({0, 0, 100, 100}, client.amount());
        k.addCondition(client.power(), 1);
        hostLog();
        return k;
    }
    UICondSwitch& rocker() {
        auto& s = place<UICondSwitch>({150, 20, 180, 80}, client.pair());
        s.addCondition(client.power(), 1);
        hostLog();
        return s;
    }
};

TEST_F(Conditional, AKnobGreysItsTrailWhileItsRuleFailsAndRecoversWhenTheHostEnablesIt) {
    client.amount().setPlainFromGUI(100); // the trail lit all round
    UICondKnob& k = knob();
    ASSERT_FALSE(k.isEnabled());
    // Samples the trail near the left edge and the disc above its centre, in new maps so that
    // nothing from an earlier drawing remains.
    const auto trailAndDisc = [&] {
        test::PBRMaps maps(200, 100);
        maps.draw(k);
        return std::pair{maps.diffuse.imageRef().at(5, 50), maps.diffuse.imageRef().at(49, 30)};
    };
    // 30 pixels along the diagonal are about 21 on each axis, and 50 + 21 gives 71.
    const auto leadingDot = [&] { // at full value, 30 pixels from the centre toward lower right
        test::PBRMaps maps(200, 100);
        maps.draw(k);
        return maps.diffuse.imageRef().at(71, 71);
    };
    const RGBA disabledDot = leadingDot();
    EXPECT_GT(disabledDot.r, disabledDot.g) << "the dots keep their own colour";
    const auto [greyTrail, darkDisc] = trailAndDisc();
    {
        test::PBRMaps maps(200, 100);
        maps.draw(k);
        test::savePicture(maps.diffuse.imageRef(), "cond_knob_disabled");
    }
    EXPECT_NE(greyTrail.r, 0);
    EXPECT_EQ(greyTrail.r, greyTrail.g);
    EXPECT_EQ(greyTrail.g, greyTrail.b);
    EXPECT_EQ(k.knobDiffuse, (RGBA{233, 235, 236, 0})) << "the colours are restored";
    EXPECT_EQ(k.litTrailDiffuse, (RGBA{230, 80, 43, 192}));

    takeDirty();
    // The change comes from another thread, and the join makes sure that it is complete before the
    // state is read.
    std::thread([this] { client.power().setFromHost(1); }).join();
    EXPECT_TRUE(k.isEnabled());
    EXPECT_TRUE(takeDirty());
    const auto [trail, disc] = trailAndDisc();
    EXPECT_GT(trail.r, trail.g);
    EXPECT_GT(leadingDot().r, leadingDot().g);
    // The cast drops the fraction, so a channel of 233 would become 209.
    EXPECT_EQ(darkDisc.r, std::uint8_t(float(disc.r) * 0.9f)) << "the disc shaded by 0.9";
    EXPECT_EQ(hostLog(), Log{}) << "the knob's own parameter is not touched";
}

TEST_F(Conditional, GrabbingOrWheelingADisabledKnobSwitchesItsRuleOnInAnEditOfItsOwn) {
    UICondKnob& k = knob();
    k.forceEnableOnClick = true;
    // The point lies inside the widget's box but not on the disc, so the press is refused and the
    // rule stays off.
    EXPECT_FALSE(press(2, 2)) << "outside the disc nothing is forced";
    EXPECT_FALSE(k.isEnabled());

    ASSERT_TRUE(press(50, 50));
    EXPECT_TRUE(k.isEnabled());
    moveTo(50, 40);
    release();
    const Log log = hostLog();
    ASSERT_EQ(log.size(), 6u);
    // The rule's edit is closed before the knob's own begins. The fifth entry is the value set by
    // the move, which is not compared.
    EXPECT_EQ((Log{log[0], log[1], log[2], log[3]}),
              (Log{"begin 3", "set 3 1.000000", "end 3", "begin 0"}));
    EXPECT_EQ(log.back(), "end 0");

    client.power().setPlainFromGUI(false);
    hostLog();
    wheel(50, 50, 1);
    EXPECT_TRUE(k.isEnabled());
    EXPECT_EQ(hostLog().size(), 6u); // the notch, then the rule: one edit each
}

TEST_F(Conditional, ABlockingKnobLetsClicksThroughWhileDisabled) {
    place<UIOnOffSwitch>({0, 0, 100, 100}, client.pair()); // below the knob
    UICondKnob& k = knob();
    k.blockClicksUnlessEnabled();
    press(50, 50);
    release();
    EXPECT_EQ(client.pair().value(), 1) << "the switch below got the click";
    // With the rule holding, the knob takes the click. Had it gone through again, the switch below
    // would be back at 0.
    client.power().setPlainFromGUI(true);
    press(50, 50);
    release();
    EXPECT_EQ(client.pair().value(), 1);
}

TEST_F(Conditional, ASwitchStartsEnabledAndEnablesItsRulesWhenTouched) {
    auto& free = place<UICondSwitch>({100, 0, 140, 20}, client.power());
    EXPECT_TRUE(free.isEnabled()) << "no rule";
    free.setVisible(false);

    UICondSwitch& s = rocker();
    s.forceEnableOnClick = true;
    EXPECT_FALSE(s.isEnabled());
    press(165, 50);
    release();
    EXPECT_EQ(client.pair().value(), 1);
    EXPECT_TRUE(s.isEnabled());
    // Unlike the knob, the switch sets its own value first and forces the rule inside its own
    // gesture, so the two edits are nested.
    EXPECT_EQ(hostLog(),
              (Log{"begin 2", "set 2 1.000000", "begin 3", "set 3 1.000000", "end 3", "end 2"}));

    client.power().setPlainFromGUI(false);
    hostLog();
    for (const int notches : {1, -1}) { // either way inverts
        const int before = client.pair().value();
        wheel(165, 50, notches);
        EXPECT_EQ(client.pair().value(), 1 - before);
    }
    EXPECT_TRUE(s.isEnabled());
}

TEST_F(Conditional, ASwitchDrawsTheDisabledColoursWhileItsRuleFails) {
    UICondSwitch& s = rocker();
    // Entry 0 is for on and entry 1 for off; two different colours tell which one was used.
    s.disabledColors = {RGBA{10, 20, 30, 0}, RGBA{40, 50, 60, 0}};
    const auto centre = [&] {
        test::PBRMaps maps(200, 100);
        maps.draw(s);
        return maps.diffuse.imageRef().at(165, 50);
    };
    EXPECT_EQ(centre(), (RGBA{40, 50, 60, 0})) << "entry 1 for off";
    client.power().setPlainFromGUI(true);
    EXPECT_EQ(centre(), s.diffuseOff);
    EXPECT_EQ(s.diffuseOn, (RGBA{230, 80, 43, 200})) << "restored";
}

TEST_F(Conditional, ASliderAndALampFollowTheirRules) {
    auto& slider = place<UICondSlider>({110, 0, 130, 100}, client.amount());
    slider.condLogic.add({Condition::Type::equal, &client.power(), 1});
    auto& lamp = place<UICondLED>({140, 0, 150, 10});
    lamp.condLogic.add({Condition::Type::equal, &client.power(), 1});
    const auto lampColour = [&] {
        test::PBRMaps maps(200, 100);
        maps.draw(lamp);
        return maps.diffuse.imageRef().at(145, 5);
    };
    EXPECT_EQ(lampColour(), lamp.colorOff);
    EXPECT_FALSE(press(145, 5)) << "the lamp takes no click";

    test::PBRMaps maps(200, 100);
    maps.draw(slider);
    // The slider was just drawn disabled, so this shows that its handle colour is put back
    // afterwards.
    EXPECT_EQ(slider.handleDiffuse, (RGBA{248, 245, 233, 16}));
    hostLog();
    // The wheel makes two edits of three entries each, the slider's own and the rule's. The lamp
    // watches the same switch and lights up with it.
    wheel(120, 50, 1);
    EXPECT_EQ(client.power().value(), true);
    EXPECT_EQ(hostLog().size(), 6u);
    EXPECT_EQ(lampColour(), lamp.colorOn);
}

} // namespace
} // namespace varno
