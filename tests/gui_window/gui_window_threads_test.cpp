/*
 * Opens a real editor window inside a host's window on a virtual X server and judges it from
 * outside, by screen grabs and by the events its pad writes down. A test opens the editor, waits
 * for a finished picture and then acts through xdotool or as the host. The window handles events
 * on a thread of its own, so nothing has happened yet when such an action returns: the tests wait
 * for events, sizes or pixels before they compare. Parts that need the pointer or keys are left
 * out where xdotool is missing.
 */
#include "gui_on_xvfb.h"
#include "support/lato_font.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// After the test framework, which has names that this header takes as macros.
#include <X11/Xlib.h>

using test::EditorPicture;
using test::Screenshot;
using test::WindowScene;
using varno::box2i;
using varno::vec2i;
using Log = std::vector<std::string>;

namespace {

using GUIWindowThreads = test::GUIOnXvfb;

vec2i centreOf(box2i b) {
    // Whole-number division rounds an odd sum down: from 10 to 13 the centre is 11, still inside
    // the box.
    return {(b.x1 + b.x2) / 2, (b.y1 + b.y2) / 2};
}

bool reddish(test::RGB c) {
    // Lighting changes the exact values, so the colour is judged by how far red leads the other
    // channels.
    return c.r > c.g + 60 && c.r > c.b + 60;
}

bool bluish(test::RGB c) {
    return c.b > c.r + 60;
}

bool amber(test::RGB c) {
    // Needs red well above blue, while bluish needs the reverse, so a pad can never pass as both
    // focused and unfocused.
    return c.r > c.b + 60 && c.g > c.b;
}

/// Pixels of the title's colour in the title's area of a window at `origin`.
int titlePixels(const Screenshot& shot, vec2i origin) {
    int count = 0;
    const box2i area = WindowScene::titleArea;
    for (int y = area.y1; y < area.y2; ++y)
        for (int x = area.x1; x < area.x2; ++x) {
            const test::RGB c = shot.at(origin.x + x, origin.y + y);
            // The comparison adds 1 for a bright yellow pixel and 0 otherwise. Darker mixtures at
            // the edges of the letters are not counted.
            count += c.r > 200 && c.g > 170 && c.b < 120;
        }
    return count;
}

/// Waits until `gui` has written down at least `count` events.
bool padEventsReach(const WindowScene& gui, std::size_t count) {
    // At least, since further events may come between two looks. Callers then compare the whole
    // log, which also shows events that were not expected.
    return test::eventually([&] { return gui.padEvents().size() >= count; });
}

TEST_F(GUIWindowThreads, PaintsTheLitSceneIntoTheHostsWindow) {
    WindowScene gui;
    ASSERT_NE(open(gui, *host), nullptr);
    const std::optional<EditorPicture> picture = gui.nextPicture();
    ASSERT_TRUE(picture);
    ASSERT_EQ((vec2i{picture->width, picture->height}), defaultSize);
    // A copy that can be changed, as the picture itself is const and is compared with the screen
    // below.
    EditorPicture saved = *picture;
    EXPECT_NE(test::saveWindowPicture(saved.imageRef(), "gui_window_frame"), "");

    const vec2i origin{hostX, hostY};
    // Has to stop the test on failure: without a successful grab, lastShot may be empty when it is
    // read below.
    ASSERT_TRUE(screenShows("gui_window_scene", [&](const Screenshot& shot) {
        return test::windowShows(shot, origin, defaultSize, *picture);
    }));
    // What the picture shows, from its known colours: the raw layer is not lit, so the badge's
    // disc keeps its colour to the bit.
    const Screenshot& shot = *lastShot;
    // The badge's centre is given within its own area, so the area's corner is added first.
    const vec2i badgeSpot{WindowScene::badgeArea.x1 + WindowScene::badgeCentre.x,
                          WindowScene::badgeArea.y1 + WindowScene::badgeCentre.y + 20};
    // Here the channels are in their real order, unlike in an editor picture, whose red and blue
    // are swapped before a comparison with the screen.
    const varno::RGBA disc = WindowScene::badgeColour;
    EXPECT_EQ(shot.at(hostX + badgeSpot.x, hostY + badgeSpot.y),
              (test::RGB{disc.r, disc.g, disc.b}));
    const vec2i dome = centreOf(WindowScene::domeArea);
    const vec2i pad = centreOf(WindowScene::padArea);
    EXPECT_TRUE(reddish(shot.at(hostX + dome.x, hostY + dome.y)));
    EXPECT_TRUE(bluish(shot.at(hostX + pad.x, hostY + pad.y)));
    // Without the font's bytes there is no title to look for, so the count is checked only when
    // they were found.
    if (!test::latoBytes().empty()) {
        EXPECT_GT(titlePixels(shot, origin), 40);
    }
    // The host's window goes on around the editor's.
    EXPECT_EQ(shot.at(hostX + defaultSize.x, hostY), test::hostBackground());
    // The UI's right and bottom edges are exclusive: the pixel at its width or height already
    // belongs to the host.
    EXPECT_EQ(shot.at(hostX, hostY + defaultSize.y), test::hostBackground());
}

TEST_F(GUIWindowThreads, ClicksDragsAndWheelStepsReachThePadInItsOwnCoordinates) {
    if (!test::haveProgram("xdotool"))
        GTEST_SKIP() << "xdotool is not installed";
    WindowScene gui;
    ASSERT_NE(open(gui, *host), nullptr);
    ASSERT_TRUE(gui.nextPicture());
    // The pad's corner on the screen, so that what is added below is the position the pad should
    // report.
    const int padX = hostX + WindowScene::padArea.x1;
    const int padY = hostY + WindowScene::padArea.y1;

    ASSERT_TRUE(pointAt(padX + 12, padY + 7));
    ASSERT_TRUE(xdotool({"click", "1"}));
    // The press brings the click, the drag and the focus, and the release only ends the drag.
    // There is no exit, as the pointer is still on the pad.
    const Log click = {"enter", "click 12,7", "begin drag", "focus", "stop drag"};
    EXPECT_TRUE(padEventsReach(gui, click.size()));
    EXPECT_EQ(gui.padEvents(), click);

    // The drag goes on outside the pad, in its coordinates; letting go over the panel leaves it.
    gui.clearPadEvents();
    // The pointer still rests at 12,7, which is where the first drag step is measured from.
    ASSERT_TRUE(xdotool({"mousedown", "1"}));
    ASSERT_TRUE(pointAt(padX + 40, padY + 70));
    ASSERT_TRUE(pointAt(padX - 10, padY + 20));
    ASSERT_TRUE(xdotool({"mouseup", "1"}));
    // The steps are differences between positions: 40 - 12 is 28 and 70 - 7 is 63, then -10 - 40
    // and 20 - 70 are both -50. No focus is written, since the pad has kept it from the first
    // click.
    const Log drag = {"click 12,7", "begin drag", "drag 40,70 by 28,63", "drag -10,20 by -50,-50",
                      "stop drag",  "exit"};
    EXPECT_TRUE(padEventsReach(gui, drag.size()));
    EXPECT_EQ(gui.padEvents(), drag);

    gui.clearPadEvents();
    // The last release was outside the pad, so coming back brings a new enter before the wheel
    // steps.
    ASSERT_TRUE(pointAt(padX + 20, padY + 30));
    // X reports wheel steps as buttons: 4 is up and arrives as 1, 5 is down and arrives as -1.
    ASSERT_TRUE(xdotool({"click", "4", "click", "5"}));
    const Log wheel = {"enter", "wheel 20,30 1", "wheel 20,30 -1"};
    EXPECT_TRUE(padEventsReach(gui, wheel.size()));
    EXPECT_EQ(gui.padEvents(), wheel);
}

TEST_F(GUIWindowThreads, KeysReachTheFocusedPadAndAClickOnNothingTakesTheFocus) {
    if (!test::haveProgram("xdotool"))
        GTEST_SKIP() << "xdotool is not installed";
    WindowScene gui;
    ASSERT_NE(open(gui, *host), nullptr);
    ASSERT_TRUE(gui.nextPicture());
    const vec2i pad = centreOf(WindowScene::padArea);
    const auto padShows = [&](bool (*colour)(test::RGB)) {
        // The colour test is captured by value, because the parameter is gone by the time the
        // returned check runs. The rest are locals of the test and outlive it.
        return [&, colour](const Screenshot& shot) {
            const test::RGB seen = shot.at(hostX + pad.x, hostY + pad.y);
            return colour(seen)
                       ? testing::AssertionSuccess()
                       : testing::AssertionFailure() << "the pad is " << test::describe(seen);
        };
    };

    ASSERT_TRUE(pointAt(hostX + WindowScene::padArea.x1 + 12, hostY + WindowScene::padArea.y1 + 7));
    ASSERT_TRUE(xdotool({"click", "1"}));
    // Enter, click, begin drag, focus and stop drag. The counts below go on from these five,
    // because the log is not cleared in between.
    EXPECT_TRUE(padEventsReach(gui, 5));
    EXPECT_TRUE(screenShows("gui_window_focused", padShows(amber)));
    ASSERT_TRUE(xdotool({"key", "a"}));
    // The key's press and release add two.
    EXPECT_TRUE(padEventsReach(gui, 7));

    ASSERT_TRUE(pointAt(hostX + WindowScene::emptySpot.x, hostY + WindowScene::emptySpot.y));
    ASSERT_TRUE(xdotool({"click", "1"}));
    // Leaving the pad adds the exit and the click on the empty spot the unfocus, which makes nine.
    // Waiting here makes sure the focus is gone before the next key is sent.
    EXPECT_TRUE(padEventsReach(gui, 9));
    // No one has the focus now, so every element is offered the key, and the pad takes it.
    ASSERT_TRUE(xdotool({"key", "b"}));
    const Log expected = {"enter",
                          "click 12,7",
                          "begin drag",
                          "focus",
                          "stop drag",
                          "key down a (focused)",
                          "key up a (focused)",
                          "exit",
                          "unfocus",
                          "key down b",
                          "key up b"};
    EXPECT_TRUE(padEventsReach(gui, expected.size()));
    EXPECT_EQ(gui.padEvents(), expected);
    // The colour follows the focus back, which also shows that losing it led to a repaint.
    EXPECT_TRUE(screenShows("gui_window_unfocused", padShows(bluish)));
}

TEST_F(GUIWindowThreads, RedrawsAtTheSizeThatTheEditorOrTheHostGivesIt) {
    WindowScene gui;
    // Kept because the host later resizes the editor's window through it.
    void* handle = open(gui, *host);
    ASSERT_NE(handle, nullptr);
    ASSERT_TRUE(gui.nextPicture());
    const vec2i origin{hostX, hostY};

    // The editor's own request: the larger scale fits, centred with black around it.
    ASSERT_TRUE(gui.nativeWindowResize({360, 240}));
    // The request can return before the new size is in force, and a picture taken too early could
    // still have the old one.
    EXPECT_TRUE(test::eventually([&] { return gui.getGUISize() == varno::GUISize{360, 240}; }));
    std::optional<EditorPicture> picture = gui.nextPicture();
    ASSERT_TRUE(picture);
    // The scaled UI need not fill the window: 10 columns and 15 rows are left over, so it starts
    // at 5,7 with the halves rounded down.
    EXPECT_EQ((vec2i{picture->width, picture->height}), (vec2i{350, 225}));
    EXPECT_TRUE(screenShows("gui_window_larger", [&](const Screenshot& shot) {
        return test::windowShows(shot, origin, {360, 240}, *picture);
    }));

    // The host's: it shrinks its window and ours inside it on its own connection.
    Display* hostDisplay = host->connection();
    // The handle is a window's X id carried in a pointer, so it is turned back into a number and
    // never followed.
    const auto hostWindow = static_cast<Window>(reinterpret_cast<std::uintptr_t>(host->handle()));
    const auto editorWindow = static_cast<Window>(reinterpret_cast<std::uintptr_t>(handle));
    XResizeWindow(hostDisplay, hostWindow, 320, 220);
    XResizeWindow(hostDisplay, editorWindow, 300, 200);
    // Returns when the server has carried out both resizes. The editor still has to hear of its
    // own, hence the wait that follows.
    XSync(hostDisplay, False);
    EXPECT_TRUE(test::eventually([&] { return gui.getGUISize() == varno::GUISize{300, 200}; }));
    picture = gui.nextPicture();
    ASSERT_TRUE(picture);
    // A window of 300 x 200 is too small for the 350 x 225 picture, so the UI goes back to its
    // default size.
    EXPECT_EQ((vec2i{picture->width, picture->height}), defaultSize);
    EXPECT_TRUE(screenShows("gui_window_host_resized", [&](const Screenshot& shot) {
        // Column 320 is the first beyond the shrunken host window. Before the resize it showed the
        // host's background.
        if (shot.at(hostX + 320, hostY) == test::hostBackground())
            return testing::AssertionFailure() << "the host's window is still as wide";
        return test::windowShows(shot, origin, {300, 200}, *picture);
    }));

    // Pointer positions follow the UI to where it now lies in the window.
    if (!test::haveProgram("xdotool"))
        return;
    // Used for both axes, which needs a default UI 100 pixels wider than high, like the window
    // itself.
    const int border = (300 - defaultSize.x) / 2;
    ASSERT_TRUE(pointAt(hostX + border + WindowScene::padArea.x1 + 12,
                        hostY + border + WindowScene::padArea.y1 + 7));
    ASSERT_TRUE(xdotool({"click", "1"}));
    EXPECT_TRUE(padEventsReach(gui, 2));
    // Entry 0 is the enter, as the pointer had not been on the pad before. With fewer entries, at
    // throws and the test fails instead of reading past the end.
    EXPECT_EQ(gui.padEvents().at(1), "click 12,7");
}

} // namespace
