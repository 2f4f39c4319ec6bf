#include "host/drum_loop.h"
#include "host/editor_window.h"
#include "host/library.h"
#include "host/live_playback.h"
#include "support/threads.h"
#include "support/virtual_screen.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <atomic>
#include <optional>
#include <random>
#include <string>
#include <vector>

// The built plug-in in a live playback, as a DAW drives it, with its editor on a real X server and
// a person's mouse moved by xdotool.

namespace test {
namespace {

using Reports = std::vector<std::string>;

bool xdotool(const std::vector<std::string>& arguments) {
    std::vector<std::string> command = {"xdotool"};
    command.insert(command.end(), arguments.begin(), arguments.end());
    return runProgram(command);
}

std::string str(int v) {
    return std::to_string(v);
}

/// Presses at `from`, moves to `to` in small steps and lets go, in screen pixels.
bool drag(int fromX, int fromY, int toX, int toY) {
    std::vector<std::string> steps = {"mousemove", "--sync",    str(fromX),
                                      str(fromY),  "mousedown", "1"};
    constexpr int stepCount = 8;
    for (int i = 1; i <= stepCount; ++i) {
        const int x = fromX + (toX - fromX) * i / stepCount;
        const int y = fromY + (toY - fromY) * i / stepCount;
        steps.insert(steps.end(), {"mousemove", "--sync", str(x), str(y), "sleep", "0.02"});
    }
    steps.insert(steps.end(), {"mouseup", "1"});
    return xdotool(steps);
}

/// Whether a box of the screen differs between two shots.
bool changedIn(const Screenshot& a, const Screenshot& b, int x1, int y1, int x2, int y2) {
    for (int y = y1; y < y2; ++y)
        for (int x = x1; x < x2; ++x)
            if (a.at(x, y) != b.at(x, y))
                return true;
    return false;
}

class EditorOnScreenThreads : public testing::Test {
protected:
    EditorOnScreenThreads() {
        if (!screen.running() || !haveProgram("xdotool"))
            return;
        host.onResize = [this](std::uint32_t w, std::uint32_t h) {
            return window && window->grantResize(w, h);
        };
        playback.emplace(plugin, devhost::drumLoop(48000));
        window.emplace(plugin, screen.name().c_str());
    }

    bool ready() const { return window.has_value(); }

    /// Reports of the playback until `wanted` have all come, in order, each matched by a prefix.
    testing::AssertionResult reportsReach(const Reports& wanted) {
        Reports seen;
        std::size_t next = 0;
        const bool done = eventually([&] {
            window->handleEvents();
            for (const std::string& r : playback->takeReports()) {
                seen.push_back(r);
                if (next < wanted.size() && r.starts_with(wanted[next]))
                    ++next;
            }
            return next == wanted.size();
        });
        if (done)
            return testing::AssertionSuccess();
        std::string text;
        for (const std::string& r : seen)
            text += r + "; ";
        return testing::AssertionFailure() << "heard only: " << text;
    }

    /// Runs the window's events for a while, so that some frames are drawn.
    void settle(int milliseconds) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
        while (std::chrono::steady_clock::now() < end) {
            window->handleEvents();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }

    /// The first screenshot that `wanted` accepts, taken while the window runs; none after a while.
    template <class Wanted>
    std::optional<Screenshot> shotWhen(const char* name, Wanted wanted) {
        for (int attempt = 0; attempt < 60; ++attempt) {
            settle(100);
            std::optional<Screenshot> shot = grabScreen(screen, name);
            if (shot && wanted(*shot))
                return shot;
        }
        return std::nullopt;
    }

    /// Opens the editor and waits for its first frame on the screen: under load, mapping and
    /// drawing can take longer than any fixed pause, and a click sent before goes to the root
    /// window and is lost.
    testing::AssertionResult openAndWaitUntilDrawn() {
        if (!window->open())
            return testing::AssertionFailure() << "the editor did not open";
        if (!shotWhen("editor_on_screen_opened", gainCapIsLit))
            return testing::AssertionFailure() << "the editor was not drawn";
        return testing::AssertionSuccess();
    }

    /// The Gain knob's light cap, at scale 1: the editor is drawn.
    static bool gainCapIsLit(const Screenshot& shot) {
        const RGB cap = shot.at(217, 347);
        return cap.r + cap.g + cap.b > 3 * 150;
    }

