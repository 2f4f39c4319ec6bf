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

/// For programs that drive a client with no host behind it, such as benchmarks and tools: it
/// takes every edit, says nothing and grants no resize.
class QuietHostCommand final : public IHostCommand {
public:
    void beginParamEdit(int) override {}
    void paramAutomate(int, float) override {}
    void endParamEdit(int) override {}
    bool requestResize(int, int) override { return false; }
    bool notifyResized() override { return false; }
    DAW getDAW() override { return DAW::unknown; }
    PluginFormat getPluginFormat() override { return PluginFormat::clap; }
};

} // namespace varno
