/*
 * Checks a clickable picture and a link label by the exact pixels they leave and by the program a
 * click starts. LogoScene builds both in a 32 x 32 GUI, and each test draws it before reading
 * pixels or sending clicks. The link tests send window events and then ask a fake opener which
 * arguments it was run with, or whether it was run at all.
 */
#include "widgets/ui_logo.h"

#include "background_gui.h"
#include "fake_opener.h"
#include "widgets/ui_label.h"

#include <gmock/gmock.h>

#include <cerrno>
#include <sys/wait.h>

namespace test {
namespace {

using varno::RGBA;

// The alpha is not 0, so the test of the glow also sees how the picture's alpha blends with the
// background's.
constexpr RGBA backgroundColour{100, 100, 100, 20};
// 16 x 16 pixels, the size of rampPicture, so that picture is drawn pixel for pixel.
constexpr varno::box2i logoArea{8, 8, 24, 24};

/// A 32 x 32 background of one colour with a logo, and a link label below it.
struct LogoScene {
    explicit LogoScene(varno::Owned<varno::OwnedImage<RGBA>> picture) {
        logo = &gui.addChild(varno::mallocNew<varno::UILogo>(gui.context(), std::move(picture)));
        label = &gui.addChild(varno::mallocNew<varno::UILabel>(gui.context()));
        // The callback keeps `this`, so a scene has to stay at the address where it was
        // constructed.
        gui.layout = [this](BackgroundGUI&) {
            logo->setPosition(logoArea);
            label->setPosition({0, 24, 32, 32});
        };
    }

    bool click(int x, int y) {
        return gui.windowListener().onMouseClick(x, y, varno::MouseButton::left, false, {});
    }
    void release(int x, int y) {
        gui.windowListener().onMouseRelease(x, y, varno::MouseButton::left, {});
    }

