#include "../recording_listener.h"
#include "objc_stand_in.h"
#include "support/picture.h"
#include "window/cocoa/cocoa_window.h"
#include "window/cocoa/shared_lib_loader.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using test::InputCall;
using varno::CGPoint;
using varno::CGRect;
using varno::CGSize;
using varno::CocoaWindow;
using varno::Key;
using varno::MouseButton;
using varno::ObjcId;
using varno::sendMessage;

constexpr int windowWidth = 200;
constexpr int windowHeight = 150;
constexpr unsigned long shiftFlag = 1ul << 17;

/// A point of the view's window for a pixel of the editor, in the middle of that pixel.
CGPoint windowPointOf(int x, int y) {
    // Flips y and then adds the view's offset in its window. Row 0 becomes 149.5 and row 149
    // becomes 0.5 above the view's bottom edge. The half keeps the point away from pixel borders,
    // where rounding could pick the neighbour.
    return {x + 0.5 + test::AppKitStandIn::viewLeftInWindow,
            windowHeight - y - 0.5 + test::AppKitStandIn::viewBottomInWindow};
}

bool sameRect(const CGRect& a, const CGRect& b) {
    return a.origin.x == b.origin.x && a.origin.y == b.origin.y && a.size.width == b.size.width &&
           a.size.height == b.size.height;
}

/// An embedded editor's view, timer and application, with the runtime's functions loaded.
class CocoaWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        library = test::standInSystemLibrary();
        library.fallback = &unusedSymbol;
        cocoa.adoptLibrary("Cocoa", &library, test::findStandInSymbol);
        cocoa.loadSymbols();
        graphics.adoptLibrary("CoreGraphics", &library, test::findStandInSymbol);
        graphics.loadSymbols();
        ASSERT_NE(varno::defineContentViewClass("VelmoraTestView"), nullptr);
        view = appKit.make("VelmoraTestView", "view");
        timer = appKit.make("NSTimer", "timer");
        application = appKit.make("NSApplication", "application");
    }

    void openEmbedded(ObjcId refreshTimer) {
        // An embedded editor has no NSWindow of its own, so that handle is null and the last flag
        // is false; the top-level test passes an NSWindow and true.
        window.emplace(CocoaWindow::Handles{nullptr, application, view, refreshTimer, false},
                       listener, windowWidth, windowHeight);
        // Drops whatever opening sent, so that a test's expected list starts with its own actions.
        appKit.messages.clear();
    }

    void openEmbedded() { openEmbedded(timer); }

    /// AppKit handing the view an event at a pixel of the editor.
    ObjcId event(int x, int y) { return appKit.makeEvent("event", windowPointOf(x, y)); }
    void deliver(const char* selector, ObjcId toView) { sendMessage(view, selector, toView); }

    test::AppKitStandIn appKit;
    test::StandInLibrary library;
    varno::ObjcId unusedSymbol = nullptr;
    varno::CocoaLoader cocoa;
    varno::CoreGraphicsLoader graphics;
    ObjcId view = nullptr;
    ObjcId timer = nullptr;
    ObjcId application = nullptr;
    test::RecordingListener listener;
    // Declared last so that it is destroyed before the listener, the handles and the runtime it
    // uses. Being optional, it can be opened late, closed early and opened again within a test.
    std::optional<CocoaWindow> window;
};

TEST_F(CocoaWindowTest, TheViewClassIsAnNSViewThatKeepsItsWindow) {
    const test::StandInClass* viewClass = appKit.findClass("VelmoraTestView");
    EXPECT_TRUE(viewClass->registered);
    EXPECT_EQ(viewClass->superclass, appKit.findClass("NSView"));
    // This instance variable is the view's link back to its CocoaWindow; event methods have no
    // other argument that leads there.
    EXPECT_EQ(viewClass->variableNames, std::vector<std::string>{"varnoWindow"});
    for (const char* selector :
         {"drawRect:", "setFrameSize:", "mouseDown:", "otherMouseUp:", "mouseDragged:",
          "scrollWheel:", "keyUp:", "mouseExited:", "timerFired:", "acceptsFirstResponder"})
        EXPECT_TRUE(viewClass->instanceMethods.contains(selector)) << selector;
    // Another copy of the code in the process must choose another name.
    EXPECT_EQ(varno::defineContentViewClass("VelmoraTestView"), nullptr);
}

