#pragma once

#include "core/allocation.h"
#include "graphics/box.h"
#include "graphics/image_ref.h"
#include "window/input.h"

#include <cstdint>

// A native window as the GUI sees it, and the GUI as a native window sees it. Each platform has
// its own window behind `createWindow`; they all keep the same contract with the listener.

namespace varno {

/// The byte order of a window's pixels. Presented pixels always have alpha 255.
enum class WindowPixelFormat : std::int32_t {
    BGRA8, // the X11 and the Win32 windows
    ARGB8,
    RGBA8,
};

/// What the GUI does with a window's events.
///
/// A window never lets two calls overlap, with one allowance: `recomputeDirtyAreas` and
/// `getDirtyRectangle` may run while an input or an animation call runs, but never while `onDraw`
/// or `onResized` does. Positions are in the window's pixels, origin at the top left.
class IWindowListener {
public:
    virtual bool onMouseClick(int x, int y, MouseButton button, bool isDoubleClick,
                              MouseState state) = 0;
    virtual bool onMouseRelease(int x, int y, MouseButton button, MouseState state) = 0;
    /// One step up is +1.
    virtual bool onMouseWheel(int x, int y, int wheelDeltaX, int wheelDeltaY, MouseState state) = 0;
    virtual void onMouseMove(int x, int y, int dx, int dy, MouseState state) = 0;
    virtual bool onKeyDown(Key key) = 0;
    virtual bool onKeyUp(Key key) = 0;
    /// Fills the buffer of the last `onResized` where it must change.
    virtual void onDraw(WindowPixelFormat format) = 0;
    /// The window presents the returned buffer from now on: rows top to bottom, 4 bytes a pixel.
    virtual ImageRef<RGBA> onResized(int width, int height) = 0;
    virtual void recomputeDirtyAreas() = 0;
    /// What the next paint must cover; empty for nothing.
    virtual box2i getDirtyRectangle() = 0;
    virtual void onMouseCaptureCancelled() = 0;
    virtual void onMouseExitedWindow() = 0;
    /// `dt` since the previous call and `time` since the window opened, in seconds.
    virtual void onAnimate(double dt, double time) = 0;
    virtual MouseCursor getMouseCursor() = 0;

protected:
    ~IWindowListener() = default;
};

/// A native window, made by `createWindow` and destroyed by its owner, which stops its threads.
class IWindow {
public:
    virtual ~IWindow() = default;

    /// Blocks until one event for this window arrives, then handles it.
    virtual void waitEventAndDispatch() = 0;
    /// True once the window system has destroyed the window.
    virtual bool terminated() = 0;
    /// Wall-clock time in milliseconds, cut to 32 bits.
    virtual std::uint32_t getTimeMs() = 0;
    /// The native handle: the X window id, or the HWND.
    virtual void* systemHandle() = 0;
    virtual bool requestResize(int width, int height, bool alsoResizeParentWindow) = 0;
};

enum class WindowUsage : std::int32_t {
    hostChildWindow, // a child of the host's window
};

/// A child window of `parent` at the given size, running at once. Null when the platform cannot
/// make one (no display, no usable visual): the host then simply has no editor.
Owned<IWindow> createWindow(WindowUsage usage, void* parent, IWindowListener& listener, int width,
                            int height);

} // namespace varno
