/*
 * Declares plain records of data fields and function pointers through which a host and a plug-in
 * library call each other. Control runs down a chain: the entry hands out a factory by id, the
 * factory describes its plug-ins and creates one for a given host, and the resulting record is
 * then initialised, activated and given blocks. Outside the entry, each function takes its own
 * record as first argument, which is how an implementation finds its way back to its object. Field
 * order and types are binary interface, so a change here breaks calls to and from separately built
 * code.
 */
#pragma once

#include "clap/abi/events.h"

#include <cstdint>

// The trunk of the CLAP ABI, from a library's entry to the processing of a block. This folder
// declares only what we use, under the standard's own names; layout.cpp pins every offset.

struct clap_version_t {
    std::uint32_t major;
    std::uint32_t minor;
    std::uint32_t revision;
};

inline constexpr clap_version_t CLAP_VERSION = {1, 2, 2};

struct clap_host_t {
    clap_version_t clap_version;
    void* host_data;
    const char* name;
    const char* vendor;
    const char* url;
    const char* version;
    const void* (*get_extension)(const clap_host_t*, const char* id);
    void (*request_restart)(const clap_host_t*);
    void (*request_process)(const clap_host_t*);
    void (*request_callback)(const clap_host_t*);
};

/// The channels of one port.
struct clap_audio_buffer_t {
    // Indexed by channel first and frame second, so data32[1][0] is the first sample of the second
    // channel.
    float** data32;
    double** data64;
    std::uint32_t channel_count;
    std::uint32_t latency;
    std::uint64_t constant_mask;
};

struct clap_process_t {
    std::int64_t steady_time;
    std::uint32_t frames_count;
    // May be null, so CLAPClient::process tests it before reading.
    const clap_event_transport_t* transport;
    // An array with one element per port, audio_inputs_count long; the channels are counted inside
    // each element.
    const clap_audio_buffer_t* audio_inputs;
    clap_audio_buffer_t* audio_outputs;
    std::uint32_t audio_inputs_count;
    std::uint32_t audio_outputs_count;
    const clap_input_events_t* in_events;
    const clap_output_events_t* out_events;
};

using clap_process_status = std::int32_t;
inline constexpr clap_process_status CLAP_PROCESS_ERROR = 0;
inline constexpr clap_process_status CLAP_PROCESS_CONTINUE = 1;

struct clap_plugin_descriptor_t {
    clap_version_t clap_version;
    const char* id;
    const char* name;
    const char* vendor;
    const char* url;
    const char* manual_url;
    const char* support_url;
    const char* version;
    const char* description;
    const char* const* features; ///< ends in a null pointer
};

struct clap_plugin_t {
    const clap_plugin_descriptor_t* desc;
    // makePluginRecord stores the address of the CLAPClient here, and callback() casts it back on
    // every call that needs the instance.
    void* plugin_data;
    bool (*init)(const clap_plugin_t*);
    void (*destroy)(const clap_plugin_t*);
    bool (*activate)(const clap_plugin_t*, double sample_rate, std::uint32_t min_frames_count,
                     std::uint32_t max_frames_count);
    void (*deactivate)(const clap_plugin_t*);
    bool (*start_processing)(const clap_plugin_t*);
    void (*stop_processing)(const clap_plugin_t*);
    void (*reset)(const clap_plugin_t*);
    clap_process_status (*process)(const clap_plugin_t*, const clap_process_t* process);
    const void* (*get_extension)(const clap_plugin_t*, const char* id);
    void (*on_main_thread)(const clap_plugin_t*);
};

inline constexpr char CLAP_PLUGIN_FACTORY_ID[] = "clap.plugin-factory";

struct clap_plugin_factory_t {
    std::uint32_t (*get_plugin_count)(const clap_plugin_factory_t*);
    // Indices run from 0 to one below get_plugin_count.
    const clap_plugin_descriptor_t* (*get_plugin_descriptor)(const clap_plugin_factory_t*,
                                                             std::uint32_t index);
    const clap_plugin_t* (*create_plugin)(const clap_plugin_factory_t*, const clap_host_t* host,
                                          const char* id);
};

struct clap_plugin_entry_t {
    clap_version_t clap_version;
    bool (*init)(const char* path);
    void (*deinit)();
    const void* (*get_factory)(const char* id);
};
