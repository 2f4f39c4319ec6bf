#pragma once

#include "window/window.h"

#include <cstdint>
#include <functional>
#include <ostream>
#include <vector>

// A stand-in for the GUI behind a window that runs on one thread: it writes down what the window
// tells it, presents a buffer that it fills with a pattern, and counts the calls that begin while
// another is still running.

namespace test {

struct Call {
    enum class Kind { click, release, wheel, move, exited, captureLost, keyDown, keyUp };

    Kind kind = Kind::click;
    int x = 0;
    int y = 0;
    int dx = 0; // the move's; the wheel's step in y
    int dy = 0;
    varno::MouseButton button = varno::MouseButton::left;
    bool isDoubleClick = false;
    varno::Key key = varno::Key::unsupported;
    varno::MouseState state;

    bool operator==(const Call& other) const;
};

Call click(int x, int y, varno::MouseButton button, bool isDoubleClick = false);
Call release(int x, int y, varno::MouseButton button);
Call wheel(int x, int y, int step);
Call move(int x, int y, int dx, int dy);
Call exited();
Call captureLost();
Call keyDown(varno::Key key);
Call keyUp(varno::Key key);

void PrintTo(const Call& call, std::ostream* out);

/// The pixel at (x, y) of the pattern, in the order red, green, blue.
struct Rgb {
    std::uint8_t r, g, b;
    bool operator==(const Rgb&) const = default;
};
Rgb patternAt(int x, int y, std::uint8_t shade);

class MessageListener final : public varno::IWindowListener {
public:
    /// What the event calls answer.
    bool handles = true;
    /// The red of the pattern that the next frame draws.
    std::uint8_t shade = 0x40;
    /// Makes the next frame cover `area`.
    void markDirty(varno::box2i area) { pending = area; }
    /// Runs inside the next input call, once.
    std::function<void()> duringNextInput;

    std::vector<Call> calls;
    std::vector<varno::vec2i> sizes;
    int draws = 0;
    int recomputations = 0;
    int animations = 0;
    double lastDt = 0;
    double lastTime = 0;
    int nestedCalls = 0;
    unsigned sseStateInside = 0; // during the last call

    bool onMouseClick(int x, int y, varno::MouseButton button, bool isDoubleClick,
                      varno::MouseState state) override;
    bool onMouseRelease(int x, int y, varno::MouseButton button, varno::MouseState state) override;
    bool onMouseWheel(int x, int y, int wheelDeltaX, int wheelDeltaY,
                      varno::MouseState state) override;
    void onMouseMove(int x, int y, int dx, int dy, varno::MouseState state) override;
    bool onKeyDown(varno::Key key) override;
    bool onKeyUp(varno::Key key) override;
    void onDraw(varno::WindowPixelFormat format) override;
    varno::ImageRef<varno::RGBA> onResized(int width, int height) override;
    void recomputeDirtyAreas() override;
    varno::box2i getDirtyRectangle() override;
    void onMouseCaptureCancelled() override;
    void onMouseExitedWindow() override;
    void onAnimate(double dt, double time) override;
    varno::MouseCursor getMouseCursor() override;

private:
    class Inside;
    bool input(const Call& call);

    int depth = 0;
    std::vector<varno::RGBA> buffer;
    varno::ImageRef<varno::RGBA> presented;
    varno::box2i pending;
    varno::box2i toDisplay;
};

} // namespace test
