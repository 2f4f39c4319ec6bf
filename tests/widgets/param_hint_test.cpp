/*
 * Checks when a parameter hint appears, what it says and what it draws. The fixture places a knob
 * and a hint on the same parameter; pointer and wheel act on the knob, and the hint has to react
 * to that gesture. Time passes only through the animation calls, so each check of the visibility
 * follows a stretch of simulated frames.
 */
#include "widgets/param_hint.h"

#include "support/lato_font.h"
#include "widget_bench.h"
#include "widgets/knob.h"

#include <gmock/gmock.h>

namespace varno {
namespace {

/// Shows what the hint would draw.
class SeenHint final : public UIParamHint {
public:
    using UIParamHint::shownText;
    using UIParamHint::UIParamHint;
    using UIParamHint::visibility;
};

class Hint : public test::WidgetBench {
protected:
    static constexpr double frame = 1.0 / 60;

    void SetUp() override {
        knob = &place<UIKnob>({0, 0, 100, 100}, client.amount());
        hint = &place<SeenHint>({20, 60, 80, 80}, client.amount());
        // The hint's rectangle lies inside the knob's, so the order decides which of them is on
        // top.
        hint->setZOrder(3);
    }

    // Runs whole frames, rounding up: 0.11 s at 60 frames a second is 6.6 frames, so 7 run. Checks
    // close to the end of a fade therefore need a margin of a frame or so.
    void animateFor(double seconds) {
        for (double t = 0; t < seconds; t += frame)
            animate(frame);
    }

    UIKnob* knob = nullptr;
    SeenHint* hint = nullptr;
};

TEST_F(Hint, PressShowsTheCurrentValueAndReleaseFadesOutAfterTheHold) {
    client.amount().setFromHost(0.5);
    animateFor(1);
    EXPECT_EQ(hint->visibility, 0);

    press(50, 50); // no move: no change, yet the value is shown
    animateFor(hint->fadeInDuration + frame);
    EXPECT_EQ(hint->visibility, 1);
    EXPECT_EQ(hint->shownText(), "50.00 %");
    animateFor(3);
    EXPECT_EQ(hint->visibility, 1) << "shown while the button is held";

    // Ten pixels upwards add 2.5 points, and one frame is enough for the text to follow.
    moveTo(50, 40);
    animate(frame);
    EXPECT_EQ(hint->shownText(), "52.50 %");
    release();
    // Stopping 0.1 s early, six frames, keeps the rounding from running into the fade.
    animateFor(hint->holdDuration - 0.1);
    EXPECT_EQ(hint->visibility, 1);
    animateFor(0.1 + hint->fadeOutDuration + 2 * frame);
    EXPECT_EQ(hint->visibility, 0);
}

TEST_F(Hint, HostAutomationAndANotchThatChangesNothingLeaveItHidden) {
    client.amount().setFromHost(0.9);
    animateFor(0.5);
    EXPECT_EQ(hint->visibility, 0);
    EXPECT_EQ(hint->shownText(), "");

    // At the maximum an upward notch has nothing to add, so the hint stays away, unlike after a
    // press, which shows it without a change.
    client.amount().setFromHost(1);
    wheel(50, 50, 1);
    animateFor(0.5);
    EXPECT_EQ(hint->visibility, 0);
}

TEST_F(Hint, WheelNotchShowsItForTheHold) {
    wheel(50, 50, 1);
    animateFor(0.5);
    EXPECT_EQ(hint->visibility, 1);
    animateFor(1);
    EXPECT_EQ(hint->visibility, 0);
}

TEST_F(Hint, TakesNoPointerEvents) {
    moveTo(50, 70); // over the hint, which lies above the knob
    EXPECT_EQ(gui->context().hovered, knob);
    EXPECT_TRUE(press(50, 70));
    EXPECT_EQ(gui->context().dragged, knob);
    release();
}

TEST_F(Hint, TextIsTheValueABlankAndTheUnitCutToItsBuffer) {
    auto& plain = place<SeenHint>({0, 0, 10, 10}, client.steps());
    EXPECT_EQ(plain.paramString(), "2 ");
    auto& verbose = place<SeenHint>({0, 0, 10, 10}, client.verbose());
    const std::string_view text = verbose.paramString();
    // The value survives the cut: "0.50 " takes 5 characters and leaves 250 for the unit.
    EXPECT_EQ(text.size(), 255u);
    EXPECT_THAT(std::string(text), testing::StartsWith("0.50 uuu"));
}

TEST_F(Hint, DrawsItsPlateWithOrWithoutAFont) {
    press(50, 50);
    animateFor(0.5);
    const std::vector<std::uint8_t>& lato = test::latoBytes();
    // Without the font's bytes this stays null, and both rounds below then check the plate alone.
    Owned<Font> font;
    if (!lato.empty())
        font = mallocNew<Font>(std::span(lato.data(), lato.size()));

    for (Font* f : {static_cast<Font*>(nullptr), font.get()}) {
        hint->font = f;
        hint->setDirtyWhole();
        OwnedImage<RGBA> diffuse;
        OwnedImage<RGBA> material;
        OwnedImage<L16> depth;
        for (auto* image : {&diffuse, &material})
            image->setSize(200, 100);
        depth.setSize(200, 100);
        const box2i all{0, 0, 200, 100};
        hint->renderPBR(diffuse.imageRef(), depth.imageRef(), material.imageRef(),
                        std::span(&all, 1));
        EXPECT_EQ(depth.imageRef().at(21, 61).l, hint->plateDepthShown);
        EXPECT_EQ(material.imageRef().at(21, 61), hint->plateMaterial);
        // Counts the pixels of the hint's 60 x 20 rectangle that differ from the plate's colour.
        // Without a font the count has to be 0, which also shows that the plate fills its
        // rectangle evenly.
        int textPixels = 0;
        for (int y = 60; y < 80; ++y)
            for (int x = 20; x < 80; ++x)
                textPixels += diffuse.imageRef().at(x, y) != hint->plateDiffuseShown;
        if (f)
            EXPECT_GT(textPixels, 20);
        else
            EXPECT_EQ(textPixels, 0);
    }
    release();
}

} // namespace
} // namespace varno
