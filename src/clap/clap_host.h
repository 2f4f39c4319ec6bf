#pragma once

#include "clap/abi/extensions.h"
#include "clap/output_events.h"
#include "client/client.h"

namespace varno {

/// The CLAP host as one instance talks to it. A call that needs an extension which the host lacks
/// does nothing.
class CLAPHost final : public IHostCommand {
public:
    CLAPHost(const clap_host_t& record, const Client& effect, OutputEvents& queue) noexcept
        : host(record), client(effect), outputEvents(queue) {}

    /// Not before the plug-in's init: until then a host need not answer.
    void queryExtensions();

    void beginParamEdit(int index) override;
    void paramAutomate(int index, float normalized) override;
    void endParamEdit(int index) override;
    bool requestResize(int width, int height) override;
    bool notifyResized() override { return false; }
    DAW getDAW() override;
    PluginFormat getPluginFormat() override { return PluginFormat::clap; }

    // The host's main thread.

    void notifyRequestParamRescan(std::uint32_t flags) const;
    void notifyLatencyChanged() const;
    void notifyPresetLoaded(std::uint32_t locationKind, const char* location,
                            const char* loadKey) const;
    void notifyPresetError(std::uint32_t locationKind, const char* location, const char* loadKey,
                           int osError, const char* message) const;

private:
    template <class Extension>
    bool query(const char* id, const Extension*& table) const;

    void report(int index, void (OutputEvents::*enqueue)(Parameter&));
    void notifyRequestFlush() const;

    const clap_host_t& host;
    const Client& client;
    OutputEvents& outputEvents;

    const clap_host_gui_t* hostGui = nullptr;
    const clap_host_latency_t* hostLatency = nullptr;
    const clap_host_params_t* hostParams = nullptr;
    const clap_host_preset_load_t* hostPresetLoad = nullptr;
};

} // namespace varno
