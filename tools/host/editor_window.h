#pragma once

#include "host/plugin.h"

#include <atomic>
#include <cstdint>
#include <string>

// As Xlib declares it, without its macros.
using Display = struct _XDisplay; // NOLINT(bugprone-reserved-identifier): Xlib's name

namespace devhost {

/// A top-level window of the host's, on an X connection of its own, in which the plug-in's editor
/// opens as a child: what a DAW gives a plug-in. All calls from one thread, the host's main one.
class EditorWindow {
public:
    /// Ends the program when there is no X server. `displayName` null: the one of DISPLAY.
    EditorWindow(const Plugin& plugin, const char* displayName = nullptr);
    EditorWindow(const EditorWindow&) = delete;
    EditorWindow& operator=(const EditorWindow&) = delete;
    /// Closes the editor first.
    ~EditorWindow();

    /// Creates the editor, sizes the window for it and shows it. False when the plug-in refused.
    bool open();
    /// Hides and destroys the editor; the window stays.
    void close();
    bool isOpen() const { return editorOpen; }

    /// The host's own resize: the editor gets the nearest size it takes. True when it took one.
    bool resize(std::uint32_t width, std::uint32_t height);
    /// The editor's wish for a new size, from any thread: granted, and the window follows at the
    /// next `handleEvents`, since Xlib calls stay on the main thread.
    bool grantResize(std::uint32_t width, std::uint32_t height);

    /// The editor's size, as it tells it.
    std::uint32_t width() const;
    std::uint32_t height() const;
    /// The window's position on the screen.
    int screenX() const { return left; }
    int screenY() const { return top; }

    /// Handles what the server sent, and follows a granted resize. False once the user has closed
    /// the window.
    bool handleEvents();

private:
    const Plugin& plugin;
    Display* display;
    unsigned long window = 0;     // an Xlib Window
    unsigned long deleteAtom = 0; // WM_DELETE_WINDOW
    int left = 0;
    int top = 0;
    bool editorOpen = false;
    std::atomic<std::uint64_t> grantedSize = 0; // width << 32 | height; 0 once followed
};

} // namespace devhost
