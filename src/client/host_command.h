#pragma once

#include "client/daw.h"

namespace varno {

enum class PluginFormat {
    clap = 5,
    flp = 6,
};

/// The way back to the host. Each binding implements it, and the editor's threads call it.
class IHostCommand {
public:
    virtual ~IHostCommand() = default;

    /// The user grabs a control, moves it any number of times, and lets go.
    virtual void beginParamEdit(int index) = 0;
    virtual void paramAutomate(int index, float normalized) = 0;
    virtual void endParamEdit(int index) = 0;

    /// Asks for a new editor size in pixels. True when the host grants it.
    virtual bool requestResize(int width, int height) = 0;
    /// Tells the host that the editor has changed its size.
    virtual bool notifyResized() = 0;

    virtual DAW getDAW() = 0;
    virtual PluginFormat getPluginFormat() = 0;
};

} // namespace varno
