#include "window_fixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

// After the test framework, which has names that this header takes as macros.
#include <X11/Xlib.h>

using varno::vec2i;

namespace {

using X11WindowThreads = test::WindowOnXvfb;
using Clock = std::chrono::steady_clock;

TEST_F(X11WindowThreads, TwoWindowsRunAtOnceAndOutliveEachOther) {
    test::HostWindow secondHost(*screen, 300, 200, 300, 250);
    test::RecordingListener second;
    listener.setShade(60);
    second.setShade(120);
    varno::Owned<varno::IWindow> first = open(listener);
    const varno::Owned<varno::IWindow> other = varno::createWindow(
        varno::WindowUsage::hostChildWindow, secondHost.handle(), second, 150, 100);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(other, nullptr);
    EXPECT_TRUE(test::waitUntil([&] { return listener.draws() > 0 && second.draws() > 0; }));

    first.reset();
    ASSERT_TRUE(other->requestResize(250, 200, false));
    EXPECT_TRUE(test::waitUntil([&] { return second.sizes().back() == vec2i{250, 200}; }));
    second.setShade(220);
    second.markDirty({0, 0, 250, 200});
    std::optional<test::Screenshot> shot;
    EXPECT_TRUE(test::waitUntil([&] {
        shot = test::grabScreen(*screen, "window_second_of_two");
        return shot && showsPattern(*shot, 300, 200, {0, 0, 250, 200}, 220) &&
               shot->at(hostX, hostY) == test::hostBackground();
    }));

    // A window that joins the connection still open works as the first did.
    test::RecordingListener third;
    const varno::Owned<varno::IWindow> again = open(third);
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(test::waitUntil([&] { return third.draws() > 0; }));
    EXPECT_EQ(second.overlaps() + third.overlaps(), 0);
}

TEST_F(X11WindowThreads, OpensAndClosesFromManyThreadsAtOnce) {
    constexpr int threadCount = 4;
    constexpr int windowsEach = 6;
    std::vector<test::RecordingListener> listeners(threadCount);
    std::atomic<int> opened = 0;
    {
        std::vector<std::jthread> threads;
        for (int t = 0; t < threadCount; ++t)
            threads.emplace_back([&, t] {
                for (int i = 0; i < windowsEach; ++i)
                    if (open(listeners[t], 50 + t, 40 + i))
                        ++opened;
            });
    }
    EXPECT_EQ(opened, threadCount * windowsEach);
    for (const test::RecordingListener& each : listeners)
        EXPECT_EQ(each.overlaps(), 0);

    // The connection closed with the last window; the next window opens a new one.
    const varno::Owned<varno::IWindow> window = open(listener);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(test::waitUntil([&] { return listener.draws() > 0; }));
}

TEST_F(X11WindowThreads, SurvivesTheParentDestroyedFirst) {
    // Repaints are asked for all the time, so requests keep going to the window as it dies.
    listener.keepWholeWindowDirty();
    varno::Owned<varno::IWindow> window = open(listener);
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(test::waitUntil([&] { return listener.draws() > 2; }));

    host->destroy();
    // Most likely before the window has heard of it: the request meets a window that is gone.
    window->requestResize(300, 300, false);
    EXPECT_TRUE(test::waitUntil([&] { return window->terminated(); }));
    EXPECT_FALSE(window->requestResize(300, 300, false));
    window->waitEventAndDispatch(); // no event will come: it must not wait for one
    const auto closing = Clock::now();
    window.reset();
    EXPECT_LT(Clock::now() - closing, std::chrono::milliseconds(500));

    // The connection is still fine for the next window.
    test::HostWindow newHost(*screen, 0, 0, 100, 100);
    test::RecordingListener next;
    const varno::Owned<varno::IWindow> nextWindow =
        varno::createWindow(varno::WindowUsage::hostChildWindow, newHost.handle(), next, 80, 60);
    ASSERT_NE(nextWindow, nullptr);
    EXPECT_TRUE(test::waitUntil([&] { return next.draws() > 0; }));
    EXPECT_FALSE(nextWindow->terminated());
}

/// A host's handler for a lost server that does not exit; Xlib's default exits on the spot,
/// before any connection's own exit handler could run.
int carryOn(Display*) {
    return 0;
}

TEST_F(X11WindowThreads, SurvivesLosingTheServer) {
    const XIOErrorHandler previous = XSetIOErrorHandler(carryOn);
    varno::Owned<varno::IWindow> window = open(listener);
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(test::waitUntil([&] { return listener.draws() > 0; }));

    screen->kill();
    EXPECT_TRUE(test::waitUntil([&] { return window->terminated(); }));
    test::RecordingListener meanwhile;
    EXPECT_EQ(open(meanwhile), nullptr); // the dead connection stays until its last window closes
    window.reset();

    test::VirtualScreen restarted;
    ASSERT_TRUE(restarted.running());
    test::RecordingListener next;
    const varno::Owned<varno::IWindow> nextWindow =
        varno::createWindow(varno::WindowUsage::hostChildWindow, nullptr, next, 80, 60);
    ASSERT_NE(nextWindow, nullptr);
    EXPECT_TRUE(test::waitUntil([&] { return next.draws() > 0; }));
    host.reset(); // its connection is as dead as ours was
    XSetIOErrorHandler(previous);
}

TEST_F(X11WindowThreads, ThreadsStopPromptlyAfterIdling) {
    varno::Owned<varno::IWindow> window = open(listener);
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(test::waitUntil([&] { return listener.draws() > 0; }));
    // Long enough for the event thread to reach its longest wait between polls.
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    const int animations = listener.animations();
    const auto closing = Clock::now();
    window.reset();
    EXPECT_LT(Clock::now() - closing, std::chrono::milliseconds(500));
    EXPECT_GT(animations, 10); // at about 60 a second
}

} // namespace
