#pragma once

#include "recording_listener.h"
#include "support/virtual_screen.h"
#include "window/window.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>

namespace test {

/// False when `condition` has still not come true after a generous time.
template <class Condition>
bool waitUntil(Condition condition) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

/// A server of its own with the host's window on it, and a listener for the first window.
class WindowOnXvfb : public ::testing::Test {
protected:
    static constexpr int hostX = 40;
    static constexpr int hostY = 30;
    static constexpr int windowWidth = 200;
    static constexpr int windowHeight = 150;

    void SetUp() override {
        if (!haveProgram("Xvfb"))
            GTEST_SKIP() << "Xvfb is not installed";
        screen.emplace();
        ASSERT_TRUE(screen->running());
        host.emplace(*screen, hostX, hostY, 400, 300);
        ASSERT_NE(host->connection(), nullptr);
    }

    void TearDown() override { EXPECT_EQ(listener.overlaps(), 0); }

    varno::Owned<varno::IWindow> open(RecordingListener& to, int width = windowWidth,
                                      int height = windowHeight) {
        return varno::createWindow(varno::WindowUsage::hostChildWindow, host->handle(), to, width,
                                   height);
    }

    /// Runs xdotool on the test's server; false when it failed.
    static bool xdotool(std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), "xdotool");
        return runProgram(arguments);
    }

    std::optional<VirtualScreen> screen;
    std::optional<HostWindow> host;
    RecordingListener listener;
};

/// Whether the window's area of the screen, at (left, top), shows the listener's pattern over
/// `area` of the window with `shade`.
inline bool showsPattern(const Screenshot& shot, int left, int top, varno::box2i area,
                         std::uint8_t shade) {
    for (int y = area.y1; y < area.y2; ++y)
        for (int x = area.x1; x < area.x2; ++x) {
            const PatternPixel p = patternAt(x, y, shade);
            if (shot.at(left + x, top + y) != RGB{p.r, p.g, p.b})
                return false;
        }
    return true;
}

inline RGB hostBackground() {
    return {static_cast<std::uint8_t>(HostWindow::background >> 16),
            static_cast<std::uint8_t>(HostWindow::background >> 8),
            static_cast<std::uint8_t>(HostWindow::background)};
}

} // namespace test
