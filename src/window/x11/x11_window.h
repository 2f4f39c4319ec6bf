#pragma once

#include "core/mutex.h"
#include "core/thread.h"
#include "window/window.h"

#include <X11/Xlib.h>

#include <atomic>
#include <cstdint>
#include <optional>

namespace varno {

/// The editor's window on Linux: a child of the host's window, made by `createWindow` on any
/// thread and destroyed by its owner. Two threads of its own drive it: a timer that animates and
/// asks for repaints about 60 times a second, and an event thread that polls the server and hands
/// input, paints and size changes to the listener.
///
/// Locks, outermost first: `eventLock` (input, animation, painting, resizing), `dirtyLock`
/// (dirty areas against painting and resizing), then the process-wide Xlib lock, which is never
/// held while the listener runs. So the timer's dirty-area computation may run beside input, but
/// never beside a paint or a resize, and no two other listener calls ever overlap.
class X11Window final : public IWindow {
public:
    /// What the server made for the window, all on `display`.
    struct Resources {
        Display* display = nullptr;
        Window window = 0;
        Visual* visual = nullptr;
        Colormap colormap = 0;
        GC gc = nullptr;
    };

    /// Takes over `resources` and one count of the shared connection; tells the listener the
    /// size, maps the window and starts the threads.
    X11Window(const Resources& resources, IWindowListener& listener, int initialWidth,
              int initialHeight);
    ~X11Window() override;

    X11Window(const X11Window&) = delete;
    X11Window& operator=(const X11Window&) = delete;

    /// Handles one event of this window, waiting for it without holding the Xlib lock. Returns at
    /// once when the window is gone, since no event will come then.
    void waitEventAndDispatch() override;
    /// Also true once the server is lost, which takes every window with it.
    bool terminated() override;
    std::uint32_t getTimeMs() override;
    void* systemHandle() override;
    /// False for a side outside 1 to 32767 pixels and for a window that is gone. The listener
    /// hears of the new size when the server confirms it.
    bool requestResize(int width, int height, bool alsoResizeParentWindow) override;

private:
    void runTimer();
    void runEvents();
    void animate();
    void requestRepaint();

    bool nextEvent(XEvent& event);
    void processEvent(XEvent& event);
    void handleKey(XKeyEvent& event);
    void handleButtonPress(const XButtonEvent& event);
    void handleButtonRelease(const XButtonEvent& event);
    void handleMotion(const XMotionEvent& event);
    void paint(const XExposeEvent& event);
    void notifySize(int newWidth, int newHeight);

    /// Whether requests on the window can still reach it.
    bool usable() const noexcept;

    IWindowListener& listener;

    // Guarded by `eventLock`.
    int width = 0;
    int height = 0;
    ImageRef<RGBA> presentedImage;
    XImage* image = nullptr; // describes `presentedImage`, whose pixels stay the listener's
    std::optional<std::int64_t> lastClickTime; // microseconds; only presses of real buttons count
    bool firstMoveAfterEnter = false;          // the next move reports no movement
    int lastMouseX = 0;
    int lastMouseY = 0;

    std::atomic<bool> dirtyAreasComputed = false; // by the timer or by a paint, at least once
    std::atomic<bool> stopThreads = false;
    std::atomic<bool> windowDestroyed = false; // the server destroyed it, with its parent

    // Microseconds of the monotonic clock.
    std::int64_t creationTime = 0;
    std::int64_t lastAnimationTime = 0; // the timer thread's

    UncheckedMutex eventLock;
    UncheckedMutex dirtyLock;

    // Set before the threads start, then only read.
    Display* display;
    Window windowId;
    Visual* visual;
    Colormap colormap;
    GC gc;
    int connectionFd;

    std::optional<NativeThread> timerThread;
    std::optional<NativeThread> eventThread;
};

} // namespace varno
