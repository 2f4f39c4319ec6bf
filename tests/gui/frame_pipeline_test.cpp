/*
 * Runs whole frames through the GUI, from a resize or a changed element to the finished window
 * pixels, and checks both the picture and the work done for it. Most picture tests draw a second,
 * fresh scene and demand equal pixels instead of storing reference images. Probe elements record
 * which rectangles they were asked to draw. The later tests cover batching across threads,
 * screenshots, allocations and calls from other threads during a frame. A frame follows a fixed
 * order: resize, recompute the dirty areas, then draw.
 */
#include "gui/gui_graphics.h"

#include "probe.h"
#include "scene.h"
#include "support/allocation_counter.h"
#include "support/picture.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <optional>
#include <thread>

namespace varno {
namespace {

using test::SceneGUI;
using Log = std::vector<std::string>;

/// A window pixel (B, G, R, A) as R, G, B, A.
RGBA colourOf(RGBA bgra) {
    return {bgra.b, bgra.g, bgra.r, bgra.a};
}

bool isOpaqueBlack(RGBA p) {
    // Alpha counts as well, so a black pixel with alpha 0 fails.
    return p == RGBA{0, 0, 0, 255};
}

ImageRef<RGBA> windowOf(GUIGraphics& gui, int width, int height) {
    return test::openAndDraw(gui, width, height);
}

/// Every pixel of the box inside the picture.
template <class Check>
void forPixelsIn(ImageRef<RGBA> image, box2i box, Check check) {
    // Clipping lets callers pass boxes that hang over the edge; a box wholly outside runs no
    // checks.
    box = box.intersection(image.bounds());
    for (int y = box.y1; y < box.y2; ++y)
        for (int x = box.x1; x < box.x2; ++x)
            check(x, y);
}

TEST(Frame, FirstFramePaintsTheWholeLitScene) {
    Owned<SceneGUI> gui = mallocNew<SceneGUI>();
    IWindowListener& listener = gui->windowListener();
    const ImageRef<RGBA> window = listener.onResized(626, 487);
    // The dirty rectangle is read after this call and before `onDraw`, which uses the pending
    // changes up.
    listener.recomputeDirtyAreas();
    EXPECT_EQ(listener.getDirtyRectangle(), (box2i{0, 0, 626, 487}));
    listener.onDraw(WindowPixelFormat::BGRA8);
    test::saveWindowPicture(window, "gui_scene");

    forPixelsIn(window, window.bounds(),
                [&](int x, int y) { ASSERT_EQ(window.at(x, y).a, 255) << x << ", " << y; });
    // The glowing bar (40, 300 to 240, 316) is cyan, and so is the panel just below it.
    const RGBA bar = colourOf(window.at(140, 308));
    // Cyan means much green and blue with little red: (10, 200, 200) gives 400 against a limit of
    // 220.
    EXPECT_GT(bar.b + bar.g, 2 * bar.r + 200);
    const RGBA belowBar = colourOf(window.at(140, 322));
    const RGBA farBelow = colourOf(window.at(140, 380));
    // Both points lie on the same column of the panel, 14 rows apart from the bar's centre and 72
    // rows, so the extra blue is the bar's glow.
    EXPECT_GT(belowBar.b, farBelow.b + 20);
    // The dome (centre 105, 155) is red, lit from above and shaded below.
    const RGBA dome = colourOf(window.at(105, 140));
    EXPECT_GT(dome.r, dome.b + 60);
    EXPECT_GT(colourOf(window.at(105, 100)).r, colourOf(window.at(105, 210)).r);
    // The badge is pink.
    const RGBA badge = colourOf(window.at(470, 330));
    EXPECT_GT(badge.r, badge.g + 60);
    // Without a font there is no title to look for, so this check is skipped.
    if (gui->font()) {
        int bright = 0; // the title's white letters, in 40 to 340 by 20 to 70
        forPixelsIn(window, {40, 20, 340, 70}, [&](int x, int y) {
            const RGBA p = colourOf(window.at(x, y));
            bright += p.r > 220 && p.g > 220 && p.b > 220;
        });
        EXPECT_GT(bright, 300);
    }

    listener.recomputeDirtyAreas();
    EXPECT_TRUE(listener.getDirtyRectangle().empty()) << "nothing changed since";
}

TEST(Frame, AWiderWindowCentresTheLargestFittingUIOnBlack) {
    Owned<SceneGUI> large = mallocNew<SceneGUI>();
    const ImageRef<RGBA> window = windowOf(*large, 1000, 600);
    EXPECT_EQ(large->getGUISize(), (GUISize{1000, 600}));
    // The UI's own position starts at 0, 0 even when it is centred; the offset exists only in
    // window pixels.
    EXPECT_EQ(large->position(), (box2i{0, 0, 704, 548}));
    test::saveWindowPicture(window, "gui_scene_in_1000x600");

    Owned<SceneGUI> exact = mallocNew<SceneGUI>();
    const ImageRef<RGBA> alone = windowOf(*exact, 704, 548);
    // The spare space is halved: (1000 - 704) / 2 = 148 and (600 - 548) / 2 = 26, which puts the
    // far corner at 852, 574.
    const box2i ui{148, 26, 852, 574};
    // A failed ASSERT inside a lambda leaves only the lambda, so the loop goes on and every wrong
    // pixel is reported.
    forPixelsIn(window, window.bounds(), [&](int x, int y) {
        if (ui.contains(x, y))
            ASSERT_EQ(window.at(x, y), alone.at(x - 148, y - 26)) << x << ", " << y;
        else
            ASSERT_TRUE(isOpaqueBlack(window.at(x, y))) << x << ", " << y;
    });
}

TEST(Frame, AWindowSmallerThanTheSmallestUIShowsItsTopLeft) {
    Owned<SceneGUI> small = mallocNew<SceneGUI>();
    const ImageRef<RGBA> window = windowOf(*small, 300, 200);
    // The UI keeps its smallest size though the window is smaller, and it isn't shifted, so window
    // and UI coordinates agree.
    EXPECT_EQ(small->position(), (box2i{0, 0, 470, 365}));
    Owned<SceneGUI> whole = mallocNew<SceneGUI>();
    const ImageRef<RGBA> all = windowOf(*whole, 470, 365);
    forPixelsIn(window, window.bounds(),
                [&](int x, int y) { ASSERT_EQ(window.at(x, y), all.at(x, y)) << x << ", " << y; });
}

/// What the incremental frame must have recomputed: the PBR changes grown by the margin, the
/// raw ones as they are.
bool mustBeRecomputed(int x, int y) {
    // These boxes are in the coordinates of a 626 x 487 UI and have to follow the scene's layout.
    // The badge is listed twice because moving it by (-10, 4) also uncovers its old place.
    const box2i dome{40, 90, 170, 220};
    const box2i button{420, 110, 510, 200};
    const box2i badgeBefore{380, 280, 560, 370};
    const box2i badgeAfter{370, 284, 550, 374};
    constexpr int margin = 20;
    const auto grownBy = [](box2i b, int m) {
        return box2i{b.x1 - m, b.y1 - m, b.x2 + m, b.y2 + m};
    };
    // The dome's area grows from {40, 90, 170, 220} to {20, 70, 190, 240}, for instance. The badge
    // is drawn after lighting, so its boxes need no margin.
    return grownBy(dome, margin).contains(x, y) || grownBy(button, margin).contains(x, y) ||
           badgeBefore.contains(x, y) || badgeAfter.contains(x, y);
}

TEST(Frame, DirtyFrameEqualsAFullRedrawWithinTheMargin) {
    Owned<SceneGUI> gui = mallocNew<SceneGUI>();
    const ImageRef<RGBA> window = windowOf(*gui, 626, 487);
    // A copy, because `window` refers to the pixels that the next frame overwrites.
    const std::vector<RGBA> before = test::pixelsOf(window);

    const auto change = [](SceneGUI& scene) {
        scene.setDomeColour({40, 90, 220, 0});
        scene.setButtonPressed(true);
        scene.moveBadge(-10, 4);
    };
    change(*gui);
    test::drawFrame(*gui);
    test::saveWindowPicture(window, "gui_scene_changed");

    Owned<SceneGUI> fresh = mallocNew<SceneGUI>();
    const ImageRef<RGBA> full = windowOf(*fresh, 626, 487);
    change(*fresh);
    // Without this the second scene would also redraw only its changed parts and could not serve
    // as the full picture.
    fresh->setDirtyWhole(UILayer::allLayers);
    test::drawFrame(*fresh);

    int farDifference = 0;
    forPixelsIn(window, window.bounds(), [&](int x, int y) {
        const RGBA now = window.at(x, y);
        // Two exact rules: inside the recomputed area the pixels equal a full redraw, and outside
        // it they are untouched since the first frame.
        if (mustBeRecomputed(x, y)) {
            ASSERT_EQ(now, full.at(x, y)) << x << ", " << y;
        } else {
            ASSERT_EQ(now, before[std::size_t(y) * 626 + x]) << x << ", " << y;
            const RGBA f = full.at(x, y);
            // Keeps the largest difference in a single colour channel, so the limit below is in
            // steps out of 255.
            farDifference = std::max({farDifference, std::abs(now.r - f.r), std::abs(now.g - f.g),
                                      std::abs(now.b - f.b)});
        }
    });
    // Light from far changes is left out beyond the margin; it must stay faint there.
    EXPECT_LE(farDifference, 4);
    RecordProperty("largest difference beyond the margin", farDifference);
}

TEST(Frame, ThePictureDoesNotDependOnTheNumberOfWorkers) {
    std::vector<RGBA> reference[2];
    for (const int workers : {1, 2, 3, 6}) {
        Owned<SceneGUI> gui = mallocNew<SceneGUI>(workers);
        // Makes sure the pool really has this many threads; otherwise the runs would not differ in
        // what is being tested.
        ASSERT_EQ(gui->threadPool().numThreads(), workers);
        const ImageRef<RGBA> window = windowOf(*gui, 704, 548);
        // Two pictures for each count: a first, full frame and a second one that redraws only part
        // of the window.
        const std::vector<RGBA> first = test::pixelsOf(window);
        gui->setDomeColour({30, 200, 60, 0});
        gui->moveBadge(7, -3);
        test::drawFrame(*gui);
        const std::vector<RGBA> second = test::pixelsOf(window);
        // The run with one worker supplies the reference for the others.
        if (reference[0].empty()) {
            reference[0] = first;
            reference[1] = second;
        } else {
            EXPECT_TRUE(first == reference[0]) << workers << " workers";
            EXPECT_TRUE(second == reference[1]) << workers << " workers";
        }
    }
}

/// A raw element that paints its dirty rectangles in one colour.
class Paint final : public UIElement {
public:
    // Raw, so the colour goes on top of the lit picture and reaches the window unlit.
    Paint(UIContext& c, RGBA paint) : UIElement(c, flagRaw), colour(paint) {}
    void onDrawRaw(ImageRef<RGBA> image, std::span<const box2i> rects) override {
        for (const box2i& r : rects)
            for (int y = r.y1; y < r.y2; ++y)
                for (int x = r.x1; x < r.x2; ++x)
                    image.at(x, y) = colour;
    }

private:
    RGBA colour;
};

TEST(Frame, PixelFormatsOrderTheBytesAndMakeThemOpaque) {
    std::vector<RGBA> pictures[3];
    const WindowPixelFormat formats[] = {WindowPixelFormat::BGRA8, WindowPixelFormat::ARGB8,
                                         WindowPixelFormat::RGBA8};
    for (int f = 0; f < 3; ++f) {
        Owned<SceneGUI> gui = mallocNew<SceneGUI>(2);
        // Odd widths and positions, so that rows end between groups of four pixels.
        gui->addChild(mallocNew<Paint>(gui->context(), RGBA{10, 20, 30, 40}))
            .setPosition({3, 5, 10, 9});
        // The 626 x 487 UI sits in the middle with (627 - 626) / 2 = 0 columns and (489 - 487) / 2
        // = 1 row before it. The painted box therefore starts at (3, 6) in the window, and pixel
        // (4, 6) lies in it.
        const ImageRef<RGBA> window = gui->windowListener().onResized(627, 489);
        test::drawFrame(*gui, formats[f]);
        pictures[f] = test::pixelsOf(window);
        // The fields of RGBA stand here for the first to fourth byte, whatever the format. The
        // painted alpha of 40 is replaced by 255.
        EXPECT_EQ(window.at(4, 6), (std::array{RGBA{30, 20, 10, 255}, RGBA{255, 10, 20, 30},
                                               RGBA{10, 20, 30, 255}})[f]);
    }
    // Compares whole pictures, so each position within a row is covered, not just the one pixel
    // above.
    for (std::size_t i = 0; i < pictures[0].size(); ++i) {
        const RGBA bgra = pictures[0][i];
        const RGBA argb = pictures[1][i];
        const RGBA rgba = pictures[2][i];
        ASSERT_EQ(rgba, (RGBA{bgra.b, bgra.g, bgra.r, 255})) << i;
        // With the painted pixel: BGRA bytes {30, 20, 10, 255} become {255, 10, 20, 30}.
        ASSERT_EQ(argb, (RGBA{255, bgra.b, bgra.g, bgra.r})) << i;
    }
}

/// A GUI whose root and children are probes of what each frame draws.
class Probed : public testing::Test {
protected:
    // The frame drawn here uses up the initial dirty areas, so each test sees only its own
    // changes, and the knob's PBR draw count starts at 1.
    Probed() {
        background.setPosition({0, 0, 626, 487});
        knob.setPosition({200, 200, 240, 240});
        overlay.setPosition({0, 0, 626, 487});
        window = gui->windowListener().onResized(626, 487);
        test::drawFrame(*gui);
    }

