/*
 * Checks a colour grading element in two stages: the 256-entry tables it derives from lift, gamma,
 * gain and contrast, and their effect on pixels already drawn beneath it. Scene lays the grading
 * over the whole 16 x 16 window with a clickable label below, so the same set-up also shows
 * whether a click passes through to the label.
 */
#include "widgets/ui_color_correction.h"

#include "background_gui.h"
#include "widgets/ui_label.h"

#include <gtest/gtest.h>

namespace test {
namespace {

using varno::RGBA;

struct Scene {
    Scene() {
        label = &gui.addChild(varno::mallocNew<varno::UILabel>(gui.context()));
        grading = &gui.addChild(varno::mallocNew<varno::UIColorCorrection>(gui.context()));
        // Puts the grading above the label, so that it works on pixels the label has already
        // drawn.
        grading->setZOrder(9);
        label->clickable = true;
        // The function keeps a pointer to this Scene, which must therefore not be moved or copied.
        gui.layout = [this](BackgroundGUI& g) {
            label->setPosition({4, 4, 12, 12});
            grading->setPosition(g.position());
        };
    }

    // Declared before `gui`, which is constructed from it; members are initialised in order of
    // declaration.
    EncodedBackground maps =
        encodeBackground(BackgroundPixels::uniform(16, 16, {90, 90, 90, 0}, {128, 0, 0, 255}, 600));
    BackgroundGUI gui{scaleList(16, 16, {1}), maps};
    varno::UILabel* label = nullptr;
    varno::UIColorCorrection* grading = nullptr;
};

TEST(ColorCorrection, TablesFollowLiftGammaGainAndContrast) {
    Scene scene;
    varno::UIColorCorrection& c = *scene.grading;
    for (int i = 0; i < 256; ++i)
        ASSERT_EQ(c.tableEntry(1, i), i) << "the identity at first";

    const struct {
        float lift, gamma, gain, contrast;
        int entry, expected;
    } cases[] = {
        {0, 1, 1, 0, 200, 200},  {0, 1, 2, 0, 64, 128},
        {0, 1, 2, 0, 128, 255},                        // at x = 0.5 the gain reaches 1
        {0, 1, 2, 0, 127, 254},  {0, 1, 1, 1, 64, 40}, // smoothstep(0.251) = 0.157
        {0, 2, 1, 0, 64, 128},                         // sqrt(0.251) = 0.501
        {0.5f, 1, 1, 0, 0, 128},                       // the black point raised halfway
        {0, 1, 1, 2, 25, 0}, // a contrast beyond 1 clamps instead of wrapping
        {0, 1, 1, 2, 230, 255},
    };
    for (const auto& k : cases) {
        // This call sets the three channels alike, hence the loop over all of them.
        c.setLiftGammaGainContrast(k.lift, k.gamma, k.gain, k.contrast);
        for (int channel = 0; channel < 3; ++channel)
            EXPECT_EQ(c.tableEntry(channel, k.entry), k.expected)
                << k.lift << " " << k.gamma << " " << k.gain << " " << k.contrast << " @"
                << k.entry;
    }

    // One row per channel, red, green and blue, each with lift, gamma, gain and contrast.
    const float m[3][4] = {{0, 1, 2, 0}, {0.5f, 1, 1, 0}, {0, 2, 1, 0}};
    c.setLiftGammaGainContrastRGB(m);
    EXPECT_EQ(c.tableEntry(0, 128), 255);
    EXPECT_EQ(c.tableEntry(1, 0), 128);
    EXPECT_EQ(c.tableEntry(2, 64), 128);
    c.setLiftGammaGainRGB(0, 1, 1, 0, 1, 2, 0.5f, 1, 1);
    // Channel 0 had a gain of 2, which would map 77 to 154; the new call must replace the table,
    // not add to it.
    EXPECT_EQ(c.tableEntry(0, 77), 77);
    EXPECT_EQ(c.tableEntry(1, 128), 255);
    EXPECT_EQ(c.tableEntry(2, 0), 128);
}

TEST(ColorCorrection, GradesTheRedrawnPixelsAndLetsClicksThrough) {
    Scene scene;
    scene.gui.drawAt(16, 16);
    const RGBA before = scene.gui.rendered[0]; // B, G, R, A
    const float m[3][4] = {{0, 1, 2, 0}, {0.5f, 1, 1, 0}, {0, 1, 1, 0}};
    scene.grading->setLiftGammaGainContrastRGB(m);
    scene.gui.drawFrame();
    const RGBA after = scene.gui.rendered[0];
    // `rendered` is stored in B, G, R order, so the member r holds blue and b holds red.
    EXPECT_EQ(after.r, before.r) << "blue untouched";
    // A lift of 0.5 moves green halfway to 255; the added 1 rounds halves up.
    EXPECT_EQ(after.g, std::min(255, (before.g + 255 + 1) / 2)) << "green lifted";
    EXPECT_EQ(after.b, std::min(255, 2 * before.b)) << "red doubled";

    const RGBA pixels[] = {{0, 64, 128, 7}, {255, 1, 200, 99}};
    RGBA image[2] = {pixels[0], pixels[1]};
    const varno::box2i all{0, 0, 2, 1};
    // Two pixels in one row of 8 bytes. In this image r really is red: 255 doubled clamps to 255,
    // green 64 gives (64 + 256) / 2 = 160, and alpha stays as it was.
    scene.grading->onDrawRaw({2, 1, 8, image}, std::span(&all, 1));
    EXPECT_EQ(image[0], (RGBA{0, 160, 128, 7}));
    EXPECT_EQ(image[1], (RGBA{255, 128, 200, 99}));

    EXPECT_TRUE(scene.gui.windowListener().onMouseClick(8, 8, varno::MouseButton::left, false, {}));
    // The point lies in both elements, and the label is the one that ends up dragged.
    EXPECT_EQ(scene.gui.context().dragged, scene.label);
}

} // namespace
} // namespace test
