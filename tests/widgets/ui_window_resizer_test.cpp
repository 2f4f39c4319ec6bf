/*
 * Drags a grip in an editor's corner and checks which size it asks for, which colour it shows and
 * which stripes it paints. GripScene opens the editor with a fake client and a fake window, whose
 * answers a test sets and whose logs it reads. A test presses before it drags, and the wanted size
 * is the one at the press plus all the travel since. The last test has the grip draw straight into
 * a buffer instead.
 */
#include "widgets/ui_window_resizer.h"

#include "background_gui.h"
#include "gui/fake_client.h"
#include "gui/fake_window.h"

#include <gmock/gmock.h>

namespace test {
namespace {

using varno::RGBA;

/// An editor of 100 x 80 at scales 1, 1.5 and 2 with the grip in its lower right corner, open in
/// a window of the fake window system.
struct GripScene {
    explicit GripScene(varno::SizeConstraints sizes = scaleList(100, 80, {1, 1.5f, 2}))
        : gui(sizes, maps) {
        // The fake window system is shared between tests, so its state is reset before the editor
        // opens.
        resetFakeWindows();
        grip = &gui.addChild(varno::mallocNew<varno::UIWindowResizer>(gui.context()));
        gui.layout = [this](BackgroundGUI& g) {
            const varno::box2i p = g.position();
            grip->setPosition({p.x2 - 20, p.y2 - 20, p.x2, p.y2});
        };
        gui.openUI(nullptr, nullptr, client, varno::GraphicsBackend::autodetect);
    }

    bool press() {
        // x and y start at this point and only drag changes them, so a scene is pressed before its
        // first drag.
        gui.windowListener().onMouseMove(90, 70, 0, 0, {});
        return gui.windowListener().onMouseClick(90, 70, varno::MouseButton::left, false, {});
    }
    void drag(int dx, int dy) {
        x += dx;
        y += dy;
        gui.windowListener().onMouseMove(x, y, dx, dy, {.leftButtonDown = true});
    }

    EncodedBackground maps =
        encodeBackground(BackgroundPixels::uniform(8, 8, {90, 90, 90, 0}, {128, 0, 0, 255}, 600));
    // Declared before `gui`, so it outlives the editor opened with it.
    FakeClient client;
    BackgroundGUI gui;
    varno::UIWindowResizer* grip = nullptr;
    int x = 90;
    int y = 70;
};

TEST(WindowResizer, AsksForTheNearestAllowedSizeOfTheWholeDrag) {
    GripScene scene;
    ASSERT_TRUE(scene.press());
    EXPECT_EQ(scene.gui.context().dragged, scene.grip);
    EXPECT_EQ(scene.grip->currentColor(), scene.grip->colorDragged);

    scene.drag(10, 10); // 110 x 90 is nearest to the present size: nothing to ask
    EXPECT_TRUE(scene.client.log.empty());
    EXPECT_EQ(scene.grip->currentColor(), scene.grip->colorDragged);

    // Host and window both refuse, so the result does not depend on which of them decides.
    scene.client.grantResize = false;
    fakeWindows().resizeAnswer = false;
    scene.drag(30, 20); // 140 x 110
    EXPECT_THAT(scene.client.log, ::testing::ElementsAre("host resize 150x120"));
    EXPECT_EQ(scene.grip->currentColor(), scene.grip->colorRefused) << "refused at once";

    // The refused step's travel is kept: 100 + 40 + 60 = 200 and 80 + 30 + 40 = 150 are scale 2.
    scene.client.grantResize = true;
    fakeWindows().resizeAnswer = true;
    // Were the refused travel dropped, 100 + 60 by 80 + 40 would be 160 x 120, nearest to 150 x
    // 120 instead.
    scene.drag(60, 40);
    EXPECT_EQ(scene.client.log.back(), "host resize 200x160");
    EXPECT_EQ(fakeWindows().resizeRequests.back(), (varno::vec2i{200, 160}));
}

TEST(WindowResizer, FlashesAfterARefusalForItsDuration) {
    GripScene scene;
    scene.client.grantResize = false;
    fakeWindows().resizeAnswer = false;
    ASSERT_TRUE(scene.press());
    scene.drag(60, 50);
    EXPECT_EQ(scene.grip->currentColor(), scene.grip->colorRefused);
    scene.gui.windowListener().onAnimate(1.0, 1.0);
    EXPECT_EQ(scene.grip->currentColor(), scene.grip->colorRefused);
    // 1.25 s in all exceed the flash of 1.2 s; the button is still down, so the dragged colour
    // returns.
    scene.gui.windowListener().onAnimate(0.25, 1.25);
    EXPECT_EQ(scene.grip->currentColor(), scene.grip->colorDragged) << "1.2 s after the refusal";

    // The refused resize left the editor at 100 x 80, so (95, 75) is inside the grip and it counts
    // as hovered.
    scene.gui.windowListener().onMouseRelease(95, 75, varno::MouseButton::left, {});
    EXPECT_EQ(scene.grip->currentColor(), scene.grip->colorHovered);
    scene.gui.windowListener().onMouseExitedWindow();
    EXPECT_EQ(scene.grip->currentColor(), scene.grip->colorNormal);
}

TEST(WindowResizer, AFixedSizeEditorLetsItsClicksThrough) {
    GripScene scene(scaleList(100, 80, {1}));
    // With a single scale there is no other size to ask for, so the click is not consumed.
    EXPECT_FALSE(scene.press());
    EXPECT_EQ(scene.gui.context().dragged, nullptr);
}

TEST(WindowResizer, DrawsTwoStripesAndACornerInAnyCutOfItsArea) {
    GripScene scene;
    scene.gui.windowListener().onMouseExitedWindow();
    // Moved to the origin, so that the grip's area and the 50 x 50 buffer coincide.
    scene.grip->setPosition({0, 0, 50, 50});
    const auto draw = [&](std::initializer_list<varno::box2i> rects) {
        std::vector<RGBA> pixels(50 * 50, RGBA{0, 0, 0, 255});
        scene.grip->onDrawRaw({50, 50, 50 * 4, pixels.data()},
                              std::span(rects.begin(), rects.size()));
        return pixels;
    };
    const std::vector<RGBA> whole = draw({{0, 0, 50, 50}});
    // The raw layer's alpha is never shown, so only the colour must agree.
    const auto colours = [](const std::vector<RGBA>& pixels) {
        std::vector<RGBA> opaque;
        for (const RGBA& p : pixels)
            opaque.push_back({p.r, p.g, p.b, 255});
        return opaque;
    };
    EXPECT_EQ(colours(draw({{0, 0, 50, 23}, {0, 23, 31, 50}, {31, 23, 50, 50}})), colours(whole));

    // x + y: the first stripe covers 50 to 60, the second 70 to 80, the corner 90 and up.
    const struct {
        // The sums are 30, 55, 65, 75, 85, 95, 54 and 52: one in each band and each gap, then two
        // near the ends of the first stripe.
        int x, y;
        bool painted;
    } points[] = {{15, 15, false}, {30, 25, true}, {33, 32, false}, {40, 35, true},
                  {45, 40, false}, {48, 47, true}, {5, 49, true},   {49, 3, true}};
    for (const auto& p : points) {
        const RGBA pixel = whole[std::size_t(p.y * 50 + p.x)];
        if (p.painted)
            EXPECT_NEAR(pixel.r, 96, 2) << p.x << ", " << p.y; // white at alpha 96 over black
        else
            EXPECT_EQ(pixel.r, 0) << p.x << ", " << p.y;
    }
}

} // namespace
} // namespace test
