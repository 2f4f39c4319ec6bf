#include "gui_on_xvfb.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// After the test framework, which has names that this header takes as macros.
#include <X11/Xlib.h>

using test::EditorPicture;
using test::HostWindow;
using test::Screenshot;
using test::WindowScene;
using varno::vec2i;
using Clock = std::chrono::steady_clock;

namespace {

using GUIWindowLifetimeThreads = test::GUIOnXvfb;

/// The longest that closing may take: the window's event thread waits up to 100 ms between
/// polls, its timer 17 ms, and a frame may be under way, which takes a few hundred milliseconds
/// in the sanitizers' builds on a busy machine. Closing takes under 60 ms otherwise.
constexpr auto closingTime = std::chrono::seconds(2);

bool hasEvent(const WindowScene& gui, const std::string& event) {
    return test::eventually([&] {
        const std::vector<std::string> events = gui.padEvents();
        return std::find(events.begin(), events.end(), event) != events.end();
    });
}

long countOf(const WindowScene& gui, const std::string& event) {
    const std::vector<std::string> events = gui.padEvents();
    return std::count(events.begin(), events.end(), event);
}

/// Clicks the pad of the editor whose window is at `origin` of the screen. The server takes the
/// move before the click, both coming from one program; a move that waits for the pointer would
/// wait long where it is already there.
bool clickPad(vec2i origin) {
    return test::runProgram({"xdotool", "mousemove",
                             std::to_string(origin.x + WindowScene::padArea.x1 + 12),
                             std::to_string(origin.y + WindowScene::padArea.y1 + 7), "click", "1"});
}

TEST_F(GUIWindowLifetimeThreads, ClosesPromptlyInTheMiddleOfADragAndOpensAgain) {
    if (!test::haveProgram("xdotool"))
        GTEST_SKIP() << "xdotool is not installed";
    WindowScene gui;
    ASSERT_NE(open(gui, *host), nullptr);
    ASSERT_TRUE(gui.nextPicture());
    ASSERT_TRUE(pointAt(hostX + WindowScene::padArea.x1 + 12, hostY + WindowScene::padArea.y1 + 7));
    ASSERT_TRUE(xdotool({"mousedown", "1"}));
    ASSERT_TRUE(hasEvent(gui, "focus")); // the last that the press brings

    gui.clearPadEvents();
    const auto closing = Clock::now();
    gui.closeUI();
    EXPECT_LT(Clock::now() - closing, closingTime);
    // No window is left to report the release, so closing ends the drag and the hover.
    EXPECT_EQ(gui.padEvents(), (std::vector<std::string>{"stop drag", "exit"}));
    EXPECT_TRUE(screenShows("gui_window_closed", [&](const Screenshot& shot) {
        return shot.at(hostX + 10, hostY + 10) == test::hostBackground()
                   ? testing::AssertionSuccess()
                   : testing::AssertionFailure() << "the editor still shows";
    }));
    ASSERT_TRUE(xdotool({"mouseup", "1"}));

    // Open again in the same parent, as hosts do when the editor is shown once more.
    ASSERT_NE(open(gui, *host), nullptr);
    const std::optional<EditorPicture> picture = gui.nextPicture();
    ASSERT_TRUE(picture);
    EXPECT_TRUE(screenShows("gui_window_reopened", [&](const Screenshot& shot) {
        return test::windowShows(shot, {hostX, hostY}, defaultSize, *picture);
    }));
    gui.clearPadEvents();
    ASSERT_TRUE(clickPad({hostX, hostY}));
    EXPECT_TRUE(hasEvent(gui, "click 12,7"));
}

TEST_F(GUIWindowLifetimeThreads, TwoEditorsRunAtOnceAndOutliveEachOther) {
    const vec2i firstOrigin{hostX, hostY};
    const vec2i secondOrigin{330, 250};
    HostWindow secondHost(*screen, secondOrigin.x, secondOrigin.y, 300, 220);
    WindowScene first;
    WindowScene second;
    ASSERT_NE(open(first, *host), nullptr);
    ASSERT_NE(open(second, secondHost), nullptr);
    std::optional<EditorPicture> firstPicture = first.nextPicture();
    std::optional<EditorPicture> secondPicture = second.nextPicture();
    ASSERT_TRUE(firstPicture && secondPicture);
    EXPECT_TRUE(screenShows("gui_window_two_editors", [&](const Screenshot& shot) {
        const testing::AssertionResult shown =
            test::windowShows(shot, firstOrigin, defaultSize, *firstPicture);
        return shown ? test::windowShows(shot, secondOrigin, defaultSize, *secondPicture) : shown;
    }));

    const bool canClick = test::haveProgram("xdotool");
    if (canClick) {
        // Each click reaches the editor under the pointer, and only that one.
        ASSERT_TRUE(clickPad(firstOrigin));
        EXPECT_TRUE(hasEvent(first, "stop drag"));
        ASSERT_TRUE(clickPad(secondOrigin));
        EXPECT_TRUE(hasEvent(second, "stop drag"));
        EXPECT_EQ(countOf(first, "click 12,7"), 1);
        EXPECT_EQ(countOf(second, "click 12,7"), 1);
    }

    // The second host's window passes over the first editor and goes back: the server asks the
    // first to paint what was covered, with nothing of it marked dirty.
    firstPicture = first.nextPicture();
    secondPicture = second.nextPicture();
    ASSERT_TRUE(firstPicture && secondPicture);
    Display* secondDisplay = secondHost.connection();
    const auto secondWindow =
        static_cast<Window>(reinterpret_cast<std::uintptr_t>(secondHost.handle()));
    XMoveWindow(secondDisplay, secondWindow, firstOrigin.x + 40, firstOrigin.y + 30);
    XSync(secondDisplay, False);
    EXPECT_TRUE(screenShows("gui_window_covered", [&](const Screenshot& shot) {
        return test::windowShows(shot, {firstOrigin.x + 40, firstOrigin.y + 30}, defaultSize,
                                 *secondPicture);
    }));
    XMoveWindow(secondDisplay, secondWindow, secondOrigin.x, secondOrigin.y);
    XSync(secondDisplay, False);
    EXPECT_TRUE(screenShows("gui_window_uncovered", [&](const Screenshot& shot) {
        const testing::AssertionResult shown =
            test::windowShows(shot, firstOrigin, defaultSize, *firstPicture);
        return shown ? test::windowShows(shot, secondOrigin, defaultSize, *secondPicture) : shown;
    }));

    const auto closing = Clock::now();
    first.closeUI();
    EXPECT_LT(Clock::now() - closing, closingTime);
    second.clearPadEvents();
    secondPicture = second.nextPicture();
    ASSERT_TRUE(secondPicture) << "the other editor draws on";
    EXPECT_TRUE(screenShows("gui_window_one_of_two_closed", [&](const Screenshot& shot) {
        if (shot.at(firstOrigin.x + 10, firstOrigin.y + 10) != test::hostBackground())
            return testing::AssertionFailure() << "the closed editor still shows";
        return test::windowShows(shot, secondOrigin, defaultSize, *secondPicture);
    }));
    if (canClick) {
        ASSERT_TRUE(clickPad(secondOrigin));
        EXPECT_TRUE(hasEvent(second, "click 12,7"));
    }
}

TEST_F(GUIWindowLifetimeThreads, SurvivesTheHostDestroyingTheParentFirst) {
    WindowScene gui;
    // Frames are asked for all the time, so requests keep going to the window as it dies.
    gui.keepAnimating();
    ASSERT_NE(open(gui, *host), nullptr);
    ASSERT_TRUE(gui.nextPicture());

    host->destroy();
    // Requests meet the dead window until it hears of its end; then it refuses them.
    EXPECT_TRUE(test::eventually([&] { return !gui.nativeWindowResize({300, 200}); }));
    const int steps = gui.animationSteps();
    EXPECT_TRUE(test::eventually([&] { return gui.animationSteps() > steps + 10; }))
        << "the editor's timer runs on";
    const auto closing = Clock::now();
    gui.closeUI();
    EXPECT_LT(Clock::now() - closing, closingTime);

    // The host makes a new window for the editor, which works as before.
    HostWindow newHost(*screen, 100, 100, 300, 200);
    ASSERT_NE(open(gui, newHost), nullptr);
    const std::optional<EditorPicture> picture = gui.nextPicture();
    ASSERT_TRUE(picture);
    EXPECT_TRUE(screenShows("gui_window_new_parent", [&](const Screenshot& shot) {
        // The badge turns, so only the part of the picture away from it is compared.
        EditorPicture left = *picture;
        left.width = WindowScene::badgeArea.x1;
        left.pixels.clear();
        for (int y = 0; y < picture->height; ++y)
            for (int x = 0; x < left.width; ++x)
                left.pixels.push_back(picture->at(x, y));
        return test::windowShows(shot, {100, 100}, {left.width, left.height}, left);
    }));
}

} // namespace
