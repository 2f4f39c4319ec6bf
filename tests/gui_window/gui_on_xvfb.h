#pragma once

#include "client/graphics.h"
#include "support/picture.h"
#include "support/threads.h"
#include "support/virtual_screen.h"
#include "window_scene.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace test {

/// A host that grants every resize.
struct GrantingClient final : varno::IClient {
    bool requestResize(int, int) override { return true; }
    bool notifyResized() override { return true; }
    varno::DAW getDAW() override { return {}; }
    varno::PluginFormat getPluginFormat() override { return varno::PluginFormat::clap; }
};

inline RGB onScreen(varno::RGBA bgra) {
    return {bgra.b, bgra.g, bgra.r};
}

inline RGB hostBackground() {
    return {static_cast<std::uint8_t>(HostWindow::background >> 16),
            static_cast<std::uint8_t>(HostWindow::background >> 8),
            static_cast<std::uint8_t>(HostWindow::background)};
}

inline std::string describe(RGB c) {
    std::string text = "(";
    text.append(std::to_string(c.r)).append(", ").append(std::to_string(c.g)).append(", ");
    return text.append(std::to_string(c.b)).append(")");
}

/// Whether the editor's window, whose top-left corner is at `origin` of the screen, shows
/// `picture` centred in it and opaque black around.
inline testing::AssertionResult windowShows(const Screenshot& shot, varno::vec2i origin,
                                            varno::vec2i windowSize, const EditorPicture& picture) {
    const int left = (windowSize.x - picture.width) / 2;
    const int top = (windowSize.y - picture.height) / 2;
    for (int y = 0; y < windowSize.y; ++y)
        for (int x = 0; x < windowSize.x; ++x) {
            const bool inUI =
                x >= left && x < left + picture.width && y >= top && y < top + picture.height;
            const RGB expected = inUI ? onScreen(picture.at(x - left, y - top)) : RGB{};
            const RGB seen = shot.at(origin.x + x, origin.y + y);
            if (seen != expected)
                return testing::AssertionFailure()
                       << "window pixel " << x << "," << y << " is " << describe(seen)
                       << " instead of " << describe(expected);
        }
    return testing::AssertionSuccess();
}

/// A server of its own with a host window on it, a connection of the host's own, and the tools
/// that act as a person would.
class GUIOnXvfb : public testing::Test {
protected:
    static constexpr int hostX = 40;
    static constexpr int hostY = 30;
    static constexpr varno::vec2i defaultSize{WindowScene::defaultWidth,
                                              WindowScene::defaultHeight};

    void SetUp() override {
        for (const char* program : {"Xvfb", "xwd"})
            if (!haveProgram(program))
                GTEST_SKIP() << program << " is not installed";
        screen.emplace();
        ASSERT_TRUE(screen->running());
        host.emplace(*screen, hostX, hostY, 400, 300);
        ASSERT_NE(host->connection(), nullptr);
    }

    /// Opens the editor in `parent` as the host does; the window's handle, or null.
    void* open(varno::IGraphics& editor, HostWindow& parent) {
        return editor.openUI(parent.handle(), nullptr, client, varno::GraphicsBackend::x11);
    }

    /// Grabs the screen until `check` holds for a grab, the last of which stays in `lastShot` and
    /// saved as `name`.
    template <class Check>
    testing::AssertionResult screenShows(const char* name, Check check) {
        testing::AssertionResult result = testing::AssertionFailure() << "no screenshot";
        eventually([&] {
            if (std::optional<Screenshot> shot = grabScreen(*screen, name)) {
                lastShot = std::move(shot);
                result = check(*lastShot);
            }
            return bool(result);
        });
        return result;
    }

    /// Runs xdotool on the test's server; false when it failed.
    static bool xdotool(std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), "xdotool");
        return runProgram(arguments);
    }

    /// Moves the pointer to (x, y) of the screen and waits until it is there; it must be elsewhere
    /// before, or the wait takes long.
    static bool pointAt(int x, int y) {
        return xdotool({"mousemove", "--sync", std::to_string(x), std::to_string(y)});
    }

    std::optional<VirtualScreen> screen;
    std::optional<HostWindow> host;
    std::optional<Screenshot> lastShot;
    GrantingClient client;
};

} // namespace test
