/*
 * Joins an Objective-C view class, built at run time, to a C++ window object. The runtime calls
 * the free functions, which find the window through a pointer stored in the view and forward to
 * it; the window converts coordinates and events and calls its listener. On each timer tick it
 * animates, recomputes the dirty areas and asks for a repaint, and the system later calls
 * drawRect, where the listener draws and the buffer is painted into the view. The constructor sets
 * the view's pointer and the destructor clears it, so calls outside that span do nothing.
 */
#include "window/cocoa/cocoa_window.h"

#include "core/clock.h"
#include "core/fatal.h"
#include "window/cocoa/cocoa_input.h"

#include <algorithm>
#include <cmath>

namespace varno {
namespace {

/// The instance variable of a content view that points at its window; null when it has none.
constexpr const char* windowVariable = "varnoWindow";

constexpr std::uint64_t everyEventType = ~std::uint64_t{0};
constexpr double largestCoordinate = 1e9; // far outside any screen, well inside an int

#if defined(__aarch64__)
// How the runtime encodes BOOL, which is a C bool on 64-bit ARM and a signed char on Intel. It is
// joined to the rest of a method's type below, as in "B@:".
#define VARNO_BOOL_TYPE "B"
#else
#define VARNO_BOOL_TYPE "c"
#endif
constexpr ObjcBool objcYes = 1;

ObjcId classNamed(const char* name) {
    return asObject(objc_getClass(name));
}

/// The pixel column or row that holds a view coordinate.
int floorToPixel(CGFloat coordinate) noexcept {
    // Converting NaN or a value outside int's range to int is undefined, so NaN becomes 0 and the
    // rest is clamped first. Floor, unlike a plain cast, takes -0.5 to -1 and not to 0.
    if (std::isnan(coordinate))
        return 0;
    return static_cast<int>(
        std::floor(std::clamp(coordinate, -largestCoordinate, largestCoordinate)));
}

// The ceiling by way of the floor: 2.3 is negated to -2.3, floored to -3 and negated to 3. It
// thereby shares the handling of NaN and huge values.
int ceilToPixel(CGFloat coordinate) noexcept {
    return -floorToPixel(-coordinate);
}

/// A buffer that an image can describe without reading past it.
bool isPresentable(const ImageRef<RGBA>& buffer) noexcept {
    // The pitch is in bytes and each pixel takes 4. The product is formed in 64 bits so that a
    // large width cannot overflow, and a negative pitch fails the test.
    return buffer.pixels && buffer.width >= 1 && buffer.height >= 1 &&
           buffer.pitch >= std::int64_t{buffer.width} * 4;
}

/// The seconds since the system's reference date as milliseconds, cut to 32 bits.
std::uint32_t wrapToMilliseconds(double seconds) noexcept {
    const double milliseconds = seconds * 1000;
    if (!(std::fabs(milliseconds) < 9e18)) // also NaN: no clock says that
        return 0;
    // The step through 64-bit integers makes the value wrap, where a direct cast of a large double
    // to 32 bits would be undefined. For example 4294967.5 seconds are 4294967500 milliseconds,
    // which leave 204.
    return static_cast<std::uint32_t>(
        static_cast<std::uint64_t>(static_cast<std::int64_t>(milliseconds)));
}

MouseState stateOf(ObjcId event) {
    const auto flags = sendMessage<NSUInteger>(event, "modifierFlags");
    // Asked of the NSEvent class, not of the event, so these are the buttons down at the time of
    // the call.
    const auto buttons = sendMessage<NSUInteger>(classNamed("NSEvent"), "pressedMouseButtons");
    return mouseStateFromCocoa(flags, buttons);
}

Key keyOf(ObjcId event) {
    auto* const characters = sendMessage<ObjcId>(event, "charactersIgnoringModifiers");
    if (!characters || sendMessage<NSUInteger>(characters, "length") == 0)
        return Key::unsupported; // a dead key, which only prepares the next one
    return convertKeyFromCocoa(static_cast<char16_t>(
        sendMessage<unsigned short>(characters, "characterAtIndex:", NSUInteger{0})));
}

// The content view's methods. Each reaches the view's window, if it still has one.

CocoaWindow* windowOf(ObjcId view) {
    // Null before the constructor has stored the window and after the destructor has cleared it,
    // which is why every caller tests the result.
    void* window = nullptr;
    object_getInstanceVariable(view, windowVariable, &window);
    return static_cast<CocoaWindow*>(window);
}

void viewDrawRect(ObjcId self, ObjcSel, CGRect dirty) {
    if (CocoaWindow* window = windowOf(self))
        window->drawRect(dirty);
}

void viewSetFrameSize(ObjcId self, ObjcSel, CGSize size) {
    // This method replaces NSView's own, so the superclass must be called for the view to take the
    // size at all. It comes first, so that the view already has its new frame when the window
    // hears of it.
    sendSuperMessage(self, objc_getClass("NSView"), "setFrameSize:", size);
    if (CocoaWindow* window = windowOf(self))
        window->frameSizeChanged(size);
}

// The runtime calls a plain function and has no place for an extra argument, so each button gets
// its own instance.
template <MouseButton button>
void viewMouseDown(ObjcId self, ObjcSel, ObjcId event) {
    if (CocoaWindow* window = windowOf(self))
        window->mouseDown(event, button);
}

template <MouseButton button>
void viewMouseUp(ObjcId self, ObjcSel, ObjcId event) {
    if (CocoaWindow* window = windowOf(self))
        window->mouseUp(event, button);
}

void viewOtherMouseDown(ObjcId self, ObjcSel, ObjcId event) {
    if (CocoaWindow* window = windowOf(self))
        window->mouseDown(
            event, convertOtherButtonFromCocoa(sendMessage<NSInteger>(event, "buttonNumber")));
}

void viewOtherMouseUp(ObjcId self, ObjcSel, ObjcId event) {
    if (CocoaWindow* window = windowOf(self))
        window->mouseUp(event,
                        convertOtherButtonFromCocoa(sendMessage<NSInteger>(event, "buttonNumber")));
}

/// Moves with or without a button held alike.
void viewMouseMoved(ObjcId self, ObjcSel, ObjcId event) {
    if (CocoaWindow* window = windowOf(self))
        window->mouseMoved(event);
}

void viewScrollWheel(ObjcId self, ObjcSel, ObjcId event) {
    if (CocoaWindow* window = windowOf(self))
        window->scrollWheel(event);
}

void viewKeyDown(ObjcId self, ObjcSel, ObjcId event) {
    if (CocoaWindow* window = windowOf(self))
        window->keyDown(event);
}

void viewKeyUp(ObjcId self, ObjcSel, ObjcId event) {
    if (CocoaWindow* window = windowOf(self))
        window->keyUp(event);
}

void viewMouseEntered(ObjcId self, ObjcSel, ObjcId) {
    if (CocoaWindow* window = windowOf(self))
        window->mouseEntered();
}

void viewMouseExited(ObjcId self, ObjcSel, ObjcId) {
    if (CocoaWindow* window = windowOf(self))
        window->mouseExited();
}

void viewTimerFired(ObjcId self, ObjcSel, ObjcId) {
    if (CocoaWindow* window = windowOf(self))
        window->timerFired();
}

/// Keys come to the view, and a click that activates the host's window also reaches it.
ObjcBool viewAcceptsFirstResponder(ObjcId, ObjcSel) {
    return objcYes;
}

ObjcBool viewAcceptsFirstMouse(ObjcId, ObjcSel, ObjcId) {
    return objcYes;
}

// One row of the table from which defineContentViewClass adds its methods.
struct ViewMethod {
    const char* selector;
    ObjcImp implementation;
    const char* types; // the runtime's encoding of the method's type
};

// Erases the function's type so that all methods fit one table. The runtime still calls it with
// the real arguments, so the function must match the type string beside it.
template <class Function>
ObjcImp implementation(Function* function) noexcept {
    return reinterpret_cast<ObjcImp>(function);
}

} // namespace

CocoaWindow::CocoaWindow(const Handles& handles, IWindowListener& windowListener, int initialWidth,
                         int initialHeight)
    : listener(windowListener), window(handles.window), application(handles.application),
      contentView(handles.contentView), refreshTimer(handles.refreshTimer),
      isTopLevel(handles.isTopLevel) {
    require(initialWidth >= 1 && initialHeight >= 1);
    creationTime = monotonicMicroseconds();
    // The first tick thus measures its step from the construction.
    lastAnimationTime = creationTime;
    // The listener's first buffer exists before the view can ask for a paint.
    frameSizeChanged({static_cast<CGFloat>(initialWidth), static_cast<CGFloat>(initialHeight)});
    // From here on the view's methods reach this object.
    if (contentView)
        object_setInstanceVariable(contentView, windowVariable, this);
}

CocoaWindow::~CocoaWindow() {
    // A view that someone else still retains must not reach a window that is gone.
    if (contentView)
        object_setInstanceVariable(contentView, windowVariable, nullptr);
    if (isTopLevel)
        return; // its owner closes it
    isTerminated = true;
    if (refreshTimer)
        sendMessage(refreshTimer, "invalidate"); // the timer retains the view it fires at
    // Removal gives up the superview's reference and release the one held here. The timer is
    // stopped before both, so that it cannot fire at a view being taken down.
    sendMessage(contentView, "removeFromSuperview");
    sendMessage(contentView, "release");
}

void CocoaWindow::waitEventAndDispatch() {
    require(isTopLevel);
    // Blocks until an event of any type arrives.
    auto* const event = sendMessage<ObjcId>(window, "nextEventMatchingMask:", everyEventType);
    sendMessage(application, "sendEvent:", event);
}

bool CocoaWindow::terminated() {
    return isTerminated;
}

std::uint32_t CocoaWindow::getTimeMs() {
    // This is wall-clock time, unlike the monotonic clock used for animation, and the result
    // starts again from 0 about every 49.7 days.
    return wrapToMilliseconds(
        sendMessage<double>(classNamed("NSDate"), "timeIntervalSinceReferenceDate"));
}

void* CocoaWindow::systemHandle() {
    if (isTopLevel)
        return sendMessage<ObjcId>(window, "contentView");
    return contentView;
}

bool CocoaWindow::requestResize(int newWidth, int newHeight, bool) {
    if (newWidth < 1 || newHeight < 1)
        return false;
    // The view's override of this method calls frameSizeChanged, so the listener has supplied a
    // buffer for the new size by the time this returns.
    sendMessage(contentView, "setFrameSize:",
                CGSize{static_cast<CGFloat>(newWidth), static_cast<CGFloat>(newHeight)});
    return true;
}

void CocoaWindow::drawRect(CGRect dirty) {
    // A paint can come before the first timer tick, and then nothing has computed the areas yet.
    // Later paints use those of the latest tick.
    if (!dirtyAreasComputed) {
        listener.recomputeDirtyAreas();
        dirtyAreasComputed = true;
    }
    listener.onDraw(WindowPixelFormat::BGRA8);

    // The view's y grows upwards, the buffer's rows go downwards.
    const box2i asked{
        floorToPixel(dirty.origin.x), floorToPixel(height - (dirty.origin.y + dirty.size.height)),
        ceilToPixel(dirty.origin.x + dirty.size.width), ceilToPixel(height - dirty.origin.y)};
    // In a view 100 high, a dirty rectangle at y 10 with height 20 asks for rows 70 to 90. The
    // edges were rounded outwards so that partly covered pixels are included, and the intersection
    // keeps the crop inside the buffer.
    const box2i area = asked.intersection(presentedImage.bounds());
    if (!isPresentable(presentedImage) || area.empty() || asked.x2 <= asked.x1 ||
        asked.y2 <= asked.y1)
        return;
    auto* const graphicsContext =
        sendMessage<ObjcId>(classNamed("NSGraphicsContext"), "currentContext");
    auto* const context = sendMessage<CGContextRef>(graphicsContext, "CGContext");
    auto* const deviceRGB = sendMessage<ObjcId>(classNamed("NSColorSpace"), "deviceRGBColorSpace");
    auto* const colorSpace = sendMessage<CGColorSpaceRef>(deviceRGB, "CGColorSpace");
    if (!context || !colorSpace)
        return;

    // The image reads the buffer in place; it is released before the buffer can change.
    const ImageRef<RGBA> part = presentedImage.crop(area);
    const auto pitch = static_cast<std::size_t>(part.pitch);
    // The last row counts only its pixels, since a full pitch could run past the end of the
    // buffer. A part 10 wide and 5 high with a pitch of 400 takes 4 * 400 + 40 = 1640 bytes.
    const std::size_t bytes = pitch * static_cast<std::size_t>(part.height - 1) +
                              static_cast<std::size_t>(part.width) * 4;
    // With no release callback, the provider never frees the pixels, which remain the listener's.
    CGDataProviderRef provider = CGDataProviderCreateWithData(nullptr, part.pixels, bytes, nullptr);
    if (!provider)
        return;
    CGImageRef image = CGImageCreate(
        static_cast<std::size_t>(part.width), static_cast<std::size_t>(part.height), 8, 32, pitch,
        colorSpace, bitmapInfoBGRX, provider, nullptr, false, renderingIntentDefault);
    if (image) {
        // Quartz puts the image's first row at the top of the rectangle, so only the rectangle has
        // to be flipped, not the rows.
        CGContextDrawImage(context, viewRectangle(area), image);
        CGImageRelease(image);
    }
    // Reached whether or not the image was made; an image keeps its own reference to the provider.
    CGDataProviderRelease(provider);
}

void CocoaWindow::frameSizeChanged(CGSize size) {
    const int newWidth = floorToPixel(size.width);
    const int newHeight = floorToPixel(size.height);
    // A view squeezed to nothing keeps the last buffer, which it then shows none of.
    if (newWidth < 1 || newHeight < 1 || (newWidth == width && newHeight == height))
        return;
    // Stored only when the whole-pixel size has changed, so going from 640.2 to 640.7 does not
    // make the listener supply another buffer. Both values also serve to flip y in later
    // conversions.
    width = newWidth;
    height = newHeight;
    presentedImage = listener.onResized(newWidth, newHeight);
}

void CocoaWindow::mouseDown(ObjcId event, MouseButton button) {
    const vec2i position = positionOf(event);
    // Remembered so that the next move is measured from the click.
    lastMouseX = position.x;
    lastMouseY = position.y;
    // The system's own judgement, by its double-click interval and the distance moved.
    const bool isDoubleClick = sendMessage<NSInteger>(event, "clickCount") >= 2;
    listener.onMouseClick(position.x, position.y, button, isDoubleClick, stateOf(event));
}

void CocoaWindow::mouseUp(ObjcId event, MouseButton button) {
    const vec2i position = positionOf(event);
    lastMouseX = position.x;
    lastMouseY = position.y;
    listener.onMouseRelease(position.x, position.y, button, stateOf(event));
}

void CocoaWindow::mouseMoved(ObjcId event) {
    const vec2i position = positionOf(event);
    // The last position dates from before the pointer left. Had it gone out at x 10 and come back
    // at 300, the listener would get a jump of 290; starting from the current position makes this
    // first step zero.
    if (firstMoveAfterEnter) {
        lastMouseX = position.x;
        lastMouseY = position.y;
        firstMoveAfterEnter = false;
    }
    listener.onMouseMove(position.x, position.y, position.x - lastMouseX, position.y - lastMouseY,
                         stateOf(event));
    lastMouseX = position.x;
    lastMouseY = position.y;
}

void CocoaWindow::scrollWheel(ObjcId event) {
    const auto delta = sendMessage<CGFloat>(event, "deltaY");
    // Written so that NaN is dropped along with zero.
    if (!(delta > 0) && !(delta < 0))
        return; // sideways only
    const vec2i position = positionOf(event);
    lastMouseX = position.x;
    lastMouseY = position.y;
    // Only the sign counts: a delta of 0.1 and one of 12 are both a single step.
    listener.onMouseWheel(position.x, position.y, 0, delta > 0 ? 1 : -1, stateOf(event));
}

void CocoaWindow::keyDown(ObjcId event) {
    listener.onKeyDown(keyOf(event));
}

void CocoaWindow::keyUp(ObjcId event) {
    listener.onKeyUp(keyOf(event));
}

void CocoaWindow::mouseEntered() {
    firstMoveAfterEnter = true;
}

void CocoaWindow::mouseExited() {
    listener.onMouseExitedWindow();
}

void CocoaWindow::timerFired() {
    const std::int64_t now = monotonicMicroseconds();
    const double dt = static_cast<double>(now - lastAnimationTime) * 1e-6;
    const double time = static_cast<double>(now - creationTime) * 1e-6;
    // The next step starts from this same reading, so the time spent in the listener is counted in
    // it and the steps add up to the elapsed time.
    lastAnimationTime = now;
    listener.onAnimate(dt, time);

    // Has to follow the animation, which may mark elements dirty; the other way round, their
    // repaint would wait for the next tick.
    listener.recomputeDirtyAreas();
    dirtyAreasComputed = true;
    const box2i dirty = listener.getDirtyRectangle();
    if (!dirty.empty())
        sendMessage(contentView, "setNeedsDisplayInRect:", viewRectangle(dirty));
}

vec2i CocoaWindow::positionOf(ObjcId event) const {
    const auto inWindow = sendMessage<CGPoint>(event, "locationInWindow");
    // A null source view means that the point is in window coordinates.
    const auto inView =
        sendMessage<CGPoint>(contentView, "convertPoint:fromView:", inWindow, ObjcId{nullptr});
    // The flip comes before the floor: in a view 100 high, a y of 99.5 becomes 0.5 and so row 0,
    // the top one.
    return {floorToPixel(inView.x), floorToPixel(height - inView.y)};
}

// The reverse of the conversion in drawRect. The view's origin is the lower left corner, so the
// box's bottom edge gives it: rows 70 to 90 of a height of 100 start at y 10 and are 20 high.
CGRect CocoaWindow::viewRectangle(box2i area) const noexcept {
    return {{static_cast<CGFloat>(area.x1), static_cast<CGFloat>(height - area.y2)},
            {static_cast<CGFloat>(area.width()), static_cast<CGFloat>(area.height())}};
}

ObjcClass defineContentViewClass(const char* className) {
    // In the type strings the result comes first, then the object and the selector: "v@:@" returns
    // nothing and takes one object. Moves and drags share a function, as the listener gets the
    // held buttons with each.
    const ViewMethod methods[] = {
        {"drawRect:", implementation(viewDrawRect), "v@:{CGRect={CGPoint=dd}{CGSize=dd}}"},
        {"setFrameSize:", implementation(viewSetFrameSize), "v@:{CGSize=dd}"},
        {"mouseDown:", implementation(viewMouseDown<MouseButton::left>), "v@:@"},
        {"mouseUp:", implementation(viewMouseUp<MouseButton::left>), "v@:@"},
        {"rightMouseDown:", implementation(viewMouseDown<MouseButton::right>), "v@:@"},
        {"rightMouseUp:", implementation(viewMouseUp<MouseButton::right>), "v@:@"},
        {"otherMouseDown:", implementation(viewOtherMouseDown), "v@:@"},
        {"otherMouseUp:", implementation(viewOtherMouseUp), "v@:@"},
        {"mouseMoved:", implementation(viewMouseMoved), "v@:@"},
        {"mouseDragged:", implementation(viewMouseMoved), "v@:@"},
        {"rightMouseDragged:", implementation(viewMouseMoved), "v@:@"},
        {"otherMouseDragged:", implementation(viewMouseMoved), "v@:@"},
        {"scrollWheel:", implementation(viewScrollWheel), "v@:@"},
        {"keyDown:", implementation(viewKeyDown), "v@:@"},
        {"keyUp:", implementation(viewKeyUp), "v@:@"},
        {"mouseEntered:", implementation(viewMouseEntered), "v@:@"},
        {"mouseExited:", implementation(viewMouseExited), "v@:@"},
        {"timerFired:", implementation(viewTimerFired), "v@:@"},
        {"acceptsFirstResponder", implementation(viewAcceptsFirstResponder), VARNO_BOOL_TYPE "@:"},
        {"acceptsFirstMouse:", implementation(viewAcceptsFirstMouse), VARNO_BOOL_TYPE "@:@"},
    };
    // Gives null when a class of that name already exists, and the caller then gets null too.
    auto* const viewClass = objc_allocateClassPair(objc_getClass("NSView"), className, 0);
    if (!viewClass)
        return nullptr;
    // The alignment is passed as a power of two, so 3 stands for 8 bytes. An instance variable can
    // be added only between allocating the class and registering it.
    class_addIvar(viewClass, windowVariable, sizeof(void*), alignof(void*) == 8 ? 3 : 2, "^v");
    for (const ViewMethod& method : methods)
        class_addMethod(viewClass, sel_registerName(method.selector), method.implementation,
                        method.types);
    // Only a registered class can have instances, so this comes after everything has been added.
    objc_registerClassPair(viewClass);
    return viewClass;
}

} // namespace varno
