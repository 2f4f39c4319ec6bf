/*
 * Puts a plug-in's editor into an X11 window of the host's and keeps the two the same size. The
 * window is made once, at construction, while the editor in it can be opened and closed repeatedly
 * through the plug-in's gui table. Resizes take two paths: the host's own goes straight through
 * `resize`, while the editor's wish is only noted by `grantResize` and carried out by
 * `handleEvents`, which the main loop has to call regularly.
 */
#include "host/editor_window.h"

#include "host/fail.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace devhost {

EditorWindow::EditorWindow(const Plugin& plugin_, const char* displayName)
    : plugin(plugin_), display(XOpenDisplay(displayName)) {
    if (!display)
        fail("there is no X server to show the editor on");
    // The 100 by 100 pixels are a placeholder: `open` resizes the window to the editor before
    // mapping it.
    window = XCreateSimpleWindow(display, DefaultRootWindow(display), left, top, 100, 100, 0, 0,
                                 0x202020);
    XStoreName(display, window, "Velmora");
    deleteAtom = XInternAtom(display, "WM_DELETE_WINDOW", False);
    // With this protocol set, the window manager sends a message when the user closes the window,
    // instead of cutting the X connection.
    Atom protocols[] = {deleteAtom};
    XSetWMProtocols(display, window, protocols, 1);
    XSelectInput(display, window, StructureNotifyMask);
}

EditorWindow::~EditorWindow() {
    // The editor is a child of this window, so it goes before its parent does.
    close();
    XDestroyWindow(display, window);
    XCloseDisplay(display);
}

bool EditorWindow::open() {
    if (editorOpen)
        return true;
    if (!plugin.call(&clap_plugin_gui_t::create, CLAP_WINDOW_API_X11, false))
        return false;
    // Set as soon as the editor exists, so that `close` in the failure path below really destroys
    // it.
    editorOpen = true;
    std::uint32_t w = 0;
    std::uint32_t h = 0;
    plugin.call(&clap_plugin_gui_t::get_size, &w, &h);
    XResizeWindow(display, window, w, h);
    XMapWindow(display, window);
    // Xlib buffers its requests; the sync makes sure the server knows the window before its id
    // goes to the plug-in.
    XSync(display, False);

    clap_window_t parent{.api = CLAP_WINDOW_API_X11, .x11 = window};
    if (!plugin.call(&clap_plugin_gui_t::set_parent, &parent) ||
        !plugin.call(&clap_plugin_gui_t::show)) {
        close();
        return false;
    }
    return true;
}

void EditorWindow::close() {
    if (!editorOpen)
        return;
    plugin.call(&clap_plugin_gui_t::hide);
    plugin.call(&clap_plugin_gui_t::destroy);
    editorOpen = false;
}

bool EditorWindow::resize(std::uint32_t w, std::uint32_t h) {
    // `adjust_size` changes `w` and `h` in place, so the window and `set_size` below both get the
    // size the editor chose.
    if (!editorOpen || !plugin.call(&clap_plugin_gui_t::adjust_size, &w, &h))
        return false;
    XResizeWindow(display, window, w, h);
    XSync(display, False);
    return plugin.call(&clap_plugin_gui_t::set_size, w, h);
}

bool EditorWindow::grantResize(std::uint32_t w, std::uint32_t h) {
    // Both halves travel in one atomic value, so a width never pairs with another wish's height:
    // 800 x 600 is stored as 800 << 32 | 600. The cast comes first because a 32-bit value cannot
    // be shifted by 32. A later wish replaces one not yet followed.
    grantedSize = std::uint64_t(w) << 32 | h;
    return true;
}

std::uint32_t EditorWindow::width() const {
    std::uint32_t w = 0;
    std::uint32_t h = 0;
    plugin.call(&clap_plugin_gui_t::get_size, &w, &h);
    return w;
}

std::uint32_t EditorWindow::height() const {
    std::uint32_t w = 0;
    std::uint32_t h = 0;
    plugin.call(&clap_plugin_gui_t::get_size, &w, &h);
    return h;
}

bool EditorWindow::handleEvents() {
    // Reading and clearing in one step keeps a wish that arrives meanwhile for the next round.
    if (const std::uint64_t size = grantedSize.exchange(0)) {
        XResizeWindow(display, window, static_cast<unsigned>(size >> 32),
                      static_cast<unsigned>(size & 0xFFFFFFFF));
        XSync(display, False);
    }
    bool keepOpen = true;
    // `XNextEvent` blocks on an empty queue, hence the check before each one.
    while (XPending(display) > 0) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == ClientMessage &&
            static_cast<unsigned long>(event.xclient.data.l[0]) == deleteAtom)
            keepOpen = false;
        if (event.type == ConfigureNotify) {
            left = event.xconfigure.x;
            top = event.xconfigure.y;
        }
    }
    return keepOpen;
}

} // namespace devhost
