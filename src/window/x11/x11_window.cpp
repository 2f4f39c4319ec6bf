#include "window/x11/x11_window.h"

#include "core/clock.h"
#include "window/x11/x11_connection.h"
#include "window/x11/x11_input.h"

#include <X11/Xutil.h>

#include <algorithm>
#include <climits>
#include <ctime>

#include <poll.h>
#include <sys/time.h>

namespace varno {
namespace {

// KeyPress, KeyRelease, ButtonPress, ButtonRelease, EnterWindow, LeaveWindow, PointerMotion,
// Exposure and StructureNotify.
constexpr long eventMask = KeyPressMask | KeyReleaseMask | ButtonPressMask | ButtonReleaseMask |
                           EnterWindowMask | LeaveWindowMask | PointerMotionMask | ExposureMask |
                           StructureNotifyMask;
static_assert(eventMask == 0x2807F);

constexpr int windowDepth = 24;
constexpr int largestWindowSide = 32767; // the protocol's limit
constexpr std::int64_t doubleClickMicroseconds = 500'000;
constexpr long timerPeriodNanoseconds = 16'666'666;
constexpr std::int64_t longestPollWaitMicroseconds = 100'000;

constexpr unsigned int wheelUpButton = Button4;
constexpr unsigned int wheelDownButton = Button5;
constexpr unsigned int scrollLeftButton = 6;
constexpr unsigned int scrollRightButton = 7;

bool isWindowSide(int pixels) noexcept {
    return pixels >= 1 && pixels <= largestWindowSide;
}

bool isWheelButton(unsigned int button) noexcept {
    return button == wheelUpButton || button == wheelDownButton;
}

bool isSidewaysScroll(unsigned int button) noexcept {
    return button == scrollLeftButton || button == scrollRightButton;
}

/// The waits after empty polls: 1, 3, 7, 15, 31 and 63 ms, then 100 ms each time.
std::int64_t nextPollWait(std::int64_t microseconds) noexcept {
    return std::min(2 * microseconds + 1000, longestPollWaitMicroseconds);
}

void sleepNanoseconds(long nanoseconds) noexcept {
    timespec remaining{0, nanoseconds};
    while (nanosleep(&remaining, &remaining) != 0) {
    }
}

/// A visual whose pixels are our buffers' bytes B, G, R and an ignored fourth one, or null.
Visual* findVisual(Display* display, int screen) {
    XVisualInfo info{};
    if (!XMatchVisualInfo(display, screen, windowDepth, TrueColor, &info))
        return nullptr;
    if (info.red_mask != 0xFF0000 || info.green_mask != 0xFF00 || info.blue_mask != 0xFF)
        return nullptr;
    // The server must also keep such pixels in 32 bits, as our buffers do.
    int formatCount = 0;
    XPixmapFormatValues* formats = XListPixmapFormats(display, &formatCount);
    bool fourBytesEach = false;
    for (int i = 0; i < formatCount; ++i)
        if (formats[i].depth == windowDepth)
            fourBytesEach = formats[i].bits_per_pixel == 32;
    if (formats)
        XFree(formats);
    return fourBytesEach ? info.visual : nullptr;
}

/// A buffer that the image can describe without reading past it.
bool isPresentable(const ImageRef<RGBA>& buffer) noexcept {
    return buffer.pixels && buffer.width >= 1 && buffer.height >= 1 &&
           buffer.pitch >= std::int64_t{buffer.width} * 4 && buffer.pitch <= INT_MAX;
}

/// Creates the window under the Xlib lock. Empty when the server has no usable visual or the
/// parent is gone.
std::optional<X11Window::Resources> createResources(Display* display, void* parent, int width,
                                                    int height) {
    const ScopedXlibLock xlib;
    const int screen = DefaultScreen(display);
    Visual* visual = findVisual(display, screen);
    if (!visual)
        return std::nullopt;
    const Window parentWindow = parent
                                    ? static_cast<Window>(reinterpret_cast<std::uintptr_t>(parent))
                                    : RootWindow(display, screen);

    X11Window::Resources made;
    made.display = display;
    made.visual = visual;
    // Our own colormap and border pixel let a window of this visual live in a parent of another.
    made.colormap = XCreateColormap(display, parentWindow, visual, AllocNone);
    XSetWindowAttributes attributes{};
    attributes.border_pixel = BlackPixel(display, screen);
    attributes.event_mask = eventMask;
    attributes.colormap = made.colormap;
    made.window = XCreateWindow(display, parentWindow, 0, 0, static_cast<unsigned int>(width),
                                static_cast<unsigned int>(height), 0, windowDepth, InputOutput,
                                visual, CWBorderPixel | CWEventMask | CWColormap, &attributes);
    Atom deleteWindow = XInternAtom(display, "WM_DELETE_WINDOW", False);
    XSetWMProtocols(display, made.window, &deleteWindow, 1);
    made.gc = XCreateGC(display, made.window, 0, nullptr);

    // Errors on our connection are dropped, so only a round trip tells whether the parent was
    // still there to receive the window.
    XWindowAttributes created{};
    if (XGetWindowAttributes(display, made.window, &created))
        return made;
    XFreeGC(display, made.gc);
    XFreeColormap(display, made.colormap);
    XSync(display, False);
    return std::nullopt;
}

} // namespace

Owned<IWindow> createWindow(WindowUsage, void* parent, IWindowListener& listener, int width,
                            int height) {
    if (!isWindowSide(width) || !isWindowSide(height))
        return nullptr;
    Display* display = acquireDisplay();
    if (!display)
        return nullptr;
    const std::optional<X11Window::Resources> resources =
        createResources(display, parent, width, height);
    if (!resources) {
        releaseDisplay();
        return nullptr;
    }
    return mallocNew<X11Window>(*resources, listener, width, height);
}

X11Window::X11Window(const Resources& resources, IWindowListener& windowListener, int initialWidth,
                     int initialHeight)
    : listener(windowListener), display(resources.display), windowId(resources.window),
      visual(resources.visual), colormap(resources.colormap), gc(resources.gc),
      connectionFd(ConnectionNumber(resources.display)) {
    // The listener's first buffer exists before the server can ask for a paint. The Xlib lock is
    // not held here: `notifySize` takes the window's locks, which come before it.
    notifySize(initialWidth, initialHeight);
    {
        const ScopedXlibLock xlib;
        XMapRaised(display, windowId);
        XFlush(display);
    }
    creationTime = monotonicMicroseconds();
    lastAnimationTime = creationTime;
    timerThread.emplace([this] { runTimer(); });
    eventThread.emplace([this] { runEvents(); });
}

X11Window::~X11Window() {
    stopThreads.exchange(true);
    // The event thread may be in a wait of up to 100 ms, the timer in its 16.7 ms sleep.
    eventThread.reset();
    timerThread.reset();
    {
        const ScopedXlibLock xlib;
        if (image)
            XFree(image); // the struct only: the pixels are the listener's
        XFreeGC(display, gc);
        if (!displayLost()) {
            XFreeColormap(display, colormap);
            if (!windowDestroyed)
                XDestroyWindow(display, windowId);
            XSync(display, False);
            // Events still queued for the window would stay in the shared queue for good.
            XEvent event;
            while (XCheckWindowEvent(display, windowId, eventMask, &event)) {
            }
        }
    }
    releaseDisplay();
}

void X11Window::waitEventAndDispatch() {
    XEvent event;
    std::int64_t wait = 0;
    while (!nextEvent(event)) {
        if (!usable())
            return;
        // Another window's poll may read our event into Xlib's queue, where the socket does not
        // show it; the growing timeout bounds that delay.
        wait = nextPollWait(wait);
        pollfd connection{connectionFd, POLLIN, 0};
        poll(&connection, 1, static_cast<int>(wait / 1000));
    }
    processEvent(event);
}

bool X11Window::terminated() {
    return !usable();
}

std::uint32_t X11Window::getTimeMs() {
    timeval now{};
    gettimeofday(&now, nullptr);
    return static_cast<std::uint32_t>(static_cast<std::uint64_t>(now.tv_sec) * 1000 +
                                      static_cast<std::uint64_t>(now.tv_usec) / 1000);
}

void* X11Window::systemHandle() {
    // Hosts take the window id as a pointer.
    return reinterpret_cast<void*>(static_cast<std::uintptr_t>(windowId));
}

bool X11Window::requestResize(int newWidth, int newHeight, bool) {
    if (!isWindowSide(newWidth) || !isWindowSide(newHeight) || !usable())
        return false;
    const ScopedXlibLock xlib;
    XResizeWindow(display, windowId, static_cast<unsigned int>(newWidth),
                  static_cast<unsigned int>(newHeight));
    XFlush(display);
    return true;
}

void X11Window::runTimer() {
    while (!stopThreads) {
        animate();
        requestRepaint();
        if (stopThreads)
            break;
        sleepNanoseconds(timerPeriodNanoseconds);
    }
}

void X11Window::animate() {
    const std::int64_t now = monotonicMicroseconds();
    const double dt = static_cast<double>(now - lastAnimationTime) * 1e-6;
    const double time = static_cast<double>(now - creationTime) * 1e-6;
    lastAnimationTime = now;
    const ScopedLock events(eventLock);
    listener.onAnimate(dt, time);
}

void X11Window::requestRepaint() {
    box2i dirty;
    {
        const ScopedLock dirtyAreas(dirtyLock);
        listener.recomputeDirtyAreas();
        dirtyAreasComputed = true;
        dirty = listener.getDirtyRectangle();
    }
    if (dirty.empty() || !usable())
        return;
    XEvent expose{};
    expose.xexpose.type = Expose;
    expose.xexpose.display = display;
    expose.xexpose.window = windowId;
    expose.xexpose.x = dirty.x1;
    expose.xexpose.y = dirty.y1;
    expose.xexpose.width = dirty.width();
    expose.xexpose.height = dirty.height();
    expose.xexpose.count = 0;
    const ScopedXlibLock xlib;
    XSendEvent(display, windowId, False, ExposureMask, &expose);
    XFlush(display);
}

void X11Window::runEvents() {
    std::int64_t wait = 0;
    while (!stopThreads) {
        if (XEvent event; nextEvent(event)) {
            processEvent(event);
            wait = 0;
            continue;
        }
        wait = nextPollWait(wait);
        sleepNanoseconds(static_cast<long>(wait * 1000));
    }
}

bool X11Window::nextEvent(XEvent& event) {
    if (!usable())
        return false;
    const ScopedXlibLock xlib;
    return XCheckWindowEvent(display, windowId, eventMask, &event);
}

void X11Window::processEvent(XEvent& event) {
    // Also keeps the event thread and a caller of `waitEventAndDispatch` apart.
    const ScopedLock events(eventLock);
    switch (event.type) {
    case KeyPress:
    case KeyRelease:
        handleKey(event.xkey);
        break;
    case ButtonPress:
        handleButtonPress(event.xbutton);
        break;
    case ButtonRelease:
        handleButtonRelease(event.xbutton);
        break;
    case MotionNotify:
        handleMotion(event.xmotion);
        break;
    case EnterNotify:
        firstMoveAfterEnter = true;
        break;
    case LeaveNotify:
        listener.onMouseExitedWindow();
        break;
    case Expose:
        paint(event.xexpose);
        break;
    case DestroyNotify:
        windowDestroyed.exchange(true);
        break;
    case ConfigureNotify:
        notifySize(event.xconfigure.width, event.xconfigure.height);
        break;
    default:
        break;
    }
}

void X11Window::handleKey(XKeyEvent& event) {
    KeySym keysym = NoSymbol;
    {
        const ScopedXlibLock xlib;
        XLookupString(&event, nullptr, 0, &keysym, nullptr);
    }
    const Key key = convertKeyFromX11(keysym);
    if (event.type == KeyPress)
        listener.onKeyDown(key);
    else
        listener.onKeyUp(key);
}

void X11Window::handleButtonPress(const XButtonEvent& event) {
    if (isSidewaysScroll(event.button))
        return;
    lastMouseX = event.x;
    lastMouseY = event.y;
    const MouseState state = mouseStateFromX11(event.state);
    if (isWheelButton(event.button)) {
        listener.onMouseWheel(event.x, event.y, 0, event.button == wheelUpButton ? 1 : -1, state);
        return;
    }
    const std::int64_t now = monotonicMicroseconds();
    const bool isDoubleClick = lastClickTime && now - *lastClickTime <= doubleClickMicroseconds;
    lastClickTime = now;
    listener.onMouseClick(event.x, event.y, convertButtonFromX11(event.button), isDoubleClick,
                          state);
}

void X11Window::handleButtonRelease(const XButtonEvent& event) {
    if (isSidewaysScroll(event.button))
        return;
    lastMouseX = event.x;
    lastMouseY = event.y;
    if (isWheelButton(event.button))
        return;
    listener.onMouseRelease(event.x, event.y, convertButtonFromX11(event.button),
                            mouseStateFromX11(event.state));
}

void X11Window::handleMotion(const XMotionEvent& event) {
    if (firstMoveAfterEnter) {
        lastMouseX = event.x;
        lastMouseY = event.y;
        firstMoveAfterEnter = false;
    }
    listener.onMouseMove(event.x, event.y, event.x - lastMouseX, event.y - lastMouseY,
                         mouseStateFromX11(event.state));
    lastMouseX = event.x;
    lastMouseY = event.y;
}

void X11Window::paint(const XExposeEvent& event) {
    {
        const ScopedLock dirtyAreas(dirtyLock);
        if (!dirtyAreasComputed) {
            listener.recomputeDirtyAreas();
            dirtyAreasComputed = true;
        }
    }
    {
        const ScopedLock dirtyAreas(dirtyLock);
        listener.onDraw(WindowPixelFormat::BGRA8);
    }
    // Anyone may send an Expose event, so its rectangle is kept inside the buffer.
    const box2i area = box2i::rectangle(event.x, event.y, event.width, event.height)
                           .intersection(presentedImage.bounds());
    if (!image || area.empty() || !usable())
        return;
    const ScopedXlibLock xlib;
    XPutImage(display, windowId, gc, image, area.x1, area.y1, area.x1, area.y1,
              static_cast<unsigned int>(area.width()), static_cast<unsigned int>(area.height()));
    XFlush(display);
}

void X11Window::notifySize(int newWidth, int newHeight) {
    const ScopedLock events(eventLock);
    if (newWidth == width && newHeight == height)
        return;
    width = newWidth;
    height = newHeight;
    {
        const ScopedLock dirtyAreas(dirtyLock);
        presentedImage = listener.onResized(newWidth, newHeight);
    }
    const ScopedXlibLock xlib;
    if (image) {
        XFree(image);
        image = nullptr;
    }
    if (!isPresentable(presentedImage))
        return;
    image = XCreateImage(display, visual, windowDepth, ZPixmap, 0,
                         reinterpret_cast<char*>(presentedImage.pixels),
                         static_cast<unsigned int>(presentedImage.width),
                         static_cast<unsigned int>(presentedImage.height), 32,
                         static_cast<int>(presentedImage.pitch));
    // Our bytes are B, G, R, X whatever the server's order; Xlib swaps them for it if need be.
    if (image)
        image->byte_order = LSBFirst;
}

bool X11Window::usable() const noexcept {
    return !windowDestroyed && !displayLost();
}

} // namespace varno
