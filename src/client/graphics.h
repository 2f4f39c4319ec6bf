#pragma once

#include "client/host_command.h"

namespace varno {

/// What the editor may ask of the client. Each call means the same as in `IHostCommand`.
class IClient {
public:
    virtual ~IClient() = default;

    virtual bool requestResize(int width, int height) = 0;
    virtual bool notifyResized() = 0;
    virtual DAW getDAW() = 0;
    virtual PluginFormat getPluginFormat() = 0;
};

enum class GraphicsBackend {
    autodetect = 0, ///< the platform's own kind of window
    win32 = 1,
    x11 = 3,
};

/// In pixels.
struct GUISize {
    int width = 0;
    int height = 0;

    bool operator==(const GUISize&) const = default;
};

/// The editor as a host binding sees it. The client owns it; the binding calls it on the host's
/// main thread. It outlives its window, which can be opened and closed any number of times.
class IGraphics {
public:
    virtual ~IGraphics() = default;

    /// Opens the window inside the host's `parentWindow`. Returns its native handle, or null.
    virtual void* openUI(void* parentWindow, void* controlInfo, IClient& client,
                         GraphicsBackend backend) = 0;
    virtual void closeUI() = 0;

    virtual GUISize getGUISize() = 0;
    virtual GUISize getDesiredGUISize() = 0;

    virtual bool isResizeable() = 0;
    virtual bool isResizeableHorizontally() = 0;
    virtual bool isResizeableVertically() = 0;
    virtual GUISize getMaxSmallerValidSize(GUISize available) = 0;
    virtual GUISize getNearestValidSize(GUISize wanted) = 0;
    virtual bool nativeWindowResize(GUISize size) = 0;

    virtual bool isAspectRatioPreserved() = 0;
    virtual GUISize getPreservedAspectRatio() = 0;

    /// A key that the host received for us. True when the editor used it.
    virtual bool hostKeyboardEvent(bool isDown, int key) = 0;
};

} // namespace varno
