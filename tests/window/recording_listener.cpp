#include "recording_listener.h"

#include <algorithm>
#include <ostream>

using varno::box2i;
using varno::ImageRef;
using varno::Key;
using varno::MouseButton;
using varno::MouseState;
using varno::RGBA;

namespace test {
namespace {

box2i unite(box2i a, box2i b) {
    if (a.empty())
        return b;
    if (b.empty())
        return a;
    return {std::min(a.x1, b.x1), std::min(a.y1, b.y1), std::max(a.x2, b.x2), std::max(a.y2, b.y2)};
}

} // namespace

InputCall click(int x, int y, MouseButton button, bool isDoubleClick, bool shiftPressed) {
    return {.kind = InputCall::Kind::click,
            .x = x,
            .y = y,
            .button = button,
            .isDoubleClick = isDoubleClick,
            .shiftPressed = shiftPressed};
}

InputCall release(int x, int y, MouseButton button, bool leftButtonDown) {
    return {.kind = InputCall::Kind::release,
            .x = x,
            .y = y,
            .button = button,
            .leftButtonDown = leftButtonDown};
}

InputCall wheel(int x, int y, int step) {
    return {.kind = InputCall::Kind::wheel, .x = x, .y = y, .dy = step};
}

InputCall move(int x, int y, int dx, int dy) {
    return {.kind = InputCall::Kind::move, .x = x, .y = y, .dx = dx, .dy = dy};
}

InputCall exited() {
    return {.kind = InputCall::Kind::exited};
}

InputCall keyDown(Key key) {
    return {.kind = InputCall::Kind::keyDown, .key = key};
}

InputCall keyUp(Key key) {
    return {.kind = InputCall::Kind::keyUp, .key = key};
}

void PrintTo(const InputCall& call, std::ostream* out) {
    constexpr const char* names[] = {"click",  "release", "wheel", "move",
                                     "exited", "keyDown", "keyUp"};
    *out << names[static_cast<int>(call.kind)] << "(x " << call.x << ", y " << call.y << ", dx "
         << call.dx << ", dy " << call.dy << ", button " << static_cast<int>(call.button)
         << (call.isDoubleClick ? ", double" : "") << ", key " << static_cast<int>(call.key)
         << (call.leftButtonDown ? ", left down" : "") << (call.shiftPressed ? ", shift" : "")
         << ")";
}

PatternPixel patternAt(int x, int y, std::uint8_t shade) {
    return {shade, static_cast<std::uint8_t>(y * 3), static_cast<std::uint8_t>(x * 5)};
}

/// Counts the call in while it runs, and any call of a kind that it excludes that is already in.
class RecordingListener::Inside {
public:
    Inside(RecordingListener& listener, CallKind kind) : owner(listener), callKind(kind) {
        const bool eventPart = kind != CallKind::dirtyArea;
        const bool dirtyPart = kind != CallKind::event;
        if (eventPart && owner.eventCallsInside.fetch_add(1) != 0)
            ++owner.overlapCount;
        if (dirtyPart && owner.dirtyCallsInside.fetch_add(1) != 0)
            ++owner.overlapCount;
    }
    ~Inside() {
        if (callKind != CallKind::dirtyArea)
            --owner.eventCallsInside;
        if (callKind != CallKind::event)
            --owner.dirtyCallsInside;
    }

private:
    RecordingListener& owner;
    CallKind callKind;
};

void RecordingListener::setShade(std::uint8_t shade) {
    const std::scoped_lock held(mutex);
    currentShade = shade;
}

void RecordingListener::markDirty(box2i area) {
    const std::scoped_lock held(mutex);
    pending = unite(pending, area);
}

void RecordingListener::keepWholeWindowDirty() {
    const std::scoped_lock held(mutex);
    wholeWindowDirty = true;
}

std::vector<InputCall> RecordingListener::inputs() const {
    const std::scoped_lock held(mutex);
    return calls;
}

std::vector<varno::vec2i> RecordingListener::sizes() const {
    const std::scoped_lock held(mutex);
    return resizes;
}

void RecordingListener::record(const InputCall& call) {
    const std::scoped_lock held(mutex);
    calls.push_back(call);
}

bool RecordingListener::onMouseClick(int x, int y, MouseButton button, bool isDoubleClick,
                                     MouseState state) {
    const Inside inside(*this, CallKind::event);
    InputCall call = click(x, y, button, isDoubleClick, state.shiftPressed);
    call.leftButtonDown = state.leftButtonDown;
    record(call);
    return true;
}

bool RecordingListener::onMouseRelease(int x, int y, MouseButton button, MouseState state) {
    const Inside inside(*this, CallKind::event);
    InputCall call = release(x, y, button, state.leftButtonDown);
    call.shiftPressed = state.shiftPressed;
    record(call);
    return true;
}

bool RecordingListener::onMouseWheel(int x, int y, int, int wheelDeltaY, MouseState) {
    const Inside inside(*this, CallKind::event);
    record(wheel(x, y, wheelDeltaY));
    return true;
}

void RecordingListener::onMouseMove(int x, int y, int dx, int dy, MouseState) {
    const Inside inside(*this, CallKind::event);
    record(move(x, y, dx, dy));
}

bool RecordingListener::onKeyDown(Key key) {
    const Inside inside(*this, CallKind::event);
    record(keyDown(key));
    return true;
}

bool RecordingListener::onKeyUp(Key key) {
    const Inside inside(*this, CallKind::event);
    record(keyUp(key));
    return true;
}

void RecordingListener::onDraw(varno::WindowPixelFormat) {
    const Inside inside(*this, CallKind::paintOrResize);
    const std::scoped_lock held(mutex);
    for (int y = 0; y < presented.height; ++y)
        for (int x = 0; x < presented.width; ++x) {
            const PatternPixel p = patternAt(x, y, currentShade);
            presented.at(x, y) = {p.b, p.g, p.r, 255}; // the bytes B, G, R, A
        }
    toDisplay = {};
    ++drawCount;
}

ImageRef<RGBA> RecordingListener::onResized(int width, int height) {
    const Inside inside(*this, CallKind::paintOrResize);
    const std::scoped_lock held(mutex);
    resizes.push_back({width, height});
    buffer.assign(static_cast<std::size_t>(width) * height, RGBA{});
    presented = {width, height, std::int64_t{width} * 4, buffer.data()};
    toDisplay = presented.bounds();
    return presented;
}

void RecordingListener::recomputeDirtyAreas() {
    const Inside inside(*this, CallKind::dirtyArea);
    const std::scoped_lock held(mutex);
    toDisplay = unite(toDisplay, wholeWindowDirty ? presented.bounds() : pending);
    pending = {};
}

box2i RecordingListener::getDirtyRectangle() {
    const Inside inside(*this, CallKind::dirtyArea);
    const std::scoped_lock held(mutex);
    return toDisplay;
}

void RecordingListener::onMouseCaptureCancelled() {
    const Inside inside(*this, CallKind::event);
}

void RecordingListener::onMouseExitedWindow() {
    const Inside inside(*this, CallKind::event);
    record(exited());
}

void RecordingListener::onAnimate(double, double time) {
    const Inside inside(*this, CallKind::event);
    animationTime = time;
    ++animationCount;
}

varno::MouseCursor RecordingListener::getMouseCursor() {
    return varno::MouseCursor::pointer;
}

} // namespace test
