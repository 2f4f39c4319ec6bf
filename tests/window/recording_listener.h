#pragma once

#include "window/window.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

// A stand-in for the GUI: it writes down what a window tells it, presents a buffer that it fills
// with a pattern, and counts every pair of calls that overlap against the window contract.

namespace test {

/// One input call, as the window made it.
struct InputCall {
    enum class Kind { click, release, wheel, move, exited, keyDown, keyUp };

    Kind kind = Kind::click;
    int x = 0;
    int y = 0;
    int dx = 0; // the move's; the wheel's step in y
    int dy = 0;
    varno::MouseButton button = varno::MouseButton::left;
    bool isDoubleClick = false;
    varno::Key key = varno::Key::unsupported;
    bool leftButtonDown = false; // of the MouseState of a click or a release
    bool shiftPressed = false;

    bool operator==(const InputCall&) const = default;
};

InputCall click(int x, int y, varno::MouseButton button, bool isDoubleClick,
                bool shiftPressed = false);
InputCall release(int x, int y, varno::MouseButton button, bool leftButtonDown);
InputCall wheel(int x, int y, int step);
InputCall move(int x, int y, int dx, int dy);
InputCall exited();
InputCall keyDown(varno::Key key);
InputCall keyUp(varno::Key key);

void PrintTo(const InputCall& call, std::ostream* out);

/// The pixel at (x, y) of the pattern: blue and green follow x and y, red is `shade`.
struct PatternPixel {
    std::uint8_t r, g, b;
};
PatternPixel patternAt(int x, int y, std::uint8_t shade);

class RecordingListener final : public varno::IWindowListener {
public:
    /// The pattern drawn from the next paint on.
    void setShade(std::uint8_t shade);
    /// Makes the next frame cover `area`.
    void markDirty(varno::box2i area);
    /// Makes every frame from now on cover the whole window.
    void keepWholeWindowDirty();

    std::vector<InputCall> inputs() const;
    std::vector<varno::vec2i> sizes() const;
    int draws() const { return drawCount; }
    int animations() const { return animationCount; }
    double lastAnimationTime() const { return animationTime; }
    /// Pairs of calls that overlapped where the contract forbids it.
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

    void record(const InputCall& call);

    mutable std::mutex mutex; // guards what the test reads and sets meanwhile
    std::vector<InputCall> calls;
    std::vector<varno::vec2i> resizes;
    std::vector<varno::RGBA> buffer;
    varno::ImageRef<varno::RGBA> presented;
    varno::box2i pending;
    varno::box2i toDisplay;
    bool wholeWindowDirty = false;
    std::uint8_t currentShade = 0;

    std::atomic<int> eventCallsInside = 0;
    std::atomic<int> dirtyCallsInside = 0;
    std::atomic<int> overlapCount = 0;
    std::atomic<int> drawCount = 0;
    std::atomic<int> animationCount = 0;
    std::atomic<double> animationTime = 0;
};

} // namespace test
