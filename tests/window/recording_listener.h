#pragma once

#include "core/mutex.h"
#include "window/window.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <ostream>
#include <vector>

// A stand-in for the GUI: it writes down what a window tells it, presents a buffer that it fills
// with a pattern, and counts every call that breaks the window contract by overlapping another.
// Windows may call it from threads of their own, or all on one thread.

namespace test {

/// One input call, as the window made it.
struct InputCall {
    enum class Kind { click, release, wheel, move, exited, captureLost, keyDown, keyUp };

    Kind kind = Kind::click;
    int x = 0;
    int y = 0;
    int dx = 0; // the move's; the wheel's step in y
    int dy = 0;
    varno::MouseButton button = varno::MouseButton::left;
    bool isDoubleClick = false;
    varno::Key key = varno::Key::unsupported;
    varno::MouseState state = {}; // of the pointer calls

    bool operator==(const InputCall& other) const;
};

InputCall click(int x, int y, varno::MouseButton button, bool isDoubleClick = false,
                varno::MouseState state = {});
InputCall release(int x, int y, varno::MouseButton button, varno::MouseState state = {});
InputCall wheel(int x, int y, int step);
InputCall move(int x, int y, int dx, int dy, varno::MouseState state = {});
InputCall exited();
InputCall captureLost();
InputCall keyDown(varno::Key key);
InputCall keyUp(varno::Key key);

void PrintTo(const InputCall& call, std::ostream* out);

/// The pixel at (x, y) of the pattern: blue and green follow x and y, red is the shade.
struct PatternPixel {
    std::uint8_t r, g, b;
    bool operator==(const PatternPixel&) const = default;
};
PatternPixel patternAt(int x, int y, std::uint8_t shade);

class RecordingListener final : public varno::IWindowListener {
public:
    /// The pattern drawn from the next paint on; until the first call, 0x40.
    void setShade(std::uint8_t shade);
    /// Makes the next frame cover `area` too.
    void markDirty(varno::box2i area);
    /// Makes every frame from now on cover the whole window.
    void keepWholeWindowDirty();
    /// What the input calls answer from now on: whether the GUI used the input.
    void setHandlesInput(bool handles) { handlesInput = handles; }
    /// Runs `action` inside the next input call, once, after that call is written down.
    void duringNextInput(std::function<void()> action);

    std::vector<InputCall> inputs() const;
    void clearInputs();
    std::vector<varno::vec2i> sizes() const;
    int draws() const { return drawCount; }
    int recomputations() const { return recomputationCount; }
    int animations() const { return animationCount; }
    double lastAnimationStep() const { return animationStep; }
    double lastAnimationTime() const { return animationTime; }
    /// The SSE control and status register as the last call found it.
    unsigned sseStateInLastCall() const { return sseState; }
    /// Calls that began while one they exclude ran on another thread, or while any call ran on
    /// their own thread.
    int overlaps() const { return overlapCount; }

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
    /// Input, animation, painting and resizing exclude one another; the dirty-area calls exclude
    /// painting and resizing and each other.
    enum class CallKind { event, dirtyArea, paintOrResize };
    class Inside;

    bool input(const InputCall& call);

    mutable varno::UncheckedMutex mutex; // guards what the test reads and sets meanwhile
    std::vector<InputCall> calls;
    std::vector<varno::vec2i> resizes;
    std::vector<varno::RGBA> buffer;
    varno::ImageRef<varno::RGBA> presented;
    varno::box2i pending;
    varno::box2i toDisplay;
    bool wholeWindowDirty = false;
    std::uint8_t currentShade = 0x40;
    std::function<void()> nextInputAction;

    std::atomic<bool> handlesInput = true;
    std::atomic<int> eventCallsInside = 0;
    std::atomic<int> dirtyCallsInside = 0;
    std::atomic<int> overlapCount = 0;
    std::atomic<int> drawCount = 0;
    std::atomic<int> recomputationCount = 0;
    std::atomic<int> animationCount = 0;
    std::atomic<double> animationStep = 0;
    std::atomic<double> animationTime = 0;
    std::atomic<unsigned> sseState = 0;
};

} // namespace test
