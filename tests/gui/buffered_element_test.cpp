/*
 * Checks when a buffered element redraws its own buffers and how these are blended into the target
 * by opacity. Small test elements paint known pixels in their draw callbacks; a frame, run through
 * renderRaw, renderPBR or test::drawFrame, calls them when a redraw is due and then blends the
 * buffers over the areas it was given. The tests read the target and, for CountingRaw, the number
 * of redraws. The last test changes an element from a second thread while frames run.
 */
#include "gui/buffered_element.h"
#include "gui/gui_graphics.h"

#include "scene.h"
#include "support/picture.h"
#include "support/threads.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace varno {
namespace {

/// Each redraw of the buffers paints pixel (n, 0), n counting redraws from 0, in colour
/// (n + 1, 2, 3, 4) at full opacity, and pixel (n, 1) at the opacity `secondRowOpacity`.
class CountingRaw final : public UIBufferedElementRaw {
public:
    explicit CountingRaw(UIContext& c) : UIBufferedElementRaw(c, flagRaw) {}

    int redraws = 0;
    std::uint8_t secondRowOpacity = 128;
    bool markWhileDrawing = false;

protected:
    void onDrawBufferedRaw(ImageRef<RGBA> colour, ImageRef<L8> opacity) override {
        // The redraw number is also the column painted, so the buffers must be wider than the
        // number of redraws a test causes, and the target shows which redraws left their mark.
        const int n = redraws++;
        colour.at(n, 0) = {static_cast<std::uint8_t>(n + 1), 2, 3, 4};
        opacity.at(n, 0).l = 255;
        colour.at(n, 1) = {255, 255, 255, 255};
        opacity.at(n, 1).l = secondRowOpacity;
        // The exchange lowers the flag before marking, so one extra redraw follows; with the flag
        // left up, each redraw would ask for another.
        if (std::exchange(markWhileDrawing, false))
            setDirtyWhole(); // as a listener on another thread might, right now
    }
};

/// Depth 65535 at full and half depth opacity in row 0, columns 0 and 1; diffuse and material
/// (200, 100, 50, 25) at full opacity in column 2.
class PBRPatch final : public UIBufferedElementPBR {
public:
    explicit PBRPatch(UIContext& c) : UIBufferedElementPBR(c, flagPBR) {}

protected:
    void onDrawBufferedPBR(ImageRef<RGBA> diffuse, ImageRef<L16> depth, ImageRef<RGBA> material,
                           ImageRef<L8> diffuseOpacity, ImageRef<L8> depthOpacity,
                           ImageRef<L8> materialOpacity) override {
        // Both columns get the same depth, so a difference between them in the target comes from
        // the opacity mask alone.
        depth.at(0, 0).l = depth.at(1, 0).l = 65535;
        depthOpacity.at(0, 0).l = 255;
        depthOpacity.at(1, 0).l = 128;
        diffuse.at(2, 0) = material.at(2, 0) = {200, 100, 50, 25};
        diffuseOpacity.at(2, 0).l = materialOpacity.at(2, 0).l = 255;
    }
};

class Buffered : public testing::Test {
protected:
    Buffered() {
        target.setSize(16, 8);
        clearTarget();
    }

    void clearTarget() { test::fillImage(target.imageRef(), RGBA{7, 7, 7, 0}); }

    /// A raw frame over `area` of a clean target.
    void draw(UIElement& e, box2i area = {0, 0, 16, 8}) {
        // A clean target for each frame means that whatever at() reads afterwards was blended by
        // this frame, not left over from an earlier one.
        clearTarget();
        const box2i areas[] = {area};
        e.renderRaw(target.imageRef(), areas);
    }

    RGBA at(int x, int y) { return target.imageRef().at(x, y); }