    std::vector<RGBA> snapshot() { return test::pixelsOf(window); }

    // Declared before the GUI and the probes because their initialisers use it; members are built
    // in this order and destroyed in reverse.
    Log log;
    Owned<GUIGraphics> gui =
        mallocNew<GUIGraphics>(test::editorConstraints(), UIElement::flagPBR, 2);
    // The GUI owns the probes and these are plain references, valid as long as it lives.
    test::Probe& background = gui->addChild(
        mallocNew<test::Probe>(gui->context(), "background", log, UIElement::flagPBR));
    test::Probe& knob =
        gui->addChild(mallocNew<test::Probe>(gui->context(), "knob", log, UIElement::flagPBR));
    test::Probe& overlay =
        gui->addChild(mallocNew<test::Probe>(gui->context(), "overlay", log, UIElement::flagRaw));
    ImageRef<RGBA> window;
};

TEST_F(Probed, ARawOnlyChangeRedrawsNothingOfThePBRLayer) {
    // The counts run on from the fixture's frame, so they are compared with their earlier value,
    // not with 0.
    const int pbrDraws = background.pbrDraws + knob.pbrDraws;
    const std::vector<RGBA> before = snapshot();
    // The box is relative to the knob, which lies at (200, 200), hence {201, 202, 211, 212} below.
    // The overlay has to redraw there though it didn't change itself, since it covers the same
    // pixels.
    knob.setDirty({1, 2, 11, 12}, UILayer::rawOnly);
    test::drawFrame(*gui);
    EXPECT_EQ(background.pbrDraws + knob.pbrDraws, pbrDraws);
    EXPECT_EQ(overlay.rawRects, (std::vector<box2i>{{201, 202, 211, 212}}));
    EXPECT_TRUE(snapshot() == before) << "the overlay draws nothing, so nothing changes";
}

TEST_F(Probed, APBRChangeIsLitAndDrawnOverAgainWithinTheMargin) {
    const struct {
        box2i changed;
        box2i recomputed;
    } cases[] = {
        {{100, 100, 101, 101}, {80, 80, 121, 121}},
        {{3, 480, 4, 481}, {0, 460, 24, 487}}, // clamped to the UI
    };
    for (const auto& c : cases) {
        // The background lies at the origin, so its own coordinates are also the UI's.
        background.setDirty(c.changed);
        test::drawFrame(*gui);
        // The element is asked for the changed box alone; only lighting and the raw layer above it
        // work on the box grown by 20. In the second case 3 - 20 is clamped to 0 and 481 + 20 to
        // 487.
        EXPECT_EQ(background.pbrRects, (std::vector<box2i>{c.changed}));
        EXPECT_EQ(knob.pbrDraws, 1) << "the knob lies elsewhere";
        ASSERT_EQ(overlay.rawRects.size(), 1u);
        EXPECT_EQ(overlay.rawRects[0], c.recomputed);
    }
}

TEST_F(Probed, TheWindowIsToldOfTheChangedAreaInItsOwnPixels) {
    IWindowListener& listener = gui->windowListener();
    listener.onResized(1000, 600); // the UI lies at (148, 26)
    listener.recomputeDirtyAreas();
    EXPECT_EQ(listener.getDirtyRectangle(), (box2i{0, 0, 1000, 600})) << "after a resize";
    // Uses up the whole-window area left by the resize, which would otherwise swallow the small
    // changes that follow.
    listener.onDraw(WindowPixelFormat::BGRA8);
    // In window pixels the two boxes are {348, 226, 353, 231} and {378, 261, 388, 266}. The window
    // is told of one rectangle round both.
    knob.setDirty({0, 0, 5, 5}, UILayer::rawOnly);
    knob.setDirty({30, 35, 40, 40}, UILayer::rawOnly);
    listener.recomputeDirtyAreas();
    EXPECT_EQ(listener.getDirtyRectangle(), (box2i{348, 226, 388, 266}));
    listener.onDraw(WindowPixelFormat::BGRA8);
    listener.recomputeDirtyAreas();
    EXPECT_EQ(listener.getDirtyRectangle(), (box2i{}));
}

TEST(Frame, ResizingRedrawsEverythingEvenWhenTheUIKeepsItsSize) {
    Owned<SceneGUI> scene = mallocNew<SceneGUI>();
    // The UI has the same size in both windows, but its left edge moves from (700 - 626) / 2 = 37
    // to (720 - 626) / 2 = 47. Anything kept from the first picture would be in the wrong place.
    windowOf(*scene, 700, 500);
    const ImageRef<RGBA> resized = windowOf(*scene, 720, 510); // still 626 x 487
    Owned<SceneGUI> fresh = mallocNew<SceneGUI>();
    const ImageRef<RGBA> expected = windowOf(*fresh, 720, 510);
    EXPECT_TRUE(test::pixelsOf(resized) == test::pixelsOf(expected));
}

TEST(Frame, MapsThatNoElementDrawsLightAsBlack) {
    SizeConstraints fixed;
    fixed.kind = SizeConstraints::kindScaleList;
    fixed.defaultWidth = 200;
    fixed.defaultHeight = 150;
    fixed.numScales = 1;
    // A single scale of 1 holds the UI at 200 x 150, so it fills the second window. The black
    // found there then comes from the maps and not from bars round the UI.
    fixed.scales[0] = 1.0f;
    // Twice, so that the second layout may land on memory the first one left behind. Every light
    // scales the diffuse colour and the glow comes from its levels, so empty maps give black.
    for (int round = 0; round < 2; ++round) {
        Owned<GUIGraphics> bare = mallocNew<GUIGraphics>(fixed, 0u);
        windowOf(*bare, 180, 140);
        const ImageRef<RGBA> window = windowOf(*bare, 200, 150);
        forPixelsIn(window, window.bounds(), [&](int x, int y) {
            ASSERT_TRUE(isOpaqueBlack(window.at(x, y))) << round << ": " << x << ", " << y;
        });
    }
}

/// Draws when both of a pair have started, or gives up after a while: it tells whether the pair
/// drew at the same time.
class Rendezvous final : public UIElement {
public:
    Rendezvous(UIContext& c, std::atomic<int>& arrived, std::uint32_t flags)
        : UIElement(c, flags), count(arrived) {}
    bool metTheOther = false;

