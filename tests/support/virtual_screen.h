#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <sys/types.h>

// A real X server for one test: Xvfb, on a display number that it picks itself, with the host's
// side of things (a parent window on a connection of the test's own) and the tools that act on
// it as a person would: xdotool for input, xwd for screenshots.

// As Xlib declares it, without its macros.
using Display = struct _XDisplay; // NOLINT(bugprone-reserved-identifier): Xlib's name

namespace test {

/// Whether a program of that name is on PATH.
bool haveProgram(std::string_view name);

/// Runs a program found on PATH with its arguments; true when it exits with 0.
bool runProgram(const std::vector<std::string>& arguments);

/// Xvfb with one screen of 1400 x 1100 pixels (room for the editor at twice its size), named
/// by DISPLAY while it runs.
class VirtualScreen {
public:
    static constexpr int width = 1400;
    static constexpr int height = 1100;

    explicit VirtualScreen(int depth = 24);
    ~VirtualScreen();

    VirtualScreen(const VirtualScreen&) = delete;
    VirtualScreen& operator=(const VirtualScreen&) = delete;

    bool running() const { return pid > 0; }
    const std::string& name() const { return displayName; }

    /// Stops the server at once, as if it crashed.
    void kill();

private:
    pid_t pid = -1;
    std::string displayName;
};

/// The host's window, on a connection of its own, mapped at (x, y) of the root window.
class HostWindow {
public:
    static constexpr std::uint32_t background = 0x203040; // 0xRRGGBB

    HostWindow(const VirtualScreen& screen, int x, int y, int width, int height);
    ~HostWindow();

    HostWindow(const HostWindow&) = delete;
    HostWindow& operator=(const HostWindow&) = delete;

    void* handle() const;
    Display* connection() const { return display; }
    /// Destroys the window on the server before its child is closed, as a careless host does.
    void destroy();

private:
    Display* display = nullptr;
    unsigned long window = 0; // an Xlib Window
};

struct RGB {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    bool operator==(const RGB&) const = default;
};

/// What the server shows on the whole screen, read with xwd.
struct Screenshot {
    int width = 0;
    int height = 0;
    std::vector<RGB> pixels;

    RGB at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

/// Also saved as "pictures/<name>.png" under the working folder, for a person to look at.
std::optional<Screenshot> grabScreen(const VirtualScreen& screen, std::string_view name);

} // namespace test