    Owned<GUIGraphics> gui = mallocNew<GUIGraphics>(test::editorConstraints(), 0, 1);
    OwnedImage<RGBA> target;
};

TEST_F(Buffered, OpacityBlendsTheBufferIntoTheTarget) {
    CountingRaw& e = gui->addChild(mallocNew<CountingRaw>(gui->context()));
    e.setPosition({0, 0, 8, 4});
    draw(e);
    EXPECT_EQ(at(0, 0), (RGBA{1, 2, 3, 4})) << "opacity 255 copies all four bytes";
    EXPECT_EQ(at(1, 0), (RGBA{7, 7, 7, 0})) << "opacity 0 leaves the target alone";
    // floor((255 x 128 + 7 x 127) / 255) = 131 and floor(255 x 128 / 255) = 128.
    EXPECT_EQ(at(0, 1), (RGBA{131, 131, 131, 128}));
}

TEST_F(Buffered, RedrawsClearUnlessToldNotToExceptAfterAResize) {
    CountingRaw& e = gui->addChild(mallocNew<CountingRaw>(gui->context()));
    e.setPosition({0, 0, 8, 4});
    draw(e);
    draw(e);
    EXPECT_EQ(e.redraws, 1) << "nothing marked the element dirty";

    // Marking a single pixel is enough for a redraw. This one has n = 1 and paints column 1, so
    // column 0 shows the target's own colour if the buffers were cleared first.
    e.setDirty({0, 0, 1, 1});
    draw(e);
    EXPECT_EQ(e.redraws, 2);
    EXPECT_EQ(at(0, 0), (RGBA{7, 7, 7, 0})) << "cleared before the redraw";

    e.doNotClearBuffers();
    e.setDirtyWhole();
    draw(e);
    EXPECT_EQ(at(1, 0), (RGBA{2, 2, 3, 4})) << "the previous picture stays";
    EXPECT_EQ(at(2, 0), (RGBA{3, 2, 3, 4}));

    e.setPosition({0, 0, 9, 4}); // a resize marks nothing by itself, yet the buffers change
    draw(e);
    EXPECT_EQ(e.redraws, 4);
    // This redraw has n = 3. Column 2 held the picture of n = 2 and would still show it if the old
    // contents were carried over, as doNotClearBuffers remains in force.
    EXPECT_EQ(at(2, 0), (RGBA{7, 7, 7, 0})) << "new buffers start clear";
    EXPECT_EQ(at(3, 0), (RGBA{4, 2, 3, 4}));
}

TEST_F(Buffered, OnlyTheDirtyPartIsBlended) {
    CountingRaw& e = gui->addChild(mallocNew<CountingRaw>(gui->context()));
    e.secondRowOpacity = 255;
    e.setPosition({2, 0, 10, 4});
    // The area is in the target's coordinates: its one pixel (2, 1) is the buffers' (0, 1). The
    // buffers' (0, 0) is opaque too, so (2, 0) would change if the area were ignored.
    draw(e, {2, 1, 3, 2});
    EXPECT_EQ(at(2, 0), (RGBA{7, 7, 7, 0}));
    EXPECT_EQ(at(2, 1), (RGBA{255, 255, 255, 255}));
}

TEST_F(Buffered, PartLeftOfAndAboveThePictureLinesUpWithTheBuffers) {
    CountingRaw& e = gui->addChild(mallocNew<CountingRaw>(gui->context()));
    e.secondRowOpacity = 255;
    e.setPosition({-1, -1, 7, 3});
    draw(e);
    // The buffers' pixel (1, 1) lands on the picture's (0, 0); (0, 0) lies outside it.
    EXPECT_EQ(at(0, 0), (RGBA{7, 7, 7, 0}));
    // The first redraw painted the buffers' column 0, which lies at the target's column -1. The
    // second paints (1, 1), which lands on (0, 0).
    e.setDirtyWhole();
    draw(e);
    EXPECT_EQ(at(0, 0), (RGBA{255, 255, 255, 255})) << "the second redraw paints column 1";
}

TEST_F(Buffered, AMarkThatArrivesDuringTheRedrawSurvives) {
    CountingRaw& e = gui->addChild(mallocNew<CountingRaw>(gui->context()));
    e.setPosition({0, 0, 8, 4});
    e.markWhileDrawing = true;
    // The mark is set from inside the callback. The element must take its old mark before drawing:
    // clearing it afterwards would wipe out the new one, and the second frame would not redraw.
    draw(e);
    draw(e);
    EXPECT_EQ(e.redraws, 2);
}

TEST_F(Buffered, PBRBuffersBlendEachMapByItsOwnMask) {
    PBRPatch& e = gui->addChild(mallocNew<PBRPatch>(gui->context()));
    e.setPosition({0, 0, 4, 2});
    OwnedImage<RGBA> diffuse;
    OwnedImage<RGBA> material;
    OwnedImage<L16> depth;
    for (auto* image : {&diffuse, &material})
        image->setSize(4, 2);
    depth.setSize(4, 2);
    // Row 0 alone gets a known background, so the checks below stay in that row.
    for (int x = 0; x < 4; ++x) {
        diffuse.imageRef().at(x, 0) = material.imageRef().at(x, 0) = {9, 9, 9, 9};
        depth.imageRef().at(x, 0).l = 0;
    }
    const box2i areas[] = {{0, 0, 4, 2}};
    e.renderPBR(diffuse.imageRef(), depth.imageRef(), material.imageRef(), areas);
    EXPECT_EQ(depth.imageRef().at(0, 0).l, 65535);
    EXPECT_EQ(depth.imageRef().at(1, 0).l, 128 * 257) << "65535 x 32896 / 65535";
    // Column 2 has opacity for diffuse and material but none for depth, so its depth stays 0
    // although its colours change.
    EXPECT_EQ(depth.imageRef().at(2, 0).l, 0);
    EXPECT_EQ(diffuse.imageRef().at(2, 0), (RGBA{200, 100, 50, 25}));
    EXPECT_EQ(material.imageRef().at(2, 0), (RGBA{200, 100, 50, 25}));
    EXPECT_EQ(diffuse.imageRef().at(0, 0), (RGBA{9, 9, 9, 9}));
}

/// A raw element that shows one value; another thread changes it and marks the element dirty.
class ValueShower final : public UIBufferedElementRaw {
public:
    explicit ValueShower(UIContext& c) : UIBufferedElementRaw(c, flagRaw) {}
    // Atomic because the changing thread writes it while a frame may be reading it in the
    // callback.
    std::atomic<int> value = 0;

protected:
    void onDrawBufferedRaw(ImageRef<RGBA> colour, ImageRef<L8> opacity) override {
        colour.at(0, 0).r = static_cast<std::uint8_t>(value.load());
        opacity.at(0, 0).l = 255;
    }
};

TEST(BufferedElementThreads, TheLastChangeFromAnotherThreadIsDrawn) {
    // A tiny UI, so that frames follow each other closely while the changes come.
    SizeConstraints tiny;
    tiny.kind = SizeConstraints::kindSizeRange;
    tiny.defaultWidth = tiny.defaultHeight = tiny.minWidth = tiny.minHeight = 8;
    tiny.maxWidth = tiny.maxHeight = 8;
    Owned<GUIGraphics> gui = mallocNew<GUIGraphics>(tiny, 0, 1);
    ValueShower& shower = gui->addChild(mallocNew<ValueShower>(gui->context()));
    shower.setPosition({0, 0, 4, 4});
    const ImageRef<RGBA> window = gui->windowListener().onResized(8, 8);
    for (int round = 0; round < 5; ++round) {
        // Declared before the thread so that it outlives it: the jthread joins in its destructor,
        // also when the ASSERT below returns early.
        std::atomic<bool> done = false;
        std::jthread changer([&] {
            for (int i = 1; i <= 250; ++i) {
                // The value is stored before the mark. The other way round, a frame could use up
                // the last mark while still reading 249, and 250 would not be drawn.
                shower.value = i;
                shower.setDirtyWhole();
            }
            done = true;
        });
        // Frames as the window's threads run them, until the changes stop and one more ran.
        for (bool finished = false; !finished;) {
            // Read before the frame, not after: once it is true, the frame that follows starts
            // after the last mark and so has to show the last value.
            finished = done.load();
            test::drawFrame(*gui, WindowPixelFormat::RGBA8);
        }
        ASSERT_EQ(window.at(0, 0).r, 250) << "round " << round;
        // Back to 0 and drawn, so that the next round cannot pass on the 250 this one left in the
        // window.
        shower.value = 0;
        shower.setDirtyWhole();
        test::drawFrame(*gui, WindowPixelFormat::RGBA8);
    }
}

} // namespace
} // namespace varno
