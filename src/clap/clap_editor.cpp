#include "clap/clap_editor.h"

#include <bit>

namespace varno {

void CLAPEditor::setBackend(GraphicsBackend backend) {
    const ScopedLock lock(graphicsMutex);
    graphicsBackend = backend;
}

void CLAPEditor::setParent(std::uintptr_t parent) {
    {
        const ScopedLock lock(graphicsMutex);
        parentWindow = parent;
    }
    if (openOnSetParent)
        show();
}

bool CLAPEditor::setSize(GUISize size) {
    return ask([&](IGraphics& graphics) {
        // A closing window is being taken apart by another thread, outside the lock.
        return window == Window::closing ? size == graphics.getGUISize()
                                         : graphics.nativeWindowResize(size);
    });
}

bool CLAPEditor::show() {
    if (isOpenElsewhere())
        hide();

    return ask([&](IGraphics& graphics) {
        if (window == Window::closed && parentWindow != 0 &&
            graphics.openUI(std::bit_cast<void*>(parentWindow), nullptr, client, graphicsBackend)) {
            window = Window::open;
            parentAtOpening = parentWindow;
        }
        return window == Window::open;
    });
}

void CLAPEditor::hide() {
    {
        const ScopedLock lock(graphicsMutex);
        if (window != Window::open)
            return;
        window = Window::closing;
    }

    // This joins the window's threads, and one of them may be on its way to our lock.
    client.graphics()->closeUI();

    const ScopedLock lock(graphicsMutex);
    window = Window::closed;
}

void CLAPEditor::destroy() {
    hide();
    const ScopedLock lock(graphicsMutex);
    parentWindow = 0;
}

bool CLAPEditor::isOpenElsewhere() {
    const ScopedLock lock(graphicsMutex);
    return window == Window::open && parentAtOpening != parentWindow;
}

} // namespace varno
