#pragma once

#include "clap/abi/extensions.h"
#include "host/audio.h"
#include "host/event_list.h"

#include <string>
#include <type_traits>

namespace devhost {

/// The identifier under which a plug-in offers a table.
template <class Table>
inline constexpr const char* extensionId = nullptr;

// clang-format off
template <> inline constexpr auto extensionId<clap_plugin_audio_ports_t> = CLAP_EXT_AUDIO_PORTS;
template <> inline constexpr auto extensionId<clap_plugin_gui_t> = CLAP_EXT_GUI;
template <> inline constexpr auto extensionId<clap_plugin_latency_t> = CLAP_EXT_LATENCY;
template <> inline constexpr auto extensionId<clap_plugin_note_ports_t> = CLAP_EXT_NOTE_PORTS;
template <> inline constexpr auto extensionId<clap_plugin_params_t> = CLAP_EXT_PARAMS;
template <> inline constexpr auto extensionId<clap_plugin_preset_load_t> = CLAP_EXT_PRESET_LOAD;
template <> inline constexpr auto extensionId<clap_plugin_state_t> = CLAP_EXT_STATE;
template <> inline constexpr auto extensionId<clap_plugin_configurable_audio_ports_t> =
    CLAP_EXT_CONFIGURABLE_AUDIO_PORTS;
// clang-format on

/// Owns a plug-in instance, from its init to its destroy.
class Plugin {
public:
    /// Ends the program when `created` is null or does not start.
    explicit Plugin(const clap_plugin_t* created);
    Plugin(const Plugin&) = delete;
    Plugin& operator=(const Plugin&) = delete;
    ~Plugin();

    const clap_plugin_t& record() const { return *plugin; }

    /// Calls any function of the plug-in or of its extensions, as in
    /// `call(&clap_plugin_params_t::get_value, id, &value)`.
    template <class Table, class Result, class... Args>
    Result call(Result (*Table::*function)(const clap_plugin_t*, Args...),
                std::type_identity_t<Args>... args) const {
        if constexpr (std::is_same_v<Table, clap_plugin_t>)
            return (plugin->*function)(plugin, args...);
        else
            return (static_cast<const Table*>(table(extensionId<Table>))->*function)(plugin,
                                                                                     args...);
    }

    /// Asks for as many channels in as out. Only while inactive.
    bool selectChannels(std::size_t channels) const;

    /// Also starts processing.
    bool activate(double sampleRate, std::size_t maxFrames);
    void deactivate();

    bool loadPreset(const std::string& loadKey) const;
    void flush(EventList& in, EventList& out) const;
    /// Through a flush that takes no events back.
    void setValue(clap_id id, double value) const;

    /// Processes all of `audio`, so the result is late by the latency. Only while active.
    Audio process(Audio audio, std::size_t blockFrames) const;

    /// Activates the plug-in for `audio`, and gives a result that lines up with it frame for frame.
    Audio render(Audio audio);

private:
    const void* table(const char* id) const;

    const clap_plugin_t* plugin;
    bool isActive = false;
};

} // namespace devhost
