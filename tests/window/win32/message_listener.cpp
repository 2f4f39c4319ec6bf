/*
 * Plays the listener of a window that makes its calls on one thread, with plain public fields that
 * the test reads and sets directly and no locks. The input callbacks build a Call, add the mouse
 * state where there is one and pass it to input, which stores it and may run a one-time hook. An
 * Inside in the callbacks, apart from the cursor query, keeps the depth of running calls and
 * counts those that begin inside another. A resize makes the buffer, a recomputation chooses the
 * area to show, and a paint fills the buffer and clears that area.
 */
#include "message_listener.h"

#include <xmmintrin.h>

#include <tuple>
#include <utility>

using varno::box2i;
using varno::Key;
using varno::MouseButton;
using varno::MouseState;

namespace test {

// Fields that a kind does not use keep their defaults on both sides and so compare equal.
bool Call::operator==(const Call& other) const {
    // Only the fields named in this tuple take part; one added to MouseState has to be added here
    // to count.
    const auto buttonsAndModifiers = [](const MouseState& s) {
        return std::tuple(s.leftButtonDown, s.rightButtonDown, s.middleButtonDown, s.x1ButtonDown,
                          s.x2ButtonDown, s.ctrlPressed, s.shiftPressed, s.altPressed);
    };
    return kind == other.kind && x == other.x && y == other.y && dx == other.dx && dy == other.dy &&
           button == other.button && isDoubleClick == other.isDoubleClick && key == other.key &&
           buttonsAndModifiers(state) == buttonsAndModifiers(other.state);
}

namespace {

// The base of all the builders below, those for keys and exits included, which pass 0, 0. What a
// builder does not set stays at its default.
Call pointer(Call::Kind kind, int x, int y) {
    Call call;
    call.kind = kind;
    call.x = x;
    call.y = y;
    return call;
}

} // namespace

Call click(int x, int y, MouseButton button, bool isDoubleClick) {
    Call call = pointer(Call::Kind::click, x, y);
    call.button = button;
    call.isDoubleClick = isDoubleClick;
    return call;
}

Call release(int x, int y, MouseButton button) {
    Call call = pointer(Call::Kind::release, x, y);
    call.button = button;
    return call;
}

// Only dy carries the step, and dx stays 0.
Call wheel(int x, int y, int step) {
    Call call = pointer(Call::Kind::wheel, x, y);
    call.dy = step;
    return call;
}

Call move(int x, int y, int dx, int dy) {
    Call call = pointer(Call::Kind::move, x, y);
    call.dx = dx;
    call.dy = dy;
    return call;
}

Call exited() {
    return pointer(Call::Kind::exited, 0, 0);
}

Call captureLost() {
    return pointer(Call::Kind::captureLost, 0, 0);
}

Call keyDown(Key key) {
    Call call = pointer(Call::Kind::keyDown, 0, 0);
    call.key = key;
    return call;
}

Call keyUp(Key key) {
    Call call = pointer(Call::Kind::keyUp, 0, 0);
    call.key = key;
    return call;
}

void PrintTo(const Call& call, std::ostream* out) {
    // The order must match Call::Kind, whose value is the index.
    constexpr const char* names[] = {"click",  "release",     "wheel",   "move",
                                     "exited", "captureLost", "keyDown", "keyUp"};
    const MouseState& s = call.state;
    *out << names[static_cast<int>(call.kind)] << "(x " << call.x << ", y " << call.y << ", dx "
         << call.dx << ", dy " << call.dy << ", button " << static_cast<int>(call.button)
         << (call.isDoubleClick ? ", double" : "") << ", key " << static_cast<int>(call.key)
         << ", state " << s.leftButtonDown << s.rightButtonDown << s.middleButtonDown
         << s.x1ButtonDown << s.x2ButtonDown << " ctrl " << s.ctrlPressed << " shift "
         << s.shiftPressed << " alt " << s.altPressed << ")";
}

// Green and blue wrap at 256: y = 90 gives 270 - 256 = 14, and x = 52 gives 260 - 256 = 4.
Rgb patternAt(int x, int y, std::uint8_t shade) {
    return {shade, static_cast<std::uint8_t>(y * 3), static_cast<std::uint8_t>(x * 5)};
}

/// Counts a call that begins inside another.
class MessageListener::Inside {
public:
    explicit Inside(MessageListener& listener) : owner(listener) {
        // The old depth is tested, so the outermost call counts nothing, and three calls inside
        // one another count two.
        if (owner.depth++ != 0)
            ++owner.nestedCalls;
        // Taken on entry, before the callback does any work of its own.
        owner.sseStateInside = _mm_getcsr();
    }
    ~Inside() { --owner.depth; }

private:
    MessageListener& owner;
};

// The way of all input callbacks. The guard also covers the hook, so calls that the window makes
// from within it are counted as nested.
bool MessageListener::input(const Call& call) {
    const Inside inside(*this);
    // Stored before the hook runs, so the hook already finds this call at the end of the list.
    calls.push_back(call);
    if (duringNextInput)
        std::exchange(duringNextInput, nullptr)();
    return handles;
}

bool MessageListener::onMouseClick(int x, int y, MouseButton button, bool isDoubleClick,
                                   MouseState state) {
    Call call = click(x, y, button, isDoubleClick);
    // The builders leave the state at its default, so the one that the window gave is added here.
    call.state = state;
    return input(call);
}

bool MessageListener::onMouseRelease(int x, int y, MouseButton button, MouseState state) {
    Call call = release(x, y, button);
    call.state = state;
    return input(call);
}

bool MessageListener::onMouseWheel(int x, int y, int, int wheelDeltaY, MouseState state) {
    Call call = wheel(x, y, wheelDeltaY);
    call.state = state;
    return input(call);
}

void MessageListener::onMouseMove(int x, int y, int dx, int dy, MouseState state) {
    Call call = move(x, y, dx, dy);
    call.state = state;
    input(call);
}

bool MessageListener::onKeyDown(Key key) {
    return input(keyDown(key));
}

bool MessageListener::onKeyUp(Key key) {
    return input(keyUp(key));
}

void MessageListener::onDraw(varno::WindowPixelFormat) {
    const Inside inside(*this);
    for (int y = 0; y < presented.height; ++y)
        for (int x = 0; x < presented.width; ++x) {
            const Rgb p = patternAt(x, y, shade);
            presented.at(x, y) = {p.b, p.g, p.r, 255}; // the bytes B, G, R, A
        }
    // Nothing is left to show until a recomputation finds a pending area or a resize comes.
    toDisplay = {};
    ++draws;
}

varno::ImageRef<varno::RGBA> MessageListener::onResized(int width, int height) {
    const Inside inside(*this);
    sizes.push_back({width, height});
    // May move the pixels, which ends the use of any image returned before.
    buffer.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), {});
    // Rows follow one another without gaps, four bytes a pixel: 100 pixels take 400 bytes.
    presented = {width, height, std::int64_t{width} * 4, buffer.data()};
    toDisplay = presented.bounds();
    return presented;
}

void MessageListener::recomputeDirtyAreas() {
    const Inside inside(*this);
    ++recomputations;
    // With nothing pending the area stays as it is, so the full area that a resize sets lasts
    // until it is painted.
    if (!pending.empty())
        toDisplay = pending;
    // An area is handed over once; the next recomputation starts from nothing.
    pending = {};
}

box2i MessageListener::getDirtyRectangle() {
    const Inside inside(*this);
    return toDisplay;
}

void MessageListener::onMouseCaptureCancelled() {
    input(captureLost());
}

void MessageListener::onMouseExitedWindow() {
    input(exited());
}

void MessageListener::onAnimate(double dt, double time) {
    const Inside inside(*this);
    lastDt = dt;
    lastTime = time;
    ++animations;
}

// Not guarded, so asking for the cursor during another call does not raise nestedCalls.
varno::MouseCursor MessageListener::getMouseCursor() {
    return varno::MouseCursor::pointer;
}

} // namespace test
