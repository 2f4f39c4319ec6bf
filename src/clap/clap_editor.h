#pragma once

#include "client/client.h"
#include "core/mutex.h"

#include <concepts>
#include <cstdint>

namespace varno {

/// Decides when a client's editor is built and where its one window is open.
///
/// The host's main thread calls it. But when one of the window's threads asks the host for a new
/// size, many hosts answer by calling in here from that very thread, so everything is locked.
class CLAPEditor {
public:
    explicit CLAPEditor(Client& effect) noexcept : client(effect) {}

    /// Some hosts expect the window as soon as they have named its parent.
    void adaptTo(DAW daw) noexcept { openOnSetParent = daw == DAW::bitwig; }

    /// Puts a question to the editor, which is built if need be. False when there is none.
    template <std::predicate<IGraphics&> Question>
    bool ask(Question question) {
        const ScopedLock lock(graphicsMutex);
        IGraphics* graphics = client.obtainGraphics();
        return graphics && question(*graphics);
    }

    void setBackend(GraphicsBackend backend);
    void setParent(std::uintptr_t parent);
    bool setSize(GUISize size);

    /// True when the window is now open in the parent, whether or not it was before.
    bool show();
    void hide();
    /// Closes the window and forgets the parent. The editor itself lives on.
    void destroy();

private:
    enum class Window { closed, open, closing };

    bool isOpenElsewhere();

    Client& client;
    bool openOnSetParent = false;

    UncheckedMutex graphicsMutex; // guards what follows, and every call of the editor but `closeUI`
    GraphicsBackend graphicsBackend = GraphicsBackend::autodetect;
    std::uintptr_t parentWindow = 0;
    std::uintptr_t parentAtOpening = 0;
    Window window = Window::closed;
};

} // namespace varno
