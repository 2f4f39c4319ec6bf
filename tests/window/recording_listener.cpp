/*
 * Stands in for the listener of a window and keeps what a test later compares. Each input callback
 * builds an InputCall with the same functions that tests use for their expectations and hands it
 * to input, which stores it and may run a one-time action. An Inside guards these calls, the
 * paints, resizes, animation and dirty-area calls, and counts overlaps in atomics before any lock
 * is taken. Dirty areas gather in pending, move to toDisplay on a recomputation and are cleared by
 * a paint, which fills the buffer that the last resize made.
 */
#include "recording_listener.h"

#include <xmmintrin.h>

#include <algorithm>
#include <ostream>
#include <tuple>
#include <utility>

using varno::box2i;
using varno::ImageRef;
using varno::Key;
using varno::MouseButton;
using varno::MouseState;
using varno::RGBA;

namespace test {
namespace {

// The smallest box around both, which may take in pixels that neither had: {0, 0, 10, 10} and {20,
// 20, 30, 30} give {0, 0, 30, 30}.
box2i unite(box2i a, box2i b) {
    // An empty box must not reach the min and max below: one at 0, 0 would stretch {30, 20, 90,
    // 60} to {0, 0, 90, 60}.
    if (a.empty())
        return b;
    if (b.empty())
        return a;
    return {std::min(a.x1, b.x1), std::min(a.y1, b.y1), std::max(a.x2, b.x2), std::max(a.y2, b.y2)};
}

} // namespace

bool InputCall::operator==(const InputCall& other) const {
    // The state is compared through a tuple of these eight fields; a field that is not listed here
    // has no say in equality.
    const auto buttonsAndModifiers = [](const MouseState& s) {
        return std::tuple(s.leftButtonDown, s.rightButtonDown, s.middleButtonDown, s.x1ButtonDown,
                          s.x2ButtonDown, s.ctrlPressed, s.shiftPressed, s.altPressed);
    };
    return kind == other.kind && x == other.x && y == other.y && dx == other.dx && dy == other.dy &&
           button == other.button && isDoubleClick == other.isDoubleClick && key == other.key &&
           buttonsAndModifiers(state) == buttonsAndModifiers(other.state);
}

InputCall click(int x, int y, MouseButton button, bool isDoubleClick, MouseState state) {
    return {.kind = InputCall::Kind::click,
            .x = x,
            .y = y,
            .button = button,
            .isDoubleClick = isDoubleClick,
            .state = state};
}

InputCall release(int x, int y, MouseButton button, MouseState state) {
    return {.kind = InputCall::Kind::release, .x = x, .y = y, .button = button, .state = state};
}

InputCall wheel(int x, int y, int step) {
    return {.kind = InputCall::Kind::wheel, .x = x, .y = y, .dy = step};
}

InputCall move(int x, int y, int dx, int dy, MouseState state) {
    return {.kind = InputCall::Kind::move, .x = x, .y = y, .dx = dx, .dy = dy, .state = state};
}

InputCall exited() {
    return {.kind = InputCall::Kind::exited};
}

InputCall captureLost() {
    return {.kind = InputCall::Kind::captureLost};
}

InputCall keyDown(Key key) {
    return {.kind = InputCall::Kind::keyDown, .key = key};
}

InputCall keyUp(Key key) {
    return {.kind = InputCall::Kind::keyUp, .key = key};
}

// GoogleTest finds this by argument-dependent lookup and uses it to show a call in a failure
// message.
void PrintTo(const InputCall& call, std::ostream* out) {
    // Indexed by the value of the kind, so the names must stay in the order of InputCall::Kind,
    // and a new kind needs a name here.
    constexpr const char* names[] = {"click",  "release",     "wheel",   "move",
                                     "exited", "captureLost", "keyDown", "keyUp"};
    const MouseState& s = call.state;
    *out << names[static_cast<int>(call.kind)] << "(x " << call.x << ", y " << call.y << ", dx "
         << call.dx << ", dy " << call.dy << ", button " << static_cast<int>(call.button)
         << (call.isDoubleClick ? ", double" : "") << ", key " << static_cast<int>(call.key)
         << ", buttons " << s.leftButtonDown << s.rightButtonDown << s.middleButtonDown
         << s.x1ButtonDown << s.x2ButtonDown << ", ctrl " << s.ctrlPressed << ", shift "
         << s.shiftPressed << ", alt " << s.altPressed << ")";
}

// The casts keep the low eight bits, so the ramps wrap: x = 60 gives 300 - 256 = 44. As 3 and 5
// are odd, a channel repeats only after 256 pixels, so a shifted picture does not match.
PatternPixel patternAt(int x, int y, std::uint8_t shade) {
    return {shade, static_cast<std::uint8_t>(y * 3), static_cast<std::uint8_t>(x * 5)};
}

/// Counts the call in while it runs, and counts it as an overlap if a call of a kind that it
/// excludes is already in on any thread, or any call at all is on this one.
class RecordingListener::Inside {
public:
    // An event raises one counter, a dirty-area call the other, and a paint or resize both. So an
    // event and a dirty-area call may run side by side on two threads, while a paint collides with
    // either.
    Inside(RecordingListener& listener, CallKind kind) : owner(listener), callKind(kind) {
        // Nesting on one thread counts whatever the two kinds are.
        bool overlapping = callsOnThisThread++ != 0;
        // fetch_add gives the count before this call, so anything but 0 means that another is
        // inside. It has to run even if an overlap is already known, since the destructor takes
        // the count down regardless.
        if (kind != CallKind::dirtyArea && owner.eventCallsInside.fetch_add(1) != 0)
            overlapping = true;
        if (kind != CallKind::event && owner.dirtyCallsInside.fetch_add(1) != 0)
            overlapping = true;
        // A call adds one at most, however many others it collides with.
        if (overlapping)
            ++owner.overlapCount;
        owner.sseState = _mm_getcsr();
    }
    // Takes back exactly what the constructor added, by the same tests of the kind; a mismatch
    // would make later calls look like overlaps.
    ~Inside() {
        if (callKind != CallKind::dirtyArea)
            --owner.eventCallsInside;
        if (callKind != CallKind::event)
            --owner.dirtyCallsInside;
        --callsOnThisThread;
    }

private:
    /// Of every listener: a window's calls into one listener from inside another's are nested too.
    static thread_local int callsOnThisThread;