    EncodedBackground maps = encodeBackground(
        BackgroundPixels::uniform(32, 32, backgroundColour, {128, 0, 0, 255}, 600));
    BackgroundGUI gui{scaleList(32, 32, {1}), maps};
    varno::UILogo* logo = nullptr;
    varno::UILabel* label = nullptr;
};

/// 16 x 16, its alpha rising from 0 at the left to 255 at the right.
varno::Owned<varno::OwnedImage<RGBA>> rampPicture() {
    auto picture = varno::mallocNew<varno::OwnedImage<RGBA>>();
    picture->setSize(16, 16);
    // 15 * 17 is 255, so the columns run from fully clear to fully opaque, and the blue of y * 16
    // tells the rows apart.
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            picture->imageRef().at(x, y) = {250, 10, std::uint8_t(y * 16), std::uint8_t(x * 17)};
    return picture;
}

// With WNOHANG waitpid returns 0 while a child runs and its id when one has ended unreaped; only a
// process without children gets -1 with ECHILD.
bool noChildLeft() {
    int status = 0;
    return waitpid(-1, &status, WNOHANG) == -1 && errno == ECHILD;
}

TEST(Logo, BlendsOverTheBackgroundAndClampsItsGlow) {
    LogoScene scene(rampPicture());
    scene.logo->emissiveBase = 100;
    scene.logo->emissiveIdle = 200;
    scene.gui.drawAt(32, 32);

    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            const int a = x * 17;
            const auto over = [a](int top, int below) {
                return (top * a + below * (255 - a)) / 255;
            };
            const int glowAlpha = over(a, backgroundColour.a);
            // At x = 0 the blended alpha is 20 and the glow (25600 + 4000 + 128) >> 8 = 116; at x
            // = 15 it is 255 and the sum gives 299, clamped to 255.
            const int glow = std::min(255, (100 * 256 + glowAlpha * 200 + 128) >> 8);
            const RGBA expected{std::uint8_t(over(250, 100)), std::uint8_t(over(10, 100)),
                                std::uint8_t(over(y * 16, 100)), std::uint8_t(glow)};
            ASSERT_EQ(scene.gui.diffuseAt(8 + x, 8 + y), expected) << x << ", " << y;
        }
    EXPECT_EQ(scene.gui.diffuseAt(7, 8), backgroundColour) << "nothing outside the logo";
}

TEST(Logo, WithoutAPictureDrawsNothing) {
    LogoScene scene(nullptr);
    scene.gui.drawAt(32, 32);
    EXPECT_EQ(scene.gui.diffuseAt(16, 16), backgroundColour);
}

TEST(Logo, IsResampledToItsArea) {
    auto picture = varno::mallocNew<varno::OwnedImage<RGBA>>();
    picture->setSize(40, 40);
    fillImage(picture->imageRef(), RGBA{10, 200, 30, 255});
    LogoScene scene(std::move(picture));
    scene.gui.drawAt(32, 32);
    EXPECT_EQ(scene.gui.diffuseAt(16, 16), (RGBA{10, 200, 30, 0}));
}

class Links : public ::testing::Test {
protected:
    // Quotes, a command substitution, a semicolon and spaces, and well over 255 bytes.
    FakeOpener opener;
    // Uses opener.folder(), so `opener` must be declared first. A shell given this string would
    // run the touch.
    std::string link = "https://example.com/a b;'c\"d $(touch " + opener.folder() +
                       "/injected)&q=" + std::string(300, 'y');
    LogoScene scene{rampPicture()};
};

TEST_F(Links, TheLogoOpensItsLinkWholeWithoutWaitingOnceAPress) {
    scene.logo->targetURL = link;
    scene.gui.drawAt(32, 32);

    scene.gui.windowListener().onMouseMove(12, 12, 0, 0, {});
    EXPECT_TRUE(scene.click(12, 12));
    EXPECT_TRUE(noChildLeft()) << "the opener was left for us to reap";
    EXPECT_EQ(scene.gui.context().dragged, scene.logo);
    // (30, 2) lies outside the logo's 8 to 24, but the press holds it as the dragged element, so
    // it stays lit until the release.
    scene.gui.windowListener().onMouseMove(30, 2, 18, -10, {});
    scene.gui.windowListener().onAnimate(0.2, 0.2);
    EXPECT_GT(scene.logo->hoverAnimation(), 0.99f) << "lit while pressed, off it";

    ASSERT_TRUE(opener.waitForRuns(1));
    ASSERT_TRUE(opener.releaseAndWait(1)) << "the click waited for the opener";
    // One run with one argument: a link split at its spaces would give several.
    EXPECT_THAT(opener.runs(), ::testing::ElementsAre(::testing::ElementsAre(link)));
    EXPECT_FALSE(opener.shellInjected());

    scene.release(30, 2);
    EXPECT_EQ(scene.gui.context().dragged, nullptr);
    scene.gui.windowListener().onAnimate(0.5, 0.7);
    EXPECT_LT(scene.logo->hoverAnimation(), 0.01f);

    EXPECT_TRUE(scene.click(12, 12));
    scene.release(12, 12);
    EXPECT_TRUE(opener.waitForRuns(2));
}

TEST_F(Links, AClickableLabelOpensItsLink) {
    scene.label->clickable = true;
    scene.label->targetURL = link;
    scene.gui.drawAt(32, 32);
    // The label has no font and so draws nothing, yet its area still takes the click.
    EXPECT_TRUE(scene.click(16, 28));
    EXPECT_EQ(scene.gui.context().dragged, scene.label);
    ASSERT_TRUE(opener.waitForRuns(1));
    EXPECT_TRUE(opener.releaseAndWait(1));
    EXPECT_THAT(opener.runs(), ::testing::ElementsAre(::testing::ElementsAre(link)));
}

TEST_F(Links, WithoutALinkTheLogoAndAPlainLabelLetClicksThrough) {
    scene.label->targetURL = link; // but not clickable
    scene.gui.drawAt(32, 32);
    EXPECT_FALSE(scene.click(12, 12));
    EXPECT_FALSE(scene.click(16, 28));
    EXPECT_EQ(scene.gui.context().dragged, nullptr);
    EXPECT_TRUE(opener.runs().empty());
}

} // namespace
} // namespace test