    VirtualScreen screen;
    devhost::Host host;
    devhost::Library library{VELMORA_CLAP_FILE};
    devhost::Plugin plugin{library.createPlugin(host)};
    std::optional<devhost::LivePlayback> playback;
    std::optional<devhost::EditorWindow> window;
};

/// The same, for tests whose timing the thread sanitizer's slowness would only blur: they run in
/// the other builds.
class EditorOnScreen : public EditorOnScreenThreads {};

TEST_F(EditorOnScreenThreads, ControlsReachTheHostAsBalancedGesturesOfTheirParameter) {
    if (!ready())
        GTEST_SKIP() << "no Xvfb or xdotool";
    ASSERT_TRUE(openAndWaitUntilDrawn());

    // At scale 1 the editor's pixels are its design pixels.
    ASSERT_TRUE(drag(217, 347, 217, 300)); // the Gain knob, upwards
    EXPECT_TRUE(reportsReach({"begin 0", "value 0 ", "end 0"}));
    ASSERT_TRUE(drag(601, 225, 601, 185)); // the Output fader
    EXPECT_TRUE(reportsReach({"begin 16", "value 16 ", "end 16"}));
    ASSERT_TRUE(xdotool({"mousemove", "--sync", "179", "291", "click", "1"})); // Clip: 20 dB
    EXPECT_TRUE(reportsReach({"begin 4", "value 4 1", "end 4"}));
}

TEST_F(EditorOnScreenThreads, FollowsAutomationWhileItsDisplaysMoveWithTheAudio) {
    if (!ready())
        GTEST_SKIP() << "no Xvfb or xdotool";
    ASSERT_TRUE(window->open());
    const std::optional<Screenshot> before = shotWhen("editor_on_screen_before", gainCapIsLit);
    ASSERT_TRUE(before);
    playback->automate(0, 12); // Gain, in dB
    playback->automate(4, 1);  // Gain Clip: 20 dB
    const std::optional<Screenshot> after = shotWhen("editor_on_screen_after", [&](auto& shot) {
        return changedIn(*before, shot, 173, 303, 261, 391) &&
               changedIn(*before, shot, 148, 283, 190, 299);
    });
    ASSERT_TRUE(after) << "the Gain knob and the Clip selector did not follow";

    EXPECT_TRUE(changedIn(*before, *after, 11, 75, 150, 141)) << "the input strip";
    EXPECT_TRUE(changedIn(*before, *after, 475, 75, 614, 141)) << "the output strip";
    EXPECT_TRUE(changedIn(*before, *after, 174, 69, 452, 246)) << "the gain display";
    EXPECT_FALSE(changedIn(*before, *after, 29, 396, 89, 456)) << "the Detector Bass knob";
}

TEST_F(EditorOnScreen, TheGripAndTheHostBothResizeIt) {
    if (!ready())
        GTEST_SKIP() << "no Xvfb or xdotool";
    ASSERT_TRUE(openAndWaitUntilDrawn());
    // Half as large again, by the grip in the corner.
    ASSERT_TRUE(drag(619, 480, 619 + 313, 480 + 243));
    EXPECT_TRUE(eventually([&] {
        window->handleEvents();
        return window->width() == 939 && window->height() == 731;
    })) << window->width()
        << " x " << window->height();

    // The host asks for twice the size; the editor takes it.
    EXPECT_TRUE(window->resize(1252, 974));
    EXPECT_TRUE(eventually([&] {
        window->handleEvents();
        return window->width() == 1252 && window->height() == 974;
    })) << window->width()
        << " x " << window->height();
    settle(500);
    const std::optional<Screenshot> shot = grabScreen(screen, "editor_on_screen_twice");
    ASSERT_TRUE(shot);
    // The knobs' caps are light at their doubled places; the host's black is gone.
    const RGB cap = shot->at(2 * 217, 2 * 347);
    EXPECT_GT(cap.r + cap.g + cap.b, 3 * 150);
    const RGB corner = shot->at(1240, 960);
    EXPECT_NE(corner, RGB{});
}

TEST_F(EditorOnScreenThreads, OpensAndClosesFiftyTimesWhileAudioAndAutomationRun) {
    if (!ready())
        GTEST_SKIP() << "no Xvfb or xdotool";
    std::atomic<int> step = 0;
    const std::jthread automation = repeatInBackground([&] {
        std::minstd_rand random(static_cast<unsigned>(step++));
        const int id = static_cast<int>(random() % 20);
        playback->automate(static_cast<clap_id>(id), static_cast<double>(random() % 3));
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    });
    for (int round = 0; round < 50; ++round) {
        ASSERT_TRUE(window->open()) << round;
        settle(round % 5 == 0 ? 60 : 5);
        window->close();
    }
    EXPECT_GT(playback->blocks(), 0);
}

/// The console's grid covers the middle of the editor, where the gain display's light face is.
bool consoleShows(const Screenshot& shot) {
    const RGB middle = shot.at(313, 200);
    return middle.r + middle.g + middle.b < 3 * 100;
}

/// The main menu has come after the boot animation: its line of key hints is lit at the bottom
/// of the grid, where the boot screen is dark. The editor's own labels are lit there too, so the
/// console must still cover it.
bool mainMenuShows(const Screenshot& shot) {
    if (!consoleShows(shot))
        return false;
    int lit = 0;
    for (int y = 370; y < 388; ++y)
        for (int x = 90; x < 400; ++x) {
            const RGB c = shot.at(x, y);
            lit += c.r + c.g + c.b > 3 * 170;
        }
    return lit > 50;
}

TEST_F(EditorOnScreen, TheConsoleBrowsesPresetsResetsTheSizeAndCloses) {
    if (!ready())
        GTEST_SKIP() << "no Xvfb or xdotool";
    ASSERT_TRUE(openAndWaitUntilDrawn());
    const auto value = [&](clap_id id) {
        double v = 0;
        plugin.call(&clap_plugin_params_t::get_value, id, &v);
        return v;
    };
    const auto keys = [](std::initializer_list<const char*> names) {
        return std::ranges::all_of(names, [](const char* name) {
            return xdotool({"key", "--delay", "60", name});
        });
    };
    const auto closed = [&] {
        return shotWhen("editor_console_closed", [](auto& s) { return !consoleShows(s); });
    };

    // The toggle in the top-left corner opens the boot animation, and the main menu follows.
    ASSERT_TRUE(xdotool({"mousemove", "--sync", "13", "13", "click", "1"}));
    ASSERT_TRUE(shotWhen("editor_console_boot", consoleShows));
    ASSERT_TRUE(xdotool({"mousemove", "--sync", "313", "200"})); // keys go where the pointer is
    ASSERT_TRUE(shotWhen("editor_console_menu", mainMenuShows));

    // Presets, the next one, load it: the parameters follow the preset.
    const double gainBefore = value(0);
    const double amountBefore = value(17);
    ASSERT_TRUE(keys({"Return", "Down", "Return"}));
    EXPECT_TRUE(eventually([&] { return value(0) != gainBefore || value(17) != amountBefore; }));
    ASSERT_TRUE(grabScreen(screen, "editor_console_presets"));

    // Escape goes back to the menu and closes the console from there.
    ASSERT_TRUE(keys({"Escape", "Escape"}));
    EXPECT_TRUE(closed());

    // At twice the size, "Reset UI Size" brings the editor back to its default size.
    ASSERT_TRUE(window->resize(1252, 974));
    ASSERT_TRUE(eventually([&] {
        window->handleEvents();
        return window->width() == 1252;
    }));
    settle(300);
    ASSERT_TRUE(xdotool({"mousemove", "--sync", "26", "26", "click", "1"})); // the toggle, doubled
    ASSERT_TRUE(xdotool({"mousemove", "--sync", "626", "400"}));
    ASSERT_TRUE(keys({"Down", "Return"}));
    EXPECT_TRUE(eventually([&] {
        window->handleEvents();
        return window->width() == 626 && window->height() == 487;
    })) << window->width()
        << " x " << window->height();

    // Exit closes it, and so does a click beside the grid.
    settle(300);
    ASSERT_TRUE(xdotool({"mousemove", "--sync", "313", "200"}));
    ASSERT_TRUE(keys({"Down", "Return"}));
    EXPECT_TRUE(closed());
    ASSERT_TRUE(xdotool({"mousemove", "--sync", "13", "13", "click", "1"}));
    ASSERT_TRUE(shotWhen("editor_console_again", consoleShows));
    ASSERT_TRUE(xdotool({"mousemove", "--sync", "20", "300", "click", "1"}));
    EXPECT_TRUE(closed());
}

} // namespace
} // namespace test
