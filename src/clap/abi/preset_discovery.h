/*
 * Declares the records by which presets are listed without a plug-in instance. The factory
 * describes its providers by index and creates one by id, bound to the host's indexer. The
 * provider's init then declares locations to that indexer, and get_metadata later reports the
 * presets of one location to a receiver. Every function takes its own record first, so the data
 * pointers in the indexer, the receiver and the provider lead back to whoever implements them.
 */
#pragma once

#include "clap/abi/plugin.h"

#include <cstdint>

// How a CLAP host finds presets without creating the plug-in: a provider declares locations to the
// host's indexer, and later lists the presets of each location to a receiver.

inline constexpr char CLAP_PRESET_DISCOVERY_FACTORY_ID[] = "clap.preset-discovery-factory/2";
// The id by which hosts built against the draft ask for the factory; both spellings have to be
// recognised to serve old and new hosts.
inline constexpr char CLAP_PRESET_DISCOVERY_FACTORY_ID_COMPAT[] =
    "clap.preset-discovery-factory/draft-2";

/// The kind of location that is inside the plug-in, not in a file.
inline constexpr std::uint32_t CLAP_PRESET_DISCOVERY_LOCATION_PLUGIN = 1;
// A bit to be combined with others, unlike the location kind above, which is a plain number.
inline constexpr std::uint32_t CLAP_PRESET_DISCOVERY_IS_FACTORY_CONTENT = 1 << 0;

// Pairs an id with the plug-in standard it belongs to, since the same id text could occur under
// two standards.
struct clap_universal_plugin_id_t {
    const char* abi;
    const char* id;
};

struct clap_preset_discovery_filetype_t {
    const char* name;
    const char* description;
    const char* file_extension;
};

struct clap_preset_discovery_location_t {
    std::uint32_t flags;
    const char* name;
    // Decides how `location` is read. For CLAP_PRESET_DISCOVERY_LOCATION_PLUGIN there is no path
    // to follow, and a preset is told apart by its load key alone.
    std::uint32_t kind;
    const char* location;
};

struct clap_preset_discovery_indexer_t {
    using Self = clap_preset_discovery_indexer_t;

    clap_version_t clap_version;
    const char* name;
    const char* vendor;
    const char* url;
    const char* version;
    void* indexer_data;
    bool (*declare_filetype)(const Self*, const clap_preset_discovery_filetype_t* filetype);
    bool (*declare_location)(const Self*, const clap_preset_discovery_location_t* location);
    // Untyped because no soundpack record is declared here; a caller would have to add that type
    // first.
    bool (*declare_soundpack)(const Self*, const void* soundpack);
    const void* (*get_extension)(const Self*, const char* id);
};

/// The calls after `begin_preset` describe that preset.
struct clap_preset_discovery_metadata_receiver_t {
    using Self = clap_preset_discovery_metadata_receiver_t;

    void* receiver_data;
    void (*on_error)(const Self*, std::int32_t os_error, const char* message);
    // The load key given here is what the host later passes to the preset-load extension, so it
    // must be text that presetIndexOf can turn back into an index.
    bool (*begin_preset)(const Self*, const char* name, const char* load_key);
    void (*add_plugin_id)(const Self*, const clap_universal_plugin_id_t* id);
    void (*set_soundpack_id)(const Self*, const char* id);
    void (*set_flags)(const Self*, std::uint32_t flags);
    void (*add_creator)(const Self*, const char* creator);
    void (*set_description)(const Self*, const char* description);
    void (*set_timestamps)(const Self*, std::uint64_t created, std::uint64_t modified);
    void (*add_feature)(const Self*, const char* feature);
    void (*add_extra_info)(const Self*, const char* key, const char* value);
};

struct clap_preset_discovery_provider_descriptor_t {
    clap_version_t clap_version;
    const char* id;
    const char* name;
    const char* vendor;
};

struct clap_preset_discovery_provider_t {
    using Self = clap_preset_discovery_provider_t;

    const clap_preset_discovery_provider_descriptor_t* desc;
    void* provider_data;
    bool (*init)(const Self*);
    void (*destroy)(const Self*);
    // The kind and location repeat a pair that was declared to the indexer earlier; the results go
    // to the receiver, and the return value only tells success or failure.
    bool (*get_metadata)(const Self*, std::uint32_t location_kind, const char* location,
                         const clap_preset_discovery_metadata_receiver_t* receiver);
    const void* (*get_extension)(const Self*, const char* id);
};

struct clap_preset_discovery_factory_t {
    using Self = clap_preset_discovery_factory_t;

    std::uint32_t (*count)(const Self*);
    const clap_preset_discovery_provider_descriptor_t* (*get_descriptor)(const Self*,
                                                                         std::uint32_t index);
    const clap_preset_discovery_provider_t* (*create)(
        const Self*, const clap_preset_discovery_indexer_t* indexer, const char* id);
};
