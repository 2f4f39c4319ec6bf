/*
 * Opens real child windows on a virtual X server and compares what the listener hears, and what
 * the screen shows, with what each test expects. A test opens its window through the fixture, acts
 * on it by window calls, xdotool or plain Xlib requests, and then polls with waitUntil, because
 * the effects arrive some time after the request. Tests that send input first wait for a draw and
 * are skipped without xdotool.
 */
#include "window_fixture.h"

#include "window/x11/x11_connection.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>

// After the test framework, which has names that this header takes as macros.
#include <X11/Xlib.h>

using test::InputCall;
using varno::box2i;
using varno::Key;
using varno::MouseButton;
using varno::vec2i;

namespace {

using X11Window = test::WindowOnXvfb;

/// The calls of a kind other than a move.
std::vector<InputCall> withoutMoves(const std::vector<InputCall>& calls) {
    std::vector<InputCall> kept;
    for (const InputCall& call : calls)
        if (call.kind != InputCall::Kind::move)
            kept.push_back(call);
    return kept;
}

TEST_F(X11Window, RefusesSizesOutsideTheProtocolRange) {
    // Both sides must lie in 1 to 32767. Each entry breaks the rule on one side only, so neither
    // check can hide behind the other.
    const struct {
        int width;
        int height;
    } refused[] = {{0, 150}, {200, 0}, {-1, 150}, {200, -40}, {32768, 150}, {200, 32768}};
    for (const auto& size : refused)
        EXPECT_EQ(open(listener, size.width, size.height), nullptr)
            << size.width << " x " << size.height;

    // The same sizes are refused by a living window too, and must leave no entry in the list of
    // sizes compared at the end.
    const varno::Owned<varno::IWindow> window = open(listener);
    ASSERT_NE(window, nullptr);
    for (const auto& size : refused)
        EXPECT_FALSE(window->requestResize(size.width, size.height, false))
            << size.width << " x " << size.height;

    // Asking for the size it has changes nothing; the listener hears of each real change once.
    EXPECT_TRUE(window->requestResize(windowWidth, windowHeight, false));
    // The smallest width and the largest height that are accepted, in one request.
    EXPECT_TRUE(window->requestResize(1, 32767, false));
    EXPECT_TRUE(window->requestResize(300, 220, false));
    // Three entries: the size at creation and the two real changes.
    EXPECT_TRUE(test::waitUntil([&] { return listener.sizes().size() == 3; }));
    EXPECT_EQ(listener.sizes(),
              (std::vector<vec2i>{{windowWidth, windowHeight}, {1, 32767}, {300, 220}}));
}

TEST_F(X11Window, NullWhenNoWindowCanBeMade) {
    varno::Owned<varno::IWindow> first = open(listener);
    ASSERT_NE(first, nullptr);
    // Taken before destroy(), so that the second window is given the id of a parent that did
    // exist.
    void* gone = host->handle();
    host->destroy(); // the parent is gone before the second window is made
    test::RecordingListener late;
    EXPECT_EQ(varno::createWindow(varno::WindowUsage::hostChildWindow, gone, late, 100, 100),
              nullptr);
    EXPECT_TRUE(late.sizes().empty());
    // Windows share one connection, which closes with the last of them. It has to go before
    // DISPLAY is unset, or the next window would join it and need no DISPLAY.
    first.reset();

    unsetenv("DISPLAY");
    test::RecordingListener noServer;
    EXPECT_EQ(varno::createWindow(varno::WindowUsage::hostChildWindow, nullptr, noServer, 100, 100),
              nullptr);

    // Now a server does answer, so the refusal must come from its 16-bit screen. The null parent
    // is not the cause: SurvivesLosingTheServer opens a window with one.
    test::VirtualScreen sixteenBits(16);
    ASSERT_TRUE(sixteenBits.running());
    test::RecordingListener noVisual;
    EXPECT_EQ(varno::createWindow(varno::WindowUsage::hostChildWindow, nullptr, noVisual, 100, 100),
              nullptr);
    EXPECT_TRUE(noVisual.sizes().empty());
}

TEST_F(X11Window, PaintsShowTheBufferOnTheScreen) {
    listener.setShade(40);
    varno::Owned<varno::IWindow> window = open(listener);
    ASSERT_NE(window, nullptr);
    // Checked without waiting: the listener has been told the first size by the time open()
    // returns.
    EXPECT_EQ(listener.sizes(), (std::vector<vec2i>{{windowWidth, windowHeight}}));

    const box2i whole{0, 0, windowWidth, windowHeight};
    std::optional<test::Screenshot> shot;
    // Takes a new screenshot on each poll until the check accepts one. A grab that yields nothing
    // counts as not yet, not as a failure.
    const auto showsOnScreen = [&](const char* picture, auto check) {
        return test::waitUntil([&] {
            shot = test::grabScreen(*screen, picture);
            return shot && check(*shot);
        });
    };
    // The window covers x 40 to 239 and y 30 to 179, so the pixels at (240, 30) and (40, 180) must
    // still be the host's. That catches a window that is too large.
    EXPECT_TRUE(showsOnScreen("window_first_paint", [&](const test::Screenshot& s) {
        return showsPattern(s, hostX, hostY, whole, 40) &&
               s.at(hostX + windowWidth, hostY) == test::hostBackground() &&
               s.at(hostX, hostY + windowHeight) == test::hostBackground();
    }));

    // Only the dirty area reaches the screen, though the listener redrew the whole buffer.
    listener.setShade(200);
    // The right and bottom edges are exclusive: columns 10 to 59 and rows 20 to 49 turn to shade
    // 200. The rows above and the strip from column 60 on must keep shade 40.
    const box2i dirty{10, 20, 60, 50};
    listener.markDirty(dirty);
    EXPECT_TRUE(showsOnScreen("window_dirty_area", [&](const test::Screenshot& s) {
        return showsPattern(s, hostX, hostY, dirty, 200) &&
               showsPattern(s, hostX, hostY, {0, 0, windowWidth, dirty.y1}, 40) &&
               showsPattern(s, hostX, hostY, {dirty.x2, dirty.y1, windowWidth, dirty.y2}, 40);
    }));

    // After a resize the whole new buffer is shown.
    ASSERT_TRUE(window->requestResize(300, 220, false));
    // Shade 200 everywhere also proves that nothing of the old picture in shade 40 is left.
    EXPECT_TRUE(showsOnScreen("window_resized", [&](const test::Screenshot& s) {
        return showsPattern(s, hostX, hostY, {0, 0, 300, 220}, 200) &&
               s.at(hostX + 300, hostY) == test::hostBackground();
    }));

    EXPECT_GT(listener.animations(), 0);
    const double time = listener.lastAnimationTime();
    // The time must grow with no further request from the test, so animation goes on by itself.
    EXPECT_TRUE(test::waitUntil([&] { return listener.lastAnimationTime() > time; }));
    window.reset();
    EXPECT_TRUE(showsOnScreen("window_closed", [&](const test::Screenshot& s) {
        return s.at(hostX, hostY) == test::hostBackground();
    }));
}

TEST_F(X11Window, PointerEntersMovesAndLeaves) {
    if (!test::haveProgram("xdotool"))
        GTEST_SKIP() << "xdotool is not installed";
    const varno::Owned<varno::IWindow> window = open(listener);
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(test::waitUntil([&] { return listener.draws() > 0; }));

    // Parks the pointer outside the host, which starts at (40, 30), so that the next move is a
    // true entry.
    ASSERT_TRUE(xdotool({"mousemove", "--sync", "5", "5"}));
    ASSERT_TRUE(
        xdotool({"mousemove", "--sync", std::to_string(hostX + 10), std::to_string(hostY + 20)}));
    // From (10, 20) to (15, 23) in the window, hence the movement of 5 and 3 expected below.
    ASSERT_TRUE(
        xdotool({"mousemove", "--sync", std::to_string(hostX + 15), std::to_string(hostY + 23)}));
    ASSERT_TRUE(xdotool({"mousemove", "--sync", "5", "5"}));

    // The first move after entering reports no movement.
    const std::vector<InputCall> expected = {test::move(10, 20, 0, 0), test::move(15, 23, 5, 3),
                                             test::exited()};
    // With >= a surplus call ends the wait at once, and the comparison of the whole list then
    // reports it.
    EXPECT_TRUE(test::waitUntil([&] { return listener.inputs().size() >= expected.size(); }));
    EXPECT_EQ(listener.inputs(), expected);
}

TEST_F(X11Window, ButtonsWheelAndDoubleClicks) {
    if (!test::haveProgram("xdotool"))
        GTEST_SKIP() << "xdotool is not installed";
    const varno::Owned<varno::IWindow> window = open(listener);
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(test::waitUntil([&] { return listener.draws() > 0; }));
    const int x = 20;
    const int y = 40;
    ASSERT_TRUE(
        xdotool({"mousemove", "--sync", std::to_string(hostX + x), std::to_string(hostY + y)}));

    // Neither the window's creation nor a wheel step is the first half of a double click;
    // presses within half a second are. Buttons 6 and 7, sideways scrolling, do nothing.
    ASSERT_TRUE(
        xdotool({"click", "4", "click",   "1",     "sleep", "0.1", "click", "1",    "sleep", "0.9",
                 "click", "3", "click",   "2",     "click", "6",   "click", "7",    "click", "8",
                 "click", "5", "keydown", "shift", "click", "1",   "keyup", "shift"}));
    // X reports the buttons and modifiers as they were before the event: a release still finds
    // its button held.
    const std::vector<InputCall> expected = {
        test::wheel(x, y, 1),
        test::click(x, y, MouseButton::left, false),
        test::release(x, y, MouseButton::left, {.leftButtonDown = true}),
        test::click(x, y, MouseButton::left, true),
        test::release(x, y, MouseButton::left, {.leftButtonDown = true}),
        test::click(x, y, MouseButton::right, false),
        test::release(x, y, MouseButton::right, {.rightButtonDown = true}),
        test::click(x, y, MouseButton::middle, true),
        test::release(x, y, MouseButton::middle, {.middleButtonDown = true}),
        test::click(x, y, MouseButton::left, true),
        test::release(x, y, MouseButton::left),
        test::wheel(x, y, -1),
        test::keyDown(Key::unsupported),
        test::click(x, y, MouseButton::left, true, {.shiftPressed = true}),
        test::release(x, y, MouseButton::left, {.leftButtonDown = true, .shiftPressed = true}),
        test::keyUp(Key::unsupported),
    };
    // A double click goes by time, not by button: the right press after 0.9 seconds is single, but
    // the middle press straight after it is double. A press that was itself a double still counts
    // as the first half of the next one. Button 8 arrives as left, yet its release shows no button
    // held, as X has state masks for buttons 1 to 5 only.
    EXPECT_TRUE(
        test::waitUntil([&] { return withoutMoves(listener.inputs()).size() >= expected.size(); }));
    EXPECT_EQ(withoutMoves(listener.inputs()), expected);
}

TEST_F(X11Window, KeysArriveAsTheGUIsKeys) {
    if (!test::haveProgram("xdotool"))
        GTEST_SKIP() << "xdotool is not installed";
    const varno::Owned<varno::IWindow> window = open(listener);
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(test::waitUntil([&] { return listener.draws() > 0; }));
    // While the X focus is PointerRoot, keys go to the window under the pointer, so the pointer
    // must be inside first. The move this causes is filtered out below.
    ASSERT_TRUE(
        xdotool({"mousemove", "--sync", std::to_string(hostX + 50), std::to_string(hostY + 50)}));

    // Keys the GUI does not know, here Shift and F1, are still reported, as unsupported. So
    // shift+a makes four calls, and the six arguments make fourteen.
    ASSERT_TRUE(xdotool({"key", "KP_Enter", "Return", "a", "shift+a", "F1", "BackSpace"}));
    const std::vector<InputCall> expected = {
        test::keyDown(Key::enter),
        test::keyUp(Key::enter),
        test::keyDown(Key::enter),
        test::keyUp(Key::enter),
        test::keyDown(Key::lowerA),
        test::keyUp(Key::lowerA),
        // xdotool lets go of Shift first, so the key goes up as a lower-case one.
        test::keyDown(Key::unsupported),
        test::keyDown(Key::upperA),
        test::keyUp(Key::unsupported),
        test::keyUp(Key::lowerA),
        test::keyDown(Key::unsupported),
        test::keyUp(Key::unsupported),
        test::keyDown(Key::backspace),
        test::keyUp(Key::backspace),
    };
    EXPECT_TRUE(
        test::waitUntil([&] { return withoutMoves(listener.inputs()).size() >= expected.size(); }));
    EXPECT_EQ(withoutMoves(listener.inputs()), expected);
}

// Atomic because Xlib calls the handler on whichever thread is reading from the connection, which
// need not be the test's.
std::atomic<Display*> lastErrorDisplay = nullptr;
std::atomic<int> errorCount = 0;

// Xlib ignores the returned value; returning at all is what lets the process carry on.
int recordError(Display* display, XErrorEvent*) {
    lastErrorDisplay = display;
    ++errorCount;
    return 0;
}

TEST_F(X11Window, DropsTheErrorsOfItsOwnConnectionOnly) {
    const varno::Owned<varno::IWindow> window = open(listener);
    ASSERT_NE(window, nullptr);
    // Takes a share in the connection that the windows use, to be given back with releaseDisplay()
    // at the end.
    Display* ours = varno::acquireDisplay();
    ASSERT_NE(ours, nullptr);
    const auto gone = reinterpret_cast<std::uintptr_t>(host->handle());
    host->destroy();

    // Xlib's default handler would exit; this one, for the whole process, only counts.
    const XErrorHandler previous = XSetErrorHandler(recordError);
    {
        // The window's own thread uses this connection too, so the lock is held from the request
        // until its error has come in.
        const varno::ScopedXlibLock xlib;
        XResizeWindow(ours, gone, 10, 10);
        // Requests are buffered and errors come back later. XSync waits for the server to handle
        // them all, so the count can be read right after.
        XSync(ours, False);
    }
    EXPECT_EQ(errorCount, 0);
    // Everyone else's connections keep the handler that the process chose.
    test::HostWindow other(*screen, 0, 0, 10, 10);
    // The same request for the same dead window, so only the connection differs. It must be
    // counted exactly once.
    XResizeWindow(other.connection(), gone, 10, 10);
    XSync(other.connection(), False);
    EXPECT_EQ(errorCount, 1);
    EXPECT_EQ(lastErrorDisplay, other.connection());
    // The handler belongs to the whole process, so it must not stay in place for later tests.
    XSetErrorHandler(previous);
    varno::releaseDisplay();
}

} // namespace
