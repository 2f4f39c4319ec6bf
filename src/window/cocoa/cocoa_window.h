#pragma once

#include "window/cocoa/core_graphics.h"
#include "window/cocoa/objc_runtime.h"
#include "window/window.h"

#include <cstdint>
#include <optional>

namespace varno {

/// The editor's window on macOS, over AppKit objects that its creator made: usually a content
/// view embedded in the host's window, or a top-level window of its own. Everything runs on the
/// main thread, AppKit's own, so no two listener calls can overlap.
///
/// The content view should be of the class that `defineContentViewClass` makes: its methods hand
/// the view's input, paints and size changes to the window. The refresh timer fires
/// "timerFired:" at that view about 60 times a second; the window animates and asks for repaints
/// then. A tracking area on the view brings it the pointer's moves and its leaving.
///
/// Needs the pointers of `CocoaLoader` and `CoreGraphicsLoader`.
class CocoaWindow final : public IWindow {
public:
    /// What the creator made. An embedded window takes over one reference to its view, and
    /// invalidates the timer when it closes; a top-level window's owner keeps both.
    struct Handles {
        ObjcId window = nullptr; // NSWindow, only for a top-level window
        ObjcId application = nullptr;
        ObjcId contentView = nullptr;
        ObjcId refreshTimer = nullptr; // may be null
        bool isTopLevel = false;
    };

    /// Tells the listener the size and attaches the window to its content view.
    CocoaWindow(const Handles& handles, IWindowListener& listener, int initialWidth,
                int initialHeight);
    /// An embedded window stops its timer, takes its view out of the host's window and releases
    /// it. Either kind detaches itself from the view, which may outlive it.
    ~CocoaWindow() override;

    CocoaWindow(const CocoaWindow&) = delete;
    CocoaWindow& operator=(const CocoaWindow&) = delete;

    /// For a top-level window only: an embedded one has the host's event loop.
    void waitEventAndDispatch() override;
    bool terminated() override;
    std::uint32_t getTimeMs() override;
    /// The NSView that holds the editor.
    void* systemHandle() override;
    /// False for a side below 1 pixel. The listener hears of the new size from the view.
    bool requestResize(int width, int height, bool alsoResizeParentWindow) override;

    // The content view's methods call these, with the view's own coordinates and events.
    void drawRect(CGRect dirty);
    void frameSizeChanged(CGSize size);
    void mouseDown(ObjcId event, MouseButton button);
    void mouseUp(ObjcId event, MouseButton button);
    void mouseMoved(ObjcId event);
    void scrollWheel(ObjcId event);
    void keyDown(ObjcId event);
    void keyUp(ObjcId event);
    void mouseEntered();
    void mouseExited();
    void timerFired();

private:
    vec2i positionOf(ObjcId event) const;
    /// A box of the buffer as a rectangle of the unflipped view.
    CGRect viewRectangle(box2i area) const noexcept;

    IWindowListener& listener;

    ObjcId window;
    ObjcId application;
    ObjcId contentView;
    ObjcId refreshTimer;
    bool isTerminated = false;
    bool isTopLevel;

    int width = 0; // last size given to the listener
    int height = 0;
    ImageRef<RGBA> presentedImage;
    bool dirtyAreasComputed = false;  // by the timer or by a paint, at least once
    bool firstMoveAfterEnter = false; // the next move reports no movement
    int lastMouseX = 0;
    int lastMouseY = 0;

    // Microseconds of the monotonic clock.
    std::int64_t creationTime = 0;
    std::int64_t lastAnimationTime = 0;
};

/// Registers a subclass of NSView named `className` whose methods drive the `CocoaWindow` attached
/// to each of its views. Null when the process already has a class of that name: every copy of
/// the code loaded into one process needs a name of its own.
ObjcClass defineContentViewClass(const char* className);

} // namespace varno