TEST_F(CocoaWindowTest, OpeningGivesTheListenerTheSizeAndAttachesTheView) {
    openEmbedded();
    EXPECT_EQ(listener.sizes(), (std::vector<varno::vec2i>{{windowWidth, windowHeight}}));
    // The link must be the address of the window inside the optional, which stays put until
    // reset() or the next emplace().
    EXPECT_EQ(reinterpret_cast<test::StandInObject*>(view)->variables["varnoWindow"], &*window);
    EXPECT_TRUE(appKit.messages.empty());
}

TEST_F(CocoaWindowTest, AnEmbeddedWindowIsItsView) {
    openEmbedded();
    EXPECT_EQ(window->systemHandle(), view);
    EXPECT_FALSE(window->terminated());
    EXPECT_TRUE(appKit.messages.empty());
}

// The fraction of a millisecond is cut, not rounded: 0.0019 s is 1.9 ms and gives 1. For the large
// value, 186 x 2^32 is 798,863,917,056, which leaves 1,136,082,956.
TEST_F(CocoaWindowTest, TimeIsTheReferenceDateClockInMillisecondsCutTo32Bits) {
    openEmbedded();
    const struct {
        double seconds;
        std::uint32_t expected;
    } cases[] = {
        {1.5, 1500},
        {0.0019, 1},
        {800'000'000.012, 1'136'082'956}, // 800,000,000,012 ms modulo 2^32
        {-1.0, 4'294'966'296},            // before 2001: the count wraps backwards
    };
    for (const auto& c : cases) {
        appKit.secondsSinceReferenceDate = c.seconds;
        EXPECT_EQ(window->getTimeMs(), c.expected) << c.seconds;
    }
    // A message to a class is logged under the class's name.
    EXPECT_EQ(appKit.messages.front(), "NSDate timeIntervalSinceReferenceDate");
}

TEST_F(CocoaWindowTest, ResizingSetsTheViewsFrameAndTheListenerHearsOfIt) {
    openEmbedded();
    EXPECT_TRUE(window->requestResize(300, 220, false));
    // The request goes to the view, whose own setFrameSize: passes it on to NSView. The listener
    // hears of the new size along that same path, once.
    EXPECT_EQ(appKit.messages,
              (std::vector<std::string>{"view setFrameSize:", "view super setFrameSize:"}));
    ASSERT_EQ(appKit.framesGivenToNSView.size(), 1u);
    EXPECT_EQ(appKit.framesGivenToNSView[0].width, 300.0);
    EXPECT_EQ(appKit.framesGivenToNSView[0].height, 220.0);
    EXPECT_EQ(listener.sizes(),
              (std::vector<varno::vec2i>{{windowWidth, windowHeight}, {300, 220}}));

    appKit.messages.clear();
    // A zero or negative side is refused before any message is sent.
    EXPECT_FALSE(window->requestResize(0, 220, false));
    EXPECT_FALSE(window->requestResize(300, -1, false));
    EXPECT_TRUE(appKit.messages.empty());
}

TEST_F(CocoaWindowTest, OnlyNewSizesOfTheViewReachTheListener) {
    openEmbedded();
    // Sizes are cut to whole pixels before they are compared. The first equals the opening size,
    // the second is empty, the third becomes 250 x 90 and is reported, and the fourth is then no
    // change.
    for (CGSize size : {CGSize{200, 150}, CGSize{0, 150}, CGSize{250.75, 90.5}, CGSize{250, 90}})
        sendMessage(view, "setFrameSize:", size);
    EXPECT_EQ(listener.sizes(),
              (std::vector<varno::vec2i>{{windowWidth, windowHeight}, {250, 90}}));
    EXPECT_EQ(appKit.framesGivenToNSView.size(), 4u); // AppKit's own view gets every one
}

TEST_F(CocoaWindowTest, ClosingAnEmbeddedWindowStopsTheTimerThenTakesOutAndReleasesTheView) {
    for (bool withTimer : {true, false}) {
        openEmbedded(withTimer ? timer : nullptr);
        window.reset();
        std::vector<std::string> expected{"view removeFromSuperview", "view release"};
        // The timer goes first, so that it cannot fire into a view that is being taken down.
        if (withTimer)
            expected.insert(expected.begin(), "timer invalidate");
        EXPECT_EQ(appKit.messages, expected) << withTimer;

        // The view may live on in AppKit; its events then reach nobody.
        deliver("mouseDown:", event(3, 4));
        // These deliveries add to the message log, but the next openEmbedded() clears it.
        deliver("timerFired:", timer);
        EXPECT_TRUE(listener.inputs().empty());
        EXPECT_EQ(listener.animations(), 0);
    }
}

TEST_F(CocoaWindowTest, ATopLevelWindowAsksItsWindowAndApplication) {
    const ObjcId nsWindow = appKit.make("NSWindow", "window");
    appKit.windowContentView = view;
    appKit.nextEvent = appKit.makeEvent("next event", {});
    // The log is not cleared after this, so the exact list below also proves that opening a
    // top-level window sends no message.
    window.emplace(CocoaWindow::Handles{nsWindow, application, view, nullptr, true}, listener,
                   windowWidth, windowHeight);

    // For a top-level window the handle is asked of the NSWindow, which accounts for the first
    // logged message; an embedded window answers without one.
    EXPECT_EQ(window->systemHandle(), view);
    window->waitEventAndDispatch();
    EXPECT_EQ(appKit.messages,
              (std::vector<std::string>{"window contentView", "window nextEventMatchingMask:",
                                        "application sendEvent:"}));
    // A mask with all 64 bits set accepts events of any type.
    EXPECT_EQ(appKit.eventMasksAsked, std::vector<std::uint64_t>{~std::uint64_t{0}});
    EXPECT_EQ(appKit.eventsSent, std::vector<std::string>{"next event"});

    // Its owner closes it: the window only lets go.
    appKit.messages.clear();
    window.reset();
    EXPECT_TRUE(appKit.messages.empty());
    deliver("keyDown:", appKit.makeEvent("key", {}));
    EXPECT_TRUE(listener.inputs().empty());
}

using CocoaWindowDeathTest = CocoaWindowTest;

// The window has no NSWindow to ask for events, so waiting must end the process instead of
// returning. The empty pattern accepts any output. The threadsafe style runs the test program anew
// for the child, and googletest runs suites named DeathTest ahead of the others.
TEST_F(CocoaWindowDeathTest, AnEmbeddedWindowHasNoEventLoopToWaitOn) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    openEmbedded();
    EXPECT_DEATH(window->waitEventAndDispatch(), "");
}

// Button state comes from the application-wide pressed mask, not from the event: the first
// mouseUp: still reports the left button down because the mask says 1. A click count of 2 makes a
// double click, and buttonNumber tells the otherMouse events apart. Points (0, 149) and (199, 0)
// are opposite corners of the view.
TEST_F(CocoaWindowTest, ButtonsReachTheListenerAtTheEditorsPixel) {
    openEmbedded();
    const struct {
        const char* selector;
        long clickCount;
        long buttonNumber;
        unsigned long modifierFlags;
        unsigned long pressedButtons;
        InputCall expected;
    } cases[] = {
        {"mouseDown:", 1, 0, 0, 1,
         test::click(10, 17, MouseButton::left, false, {.leftButtonDown = true})},
        {"mouseDown:", 2, 0, shiftFlag, 1,
         test::click(0, 149, MouseButton::left, true,
                     {.leftButtonDown = true, .shiftPressed = true})},
        {"rightMouseDown:", 1, 1, 0, 2,
         test::click(199, 0, MouseButton::right, false, {.rightButtonDown = true})},
        {"otherMouseDown:", 1, 2, 0, 4,
         test::click(50, 60, MouseButton::middle, false, {.middleButtonDown = true})},
        {"otherMouseDown:", 1, 3, 0, 8,
         test::click(50, 60, MouseButton::x1, false, {.x1ButtonDown = true})},
        {"mouseUp:", 1, 0, 0, 1,
         test::release(10, 17, MouseButton::left, {.leftButtonDown = true})},
        {"rightMouseUp:", 1, 1, 0, 0, test::release(10, 17, MouseButton::right)},
        {"otherMouseUp:", 1, 4, 0, 0, test::release(10, 17, MouseButton::x2)},
    };
    for (const auto& c : cases) {
        ObjcId e = event(c.expected.x, c.expected.y);
        test::AppKitStandIn::event(e).clickCount = c.clickCount;
        test::AppKitStandIn::event(e).buttonNumber = c.buttonNumber;
        test::AppKitStandIn::event(e).modifierFlags = c.modifierFlags;
        appKit.pressedMouseButtons = c.pressedButtons;
        // Checking for exactly one new call keeps back() from comparing a call left by an earlier
        // case.
        const std::size_t before = listener.inputs().size();
        deliver(c.selector, e);
        ASSERT_EQ(listener.inputs().size(), before + 1) << c.selector;
        EXPECT_EQ(listener.inputs().back(), c.expected) << c.selector;
    }
}

TEST_F(CocoaWindowTest, APointAnywhereInsideAPixelIsThatPixel) {
    // The row is the height minus y, rounded down: 150 - 0.25 is 149.75 and gives 149.
    openEmbedded();
    // The view's bottom edge is the editor's row 150; a point just above it lies in row 149.
    const struct {
        CGPoint inView;
        int x, y;
    } cases[] = {{{0.0, 150.0}, 0, 0},
                 {{0.99, 149.01}, 0, 0},
                 {{10.5, 0.25}, 10, 149},
                 {{199.9, 75.0}, 199, 75},
                 {{-3.5, 151.5}, -4, -2}};
    for (const auto& c : cases) {
        deliver("mouseUp:", appKit.makeEvent("event", {c.inView.x + 5, c.inView.y + 7}));
        EXPECT_EQ(listener.inputs().back(), test::release(c.x, c.y, MouseButton::left))
            << c.inView.x << ", " << c.inView.y;
    }
}

// A click also sets the point that the next change is measured from: 20, 30 to 25, 28 is 5, -2.
// Entering is not reported and leaves no such point, so the move to 100, 40 has no change, and the
// drag to 97, 45 is then -3, 5. Drags with any button count as moves.
TEST_F(CocoaWindowTest, MovesReportTheirChangeAndTheFirstAfterEnteringNone) {
    openEmbedded();
    deliver("mouseDown:", event(20, 30));
    deliver("mouseDragged:", event(25, 28));
    deliver("mouseExited:", event(25, 28));
    deliver("mouseEntered:", event(90, 90));
    deliver("mouseMoved:", event(100, 40));
    deliver("rightMouseDragged:", event(97, 45));
    deliver("otherMouseDragged:", event(97, 46));
    const std::vector<InputCall> expected{
        test::click(20, 30, MouseButton::left, false),
        test::move(25, 28, 5, -2),
        test::exited(),
        test::move(100, 40, 0, 0),
        test::move(97, 45, -3, 5),
        test::move(97, 46, 0, 1),
    };
    EXPECT_EQ(listener.inputs(), expected);
}

// The size of the delta is ignored: 12.0 is one step up just like 1.5, and -0.1 is a whole step
// down. The 0.0 event yields no call, so three remain of four.
TEST_F(CocoaWindowTest, EachWheelEventIsOneStepBySignAndSidewaysScrollsNone) {
    openEmbedded();
    for (double delta : {1.5, -0.1, 0.0, 12.0}) {
        ObjcId e = event(40, 50);
        test::AppKitStandIn::event(e).deltaY = delta;
        deliver("scrollWheel:", e);
    }
    EXPECT_EQ(listener.inputs(),
              (std::vector<InputCall>{test::wheel(40, 50, 1), test::wheel(40, 50, -1),
                                      test::wheel(40, 50, 1)}));
}

TEST_F(CocoaWindowTest, KeysByTheirCharacters) {
    openEmbedded();
    const struct {
        const char* selector;
        std::u16string characters;
        InputCall expected;
    } cases[] = {
        {"keyDown:", u"a", test::keyDown(Key::lowerA)},
        {"keyDown:", u"Q", test::keyDown(static_cast<Key>(static_cast<int>(Key::upperA) + 16))},
        {"keyUp:", u"\uF700", test::keyUp(Key::upArrow)},
        {"keyDown:", u"\x7F", test::keyDown(Key::backspace)},
        {"keyDown:", u"", test::keyDown(Key::unsupported)}, // a dead key
    };
    for (const auto& c : cases) {
        ObjcId e = appKit.makeEvent("key", {});
        test::AppKitStandIn::event(e).characters =
            reinterpret_cast<test::StandInObject*>(appKit.makeString(c.characters));
        deliver(c.selector, e);
        EXPECT_EQ(listener.inputs().back(), c.expected) << c.selector;
    }
}

TEST_F(CocoaWindowTest, TheTimerAnimatesAndMarksTheDirtyRectangleInTheViewsCoordinates) {
    openEmbedded();
    // Opening left the whole window to be drawn.
    deliver("timerFired:", timer);
    EXPECT_EQ(listener.animations(), 1);
    ASSERT_EQ(appKit.rectsMarkedForDisplay.size(), 1u);
    EXPECT_TRUE(sameRect(appKit.rectsMarkedForDisplay[0], CGRect{{0, 0}, {200, 150}}));

    // Painting is what clears the dirty area; a timer tick alone only asks AppKit for it.
    sendMessage(view, "drawRect:", CGRect{{0, 0}, {200, 150}});
    deliver("timerFired:", timer); // nothing left to draw
    EXPECT_EQ(appKit.rectsMarkedForDisplay.size(), 1u);

    // The box's lower edge, row 60, becomes the rectangle's origin: 150 - 60 is 90, with 40 for
    // both width and height.
    listener.markDirty({10, 20, 50, 60});
    deliver("timerFired:", timer);
    // The listener is animated on each of the three ticks, including the one that had nothing to
    // draw.
    EXPECT_EQ(listener.animations(), 3);
    ASSERT_EQ(appKit.rectsMarkedForDisplay.size(), 2u);
    EXPECT_TRUE(sameRect(appKit.rectsMarkedForDisplay[1], CGRect{{10, 90}, {40, 40}}));
    EXPECT_GE(listener.lastAnimationTime(), 0.0);
}

TEST_F(CocoaWindowTest, APaintDrawsTheBufferInPlaceOverTheAskedArea) {
    openEmbedded();
    // drawImage drops pixels outside these sizes and writes straight into the vector, so the two
    // must agree before the paint.
    appKit.screenWidth = windowWidth;
    appKit.screenHeight = windowHeight;
    appKit.screen.assign(std::size_t{windowWidth} * windowHeight, {});
    listener.setShade(90);

    // A rectangle with fractional edges, sticking out of the view on the left: the buffer's
    // box (0, 20) to (51, 60) in rows that go downwards.
    sendMessage(view, "drawRect:", CGRect{{-8, 90.25}, {58.5, 39.5}});
    EXPECT_EQ(listener.draws(), 1);
    ASSERT_EQ(appKit.drawnImages.size(), 1u);
    const test::DrawnImage& drawn = appKit.drawnImages[0];
    EXPECT_EQ(drawn.width, 51u);
    EXPECT_EQ(drawn.height, 40u);
    EXPECT_EQ(drawn.bitsPerComponent, 8u);
    EXPECT_EQ(drawn.bitsPerPixel, 32u);
    // The stride is that of the whole buffer, 800 bytes, although the image is 51 pixels wide: the
    // image points into the buffer and copies nothing.
    EXPECT_EQ(drawn.bytesPerRow, std::size_t{windowWidth} * 4);
    EXPECT_EQ(drawn.bitmapInfo, 0x2006u); // little-endian words, top byte skipped: B, G, R, X
    EXPECT_TRUE(drawn.hadColorSpace);
    EXPECT_TRUE(sameRect(drawn.rect, CGRect{{0, 90}, {51, 40}}));
    // Both counters at zero show that the paint released the image and the provider it created.
    EXPECT_EQ(appKit.liveImages, 0);
    EXPECT_EQ(appKit.liveProviders, 0);

    int wrong = 0;
    for (int y = 0; y < windowHeight; ++y)
        for (int x = 0; x < windowWidth; ++x) {
            const varno::RGBA shown = appKit.screen[std::size_t(y * windowWidth + x)];
            const bool inside = x < 51 && y >= 20 && y < 60;
            const test::PatternPixel p = test::patternAt(x, y, 90);
            const varno::RGBA expected = inside ? varno::RGBA{p.b, p.g, p.r, 255} : varno::RGBA{};
            wrong += shown.r != expected.r || shown.g != expected.g || shown.b != expected.b ||
                     shown.a != expected.a;
        }
    EXPECT_EQ(wrong, 0);
    test::saveWindowPicture({windowWidth, windowHeight, windowWidth * 4, appKit.screen.data()},
                            "cocoa_window_paint");

    // Outside the view, or with no area, nothing is copied, though the listener still draws.
    sendMessage(view, "drawRect:", CGRect{{300, 10}, {20, 20}});
    sendMessage(view, "drawRect:", CGRect{{10, 10}, {0, 20}});
    EXPECT_EQ(listener.draws(), 3);
    EXPECT_EQ(appKit.drawnImages.size(), 1u);
}

} // namespace
