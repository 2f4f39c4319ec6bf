/*
 * Draws a label into a 64 x 32 GUI of one colour and judges it by the pixels that differ from that
 * colour. The fixture lets the label fill the GUI; each test gives it a font, or leaves it without
 * one, and draws once with drawAt before it measures. glowNow draws another frame for each
 * reading, so a change of state counts only once it has made the label repaint.
 */
#include "widgets/ui_label.h"

#include "background_gui.h"
#include "support/lato_font.h"

#include <gtest/gtest.h>

#include <climits>

namespace test {
namespace {

using varno::RGBA;

// The alpha is 0, so the largest alpha that inked finds is the text's own glow.
constexpr RGBA backgroundColour{20, 20, 20, 0};
constexpr RGBA white{255, 255, 255, 30};

class Label : public ::testing::Test {
protected:
    void SetUp() override {
        if (latoBytes().empty())
            GTEST_SKIP() << "no " << latoPath;
        font = varno::mallocNew<varno::Font>(latoBytes());
        label = &gui.addChild(varno::mallocNew<varno::UILabel>(gui.context()));
        gui.layout = [this](BackgroundGUI&) { label->setPosition({0, 0, 64, 32}); };
        label->text("Hi");
        label->textSize(20);
        label->textColor(white);
    }

    /// The box of the pixels that differ from the background, and the largest alpha in it.
    varno::box2i inked(int* alpha = nullptr) const {
        // The box starts inside out, so the first differing pixel sets all four sides. With none,
        // x1 stays INT_MAX, the sign that nothing was drawn.
        varno::box2i box{INT_MAX, INT_MAX, INT_MIN, INT_MIN};
        for (int y = 0; y < gui.height; ++y)
            for (int x = 0; x < gui.width; ++x)
                if (gui.diffuseAt(x, y) != backgroundColour) {
                    box = {std::min(box.x1, x), std::min(box.y1, y), std::max(box.x2, x + 1),
                           std::max(box.y2, y + 1)};
                    // The caller's value takes part in the maximum, so it has to start at 0.
                    if (alpha)
                        *alpha = std::max(*alpha, int(gui.diffuseAt(x, y).a));
                }
        return box;
    }

    int glowNow() {
        gui.drawFrame();
        int alpha = 0;
        inked(&alpha);
        return alpha;
    }

    // Declared before `gui`, which is constructed from it.
    EncodedBackground maps = encodeBackground(
        BackgroundPixels::uniform(64, 32, backgroundColour, {128, 0, 0, 255}, 600));
    BackgroundGUI gui{scaleList(64, 32, {1}), maps};
    varno::Owned<varno::Font> font;
    varno::UILabel* label = nullptr;
};

TEST_F(Label, WithoutAFontDrawsNothing) {
    gui.drawAt(64, 32);
    EXPECT_EQ(inked().x1, INT_MAX);
}

TEST_F(Label, CentresItsTextInItsArea) {
    label->font(font.get());
    gui.drawAt(64, 32);
    int alpha = 0;
    const varno::box2i box = inked(&alpha);
    ASSERT_LT(box.x1, box.x2);
    EXPECT_NEAR((box.x1 + box.x2) / 2.0, 32, 1.5);
    EXPECT_NEAR((box.y1 + box.y2) / 2.0, 16, 1.5);
    EXPECT_GT(box.width(), 10);
    EXPECT_EQ(alpha, white.a) << "its colour's alpha is its glow";
    EXPECT_EQ(label->text(), "Hi");
}

TEST_F(Label, ALinkGlowsBrighterHoveredAndMoreSoPressedElsewhere) {
    label->font(font.get());
    gui.drawAt(64, 32);
    EXPECT_EQ(glowNow(), 30) << "not clickable yet";
    gui.windowListener().onMouseMove(32, 16, 0, 0, {});
    EXPECT_EQ(glowNow(), 30) << "a plain label does not glow";

    label->clickable = true; // with no link: a click opens nothing
    gui.windowListener().onMouseExitedWindow();
    EXPECT_EQ(glowNow(), 30);
    gui.windowListener().onMouseMove(32, 16, 0, 0, {});
    // Hovering adds 40 to the resting 30; being dragged without hover adds 80, hence the 110
    // further down.
    EXPECT_EQ(glowNow(), 70);
    EXPECT_TRUE(gui.windowListener().onMouseClick(32, 16, varno::MouseButton::left, false, {}));
    EXPECT_EQ(glowNow(), 70) << "hovered and pressed";
    gui.windowListener().onMouseRelease(32, 16, varno::MouseButton::left, {});
    gui.windowListener().onMouseExitedWindow();
    EXPECT_EQ(glowNow(), 30);

    // Dragged while something else is hovered: the tree's routing keeps the hover on a pressed
    // element, so this is set by hand.
    gui.context().dragged = label;
    // The field was written directly, so nothing marked the label dirty and the frame keeps its
    // old pixels.
    EXPECT_EQ(glowNow(), 30) << "no change was reported";
    label->setDirtyWhole();
    EXPECT_EQ(glowNow(), 110);
    gui.context().dragged = nullptr;

    // 240 + 40 for the hover is 280, which would wrap to 24 in eight bits.
    label->textColor({255, 255, 255, 240});
    gui.windowListener().onMouseMove(32, 16, 0, 0, {});
    EXPECT_EQ(glowNow(), 255) << "clamped, not wrapped";
}

} // namespace
} // namespace test
