#pragma once

#include "clap/abi/plugin.h"
#include "clap/audio_ports.h"
#include "clap/clap_editor.h"
#include "clap/clap_host.h"
#include "clap/output_events.h"
#include "clap/scratch_buffers.h"
#include "client/client.h"

#include <atomic>

namespace varno {

/// One plug-in instance as a CLAP host sees it. The host owns it through `get_clap_plugin`, whose
/// destroy frees it; the tables in callbacks/ lead the host's calls here.
class CLAPClient {
public:
    CLAPClient(Owned<Client> effect, const clap_plugin_descriptor_t& desc,
               const clap_host_t& hostRecord);
    ~CLAPClient();

    const clap_plugin_t* get_clap_plugin() const noexcept { return &clapPlugin; }

    Client& client() const noexcept { return *ownedClient; }
    CLAPHost& host() noexcept { return clapHost; }
    AudioPorts& ports() noexcept { return audioPorts; }
    CLAPEditor& editor() noexcept { return clapEditor; }

    // The host's main thread.

    void initFun();
    /// False, with nothing changed, for a rate or a block size that cannot be.
    bool activate(double rate, std::uint32_t maxFramesCount);
    void deactivate() noexcept { active = false; }
    bool isActive() const noexcept { return active; }
    /// As of the last activation.
    std::uint32_t latency() const noexcept { return latencyInSamples; }

    // The audio thread. None of these allocates or waits, unless the client does.

    void reset();
    /// A block that does not fit the activation is refused; its events are applied all the same.
    clap_process_status process(const clap_process_t& block);
    /// Exchanges events without audio. While inactive, the main thread calls it instead.
    void flush(const clap_input_events_t* in, const clap_output_events_t* out);

private:
    void clientReset();
    void processInputEvents(const clap_input_events_t* in);
    void processInputEvent(const clap_event_header_t* event);
    void applyParamValue(const clap_event_param_value_t& event) const;
    void applyTransport(const clap_event_transport_t& transport) noexcept;

    // The client comes after these two because its editor may use them to the last.
    OutputEvents outputEvents;
    CLAPHost clapHost;
    Owned<Client> ownedClient;

    AudioPorts audioPorts;
    CLAPEditor clapEditor;
    ScratchBuffers scratch;
    clap_plugin_t clapPlugin;

    std::atomic<bool> active = false;
    double sampleRate = 0;
    int maxFrames = 0;
    int latencyInSamples = 0;
    TimeInfo timeInfo; // runs on by itself through blocks that bring no transport
};

} // namespace varno
