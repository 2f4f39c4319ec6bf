#pragma once

#include "core/vec.h"
#include "window/window.h"

#include <windows.h>

#include <cstdint>
#include <string_view>

namespace varno {

/// The editor's window on Windows: a child of the host's window, made by `createWindow` and
/// destroyed by its owner. It lives on the thread that made it, the host's user-interface thread,
/// and is driven by that thread's message loop: a 15 ms timer animates and asks for repaints, and
/// the window procedure hands input, paints and size changes to the listener. No thread of its
/// own, no lock.
///
/// Calls into the listener never nest. A listener call that runs a message loop of its own (a
/// system dialog, the shell opening a link) or resizes the window meets this window's messages
/// inside it: a new size is told once the outer call returns, a paint copies the buffer as it
/// stands, and other input and timer ticks are dropped.
class Win32Window final : public IWindow {
public:
    explicit Win32Window(IWindowListener& listener);
    ~Win32Window() override;

    Win32Window(const Win32Window&) = delete;
    Win32Window& operator=(const Win32Window&) = delete;

    /// Registers a window class of its own and shows the window in `parent` (the desktop when
    /// null) with the focus and the timer running. False when Windows refuses either.
    bool create(HWND parent, int width, int height);

    /// Handles one message of this window, waiting for it. Returns at once when the window is gone.
    void waitEventAndDispatch() override;
    /// True once the window is gone: closed, or destroyed with its parent.
    bool terminated() override;
    /// Milliseconds of the performance counter, rounded; wraps after about 49.7 days.
    std::uint32_t getTimeMs() override;
    void* systemHandle() override;
    /// Sets the size of the window, and with `alsoResizeParentWindow` grows or shrinks its parent
    /// and grandparent by as much. True when the window's own size was set.
    bool requestResize(int width, int height, bool alsoResizeParentWindow) override;

private:
    class ListenerCall;

    static LRESULT CALLBACK windowProcedure(HWND window, UINT message, WPARAM wParam,
                                            LPARAM lParam);
    LRESULT handleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    LRESULT handleKey(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    bool handlePress(UINT message, WPARAM wParam, LPARAM lParam, MouseButton button);
    bool handleRelease(HWND window, WPARAM wParam, LPARAM lParam, MouseButton button);
    void handleMove(WPARAM wParam, LPARAM lParam);
    bool handleWheel(WPARAM wParam, LPARAM lParam);
    void animate();
    void paint();
    void copyToScreen(HDC context);
    void updateSize();
    static MouseState currentMouseState(WPARAM wParam) noexcept;

    /// Destroys the native window and what belongs to it; the object stays, without a window.
    void tearDown();

    IWindowListener& listener;

    HWND handle = nullptr;
    wchar_t className[43] = {}; // "varno_", a random UUID and the NUL
    bool classRegistered = false;
    HRGN updateRegion = nullptr;
    HRGN clipRegion = nullptr;
    bool inPluginBridge = false; // the host's bridge process sets clip regions of its own

    // Kept between paints, so that painting allocates only when a region has more rectangles.
    Vec<std::uint8_t> regionData;
    Vec<box2i> rectanglesToPaint;

    std::int64_t counterFrequency = 1; // performance-counter ticks per second
    std::uint32_t creationTime = 0;    // milliseconds of `getTimeMs`
    std::uint32_t lastTickTime = 0;

    ImageRef<RGBA> presentedImage; // the listener's, from its last `onResized`
    int width = 0;                 // the client size last told to the listener
    int height = 0;
    int lastMouseX = 0;
    int lastMouseY = 0;
    bool trackingLeave = false;    // a WM_MOUSELEAVE is asked for
    bool releasingCapture = false; // after a release
    bool recomputeBeforePaint = true;

    ListenerCall* innermostCall = nullptr; // while the listener runs
    bool sizePending = false;              // the size changed while the listener ran
};

/// Whether the executable at `path` is the host's plug-in bridge: its name ends in "ilbridge.exe",
/// in that case.
bool isPluginBridgePath(std::wstring_view path) noexcept;

} // namespace varno