    RecordingListener& owner;
    CallKind callKind;
};

thread_local int RecordingListener::Inside::callsOnThisThread = 0;

void RecordingListener::setShade(std::uint8_t shade) {
    const varno::ScopedLock held(mutex);
    currentShade = shade;
}

void RecordingListener::markDirty(box2i area) {
    const varno::ScopedLock held(mutex);
    // Areas marked before the next recomputation add up to one box around them all.
    pending = unite(pending, area);
}

void RecordingListener::keepWholeWindowDirty() {
    const varno::ScopedLock held(mutex);
    wholeWindowDirty = true;
}

void RecordingListener::duringNextInput(std::function<void()> action) {
    const varno::ScopedLock held(mutex);
    // Replaces an action that has not run yet.
    nextInputAction = std::move(action);
}

std::vector<InputCall> RecordingListener::inputs() const {
    const varno::ScopedLock held(mutex);
    // A copy made under the lock, so the test can go through it while the window's threads add
    // more.
    return calls;
}

void RecordingListener::clearInputs() {
    const varno::ScopedLock held(mutex);
    calls.clear();
}

std::vector<varno::vec2i> RecordingListener::sizes() const {
    const varno::ScopedLock held(mutex);
    return resizes;
}

// Stores the call, then runs the waiting action if there is one. The guard lasts until the return,
// so a listener call that the window makes on this thread from within the action counts as an
// overlap.
bool RecordingListener::input(const InputCall& call) {
    const Inside inside(*this, CallKind::event);
    std::function<void()> action;
    {
        const varno::ScopedLock held(mutex);
        calls.push_back(call);
        // Emptied under the lock, so that just one input call gets the action, even if a second
        // arrives while it runs.
        action = std::exchange(nextInputAction, nullptr);
    }
    // Unlocked: the action may read the listener, or make the window call it, from other threads.
    if (action)
        action();
    // Read after the action, which may therefore still change the answer.
    return handlesInput;
}

bool RecordingListener::onMouseClick(int x, int y, MouseButton button, bool isDoubleClick,
                                     MouseState state) {
    return input(click(x, y, button, isDoubleClick, state));
}

bool RecordingListener::onMouseRelease(int x, int y, MouseButton button, MouseState state) {
    return input(release(x, y, button, state));
}

bool RecordingListener::onMouseWheel(int x, int y, int, int wheelDeltaY, MouseState state) {
    // The horizontal delta is not recorded, and dx stays 0.
    InputCall call = wheel(x, y, wheelDeltaY);
    call.state = state;
    return input(call);
}

void RecordingListener::onMouseMove(int x, int y, int dx, int dy, MouseState state) {
    input(move(x, y, dx, dy, state));
}

bool RecordingListener::onKeyDown(Key key) {
    return input(keyDown(key));
}

bool RecordingListener::onKeyUp(Key key) {
    return input(keyUp(key));
}

void RecordingListener::onDraw(varno::WindowPixelFormat) {
    const Inside inside(*this, CallKind::paintOrResize);
    // Held for the whole fill, so a new shade shows in all of a paint or in none of it.
    const varno::ScopedLock held(mutex);
    for (int y = 0; y < presented.height; ++y)
        for (int x = 0; x < presented.width; ++x) {
            const PatternPixel p = patternAt(x, y, currentShade);
            presented.at(x, y) = {p.b, p.g, p.r, 255}; // the bytes B, G, R, A
        }
    // Everything is drawn, so the next query gives an empty box unless a recomputation or a resize
    // comes first.
    toDisplay = {};
    ++drawCount;
}

ImageRef<RGBA> RecordingListener::onResized(int width, int height) {
    const Inside inside(*this, CallKind::paintOrResize);
    const varno::ScopedLock held(mutex);
    resizes.push_back({width, height});
    // Clears the pixels and may move them, so an image returned by an earlier resize must no
    // longer be used.
    buffer.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), RGBA{});
    // The third value is the length of a row in bytes: a width of 200 gives 800.
    presented = {width, height, std::int64_t{width} * 4, buffer.data()};
    // The new buffer holds no pattern yet, so all of it has to be painted.
    toDisplay = presented.bounds();
    return presented;
}

void RecordingListener::recomputeDirtyAreas() {
    const Inside inside(*this, CallKind::dirtyArea);
    const varno::ScopedLock held(mutex);
    // Joined with what is still unpainted, so that two recomputations before one paint lose
    // nothing.
    toDisplay = unite(toDisplay, wholeWindowDirty ? presented.bounds() : pending);
    pending = {};
    ++recomputationCount;
}

box2i RecordingListener::getDirtyRectangle() {
    const Inside inside(*this, CallKind::dirtyArea);
    const varno::ScopedLock held(mutex);
    return toDisplay;
}

void RecordingListener::onMouseCaptureCancelled() {
    input(captureLost());
}

void RecordingListener::onMouseExitedWindow() {
    input(exited());
}

// Needs no lock, as the fields are atomic. The count goes up last: a test that sees the new count
// also sees the step and time of that call or a later one.
void RecordingListener::onAnimate(double dt, double time) {
    const Inside inside(*this, CallKind::event);
    animationStep = dt;
    animationTime = time;
    ++animationCount;
}

// Has no Inside, so it may come during another call without counting as an overlap.
varno::MouseCursor RecordingListener::getMouseCursor() {
    return varno::MouseCursor::pointer;
}

} // namespace test