    void onDrawPBR(ImageRef<RGBA>, ImageRef<L16>, ImageRef<RGBA>, std::span<const box2i>) override {
        ++count;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
        // The time limit keeps the frame from hanging when the two are drawn one after the other:
        // the first then gives up after 500 ms with a count of 1.
        while (count.load() < 2 && std::chrono::steady_clock::now() < deadline)
            std::this_thread::yield();
        metTheOther = count.load() >= 2;
    }

private:
    std::atomic<int>& count;
};

/// Notes when it starts and ends drawing, from one counter that every sequencer shares.
class Sequencer final : public UIElement {
public:
    Sequencer(UIContext& c, std::atomic<int>& clock) : UIElement(c, flagPBR), ticks(clock) {}
    int started = -1;
    int ended = -1;

    void onDrawPBR(ImageRef<RGBA>, ImageRef<L16>, ImageRef<RGBA>, std::span<const box2i>) override {
        // Each tick is handed out once, so comparing two numbers tells which event came first.
        started = ticks++;
        // Long enough that two draws running together would interleave: starts 0 and 1, ends 2 and
        // 3, which fails the ordering check.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        ended = ticks++;
    }

private:
    std::atomic<int>& ticks;
};

TEST(FrameBatches, ElementsApartShareABatchAndOverlappingOnesWaitByZOrder) {
    Owned<GUIGraphics> gui = mallocNew<GUIGraphics>(test::editorConstraints(), 0, 3);
    std::atomic<int> arrived = 0;
    std::atomic<int> clock = 0;
    auto& left = gui->addChild(mallocNew<Rendezvous>(gui->context(), arrived, UIElement::flagPBR));
    auto& right = gui->addChild(mallocNew<Rendezvous>(gui->context(), arrived, UIElement::flagPBR));
    left.setPosition({0, 0, 100, 100});
    // Touches the left element at x = 100 but shares no pixel with it, so the two may be drawn
    // together.
    right.setPosition({100, 0, 200, 100});
    // Added before the lower element on purpose: only its z-order, not the order of adding, puts
    // it on top. The two overlap in {350, 350, 400, 400}.
    auto& above = gui->addChild(mallocNew<Sequencer>(gui->context(), clock));
    auto& below = gui->addChild(mallocNew<Sequencer>(gui->context(), clock));
    above.setZOrder(1);
    above.setPosition({300, 300, 400, 400});
    below.setPosition({350, 350, 450, 450});
    windowOf(*gui, 626, 487);
    EXPECT_TRUE(left.metTheOther && right.metTheOther);
    EXPECT_LT(below.ended, above.started) << "the lower one first, and done before";

    // Alone, they never meet.
    Owned<GUIGraphics> other = mallocNew<GUIGraphics>(test::editorConstraints(), 0, 3);
    std::atomic<int> arrivedAlone = 0;
    const std::uint32_t alone = UIElement::flagPBR | UIElement::flagDrawAlonePBR;
    auto& first = other->addChild(mallocNew<Rendezvous>(other->context(), arrivedAlone, alone));
    auto& second = other->addChild(mallocNew<Rendezvous>(other->context(), arrivedAlone, alone));
    first.setPosition({0, 0, 100, 100});
    second.setPosition({100, 0, 200, 100});
    windowOf(*other, 626, 487);
    // Only the first is asked. The second starts once the count has reached 1, raises it to 2 and
    // would report a meeting that never took place.
    EXPECT_FALSE(first.metTheOther);
}

/// Keeps what the frame hands to `onScreenshot`.
class ScreenshotGUI final : public GUIGraphics {
public:
    ScreenshotGUI() : GUIGraphics(test::editorConstraints(), flagPBR, 1) {}
    int shots = 0;
    vec2i renderedSize, depthSize;
    WindowPixelFormat format{};

    void onScreenshot(ImageRef<RGBA> rendered, WindowPixelFormat f, ImageRef<RGBA>,
                      ImageRef<L16> depth, ImageRef<RGBA>) override {
        ++shots;
        renderedSize = {rendered.width, rendered.height};
        depthSize = {depth.width, depth.height};
        format = f;
    }
};

TEST(Frame, AScreenshotIsTakenByTheNextFrameOnly) {
    Owned<ScreenshotGUI> gui = mallocNew<ScreenshotGUI>();
    windowOf(*gui, 1000, 600);
    EXPECT_EQ(gui->shots, 0);
    gui->context().requestUIScreenshot();
    // The format recorded below shows that this frame took the picture; the next one checks that
    // the request doesn't last.
    test::drawFrame(*gui, WindowPixelFormat::RGBA8);
    test::drawFrame(*gui);
    EXPECT_EQ(gui->shots, 1);
    // The size is that of the UI, not of the 1000 x 600 window round it.
    EXPECT_EQ(gui->renderedSize, (vec2i{704, 548}));
    EXPECT_EQ(gui->depthSize, (vec2i{704, 548}));
    EXPECT_EQ(gui->format, WindowPixelFormat::RGBA8);
}

TEST(Frame, ASteadyFrameAllocatesNothing) {
    Owned<SceneGUI> gui = mallocNew<SceneGUI>(1);
    windowOf(*gui, 704, 548);
    const auto changeAndDraw = [&](int i) {
        // Odd and even frames undo each other's press and move, so the scene stays within two
        // layouts. The colour wraps at 256: i = 7 gives 280 - 256 = 24.
        gui->setButtonPressed(i % 2 == 0);
        gui->setBadgeColour({static_cast<std::uint8_t>(i * 40), 80, 200, 255});
        gui->moveBadge(i % 2 == 0 ? 5 : -5, 0);
        test::drawFrame(*gui);
    };
    // Warm-up frames, in which buffers may still grow; they pass through both states twice.
    for (int i = 0; i < 4; ++i)
        changeAndDraw(i);

    // With one worker, every job that leaves this thread runs on that worker.
    std::optional<test::AllocationCounter> onWorker;
    const auto startCounting = [&](int job, int) {
        if (job == 0)
            onWorker.emplace();
    };
    gui->threadPool().parallelFor(2, startCounting);
    // Starts after the set-up call, so that isn't counted, but the later call that reads the
    // worker's count is: it may not allocate either.
    const test::AllocationCounter here;
    for (int i = 4; i < 10; ++i)
        changeAndDraw(i);
    std::size_t workerCalls = 0;
    const auto readCount = [&](int job, int) {
        if (job == 0)
            workerCalls = onWorker->calls();
    };
    gui->threadPool().parallelFor(2, readCount);
    EXPECT_EQ(here.calls(), 0u);
    EXPECT_EQ(workerCalls, 0u);
}

TEST(FrameThreads, ElementsAndTheHostMayCallInWhileFramesRun) {
    Owned<SceneGUI> gui = mallocNew<SceneGUI>(2);
    windowOf(*gui, 626, 487);
    std::atomic<bool> stop = false;
    std::jthread listenerThread([&] {
        // As parameter listeners on the audio thread and size questions from the host do.
        while (!stop) {
            gui->setBadgeColour({200, 80, 200, 255});
            gui->setButtonPressed(true);
            // Each side is read whole; the pair may be caught halfway through a resize.
            const GUISize size = gui->getGUISize();
            // Both sizes are allowed because the main thread changes the window from 626 x 487 to
            // 800 x 600 halfway through.
            ASSERT_TRUE(size.width == 626 || size.width == 800) << size.width;
            ASSERT_TRUE(size.height == 487 || size.height == 600) << size.height;
        }
    });
    for (int i = 0; i < 12; ++i) {
        if (i == 6)
            gui->windowListener().onResized(800, 600); // lays the scene out afresh
        // Even steps move by -6 and odd ones by 6. Steps 0 to 5 and 6 to 11 each add up to 0, so
        // the badge ends at its laid-out place on either side of the resize.
        gui->moveBadge(i % 2 ? 6 : -6, 0);             // there and back
        test::drawFrame(*gui);
    }
    stop = true;
    // After the join no setter can still arrive, so the last frame sees the final state.
    listenerThread.join();
    // Resizing redraws everything. Partial frames may leave faint differences in light beyond the
    // margin, which the exact comparison would reject.
    const ImageRef<RGBA> window = gui->windowListener().onResized(800, 600);
    test::drawFrame(*gui);

    Owned<SceneGUI> fresh = mallocNew<SceneGUI>(2);
    // Set before the first frame to the values the listener thread used, so this scene is drawn
    // whole in its final state.
    fresh->setBadgeColour({200, 80, 200, 255});
    fresh->setButtonPressed(true);
    const ImageRef<RGBA> expected = windowOf(*fresh, 800, 600);
    EXPECT_TRUE(test::pixelsOf(window) == test::pixelsOf(expected));
}

} // namespace
} // namespace varno
