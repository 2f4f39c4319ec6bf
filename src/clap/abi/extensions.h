/*
 * Declares the tables of function pointers through which a host and a plug-in reach each other's
 * optional features, with the records they exchange. Each side looks a table up by its identifier
 * string and then calls through it, passing the `clap_plugin_t` or `clap_host_t` it belongs to.
 * Plug-in tables answer queries by filling memory that the caller provides; host tables carry
 * notices and requests the other way. Field order and types are part of the binary interface, so
 * they cannot be rearranged freely.
 */
#pragma once

#include "clap/abi/plugin.h"

#include <cstdint>

// The extensions of the CLAP ABI. Each is an identifier, the plug-in's table and, for some, the
// host's. A "COMPAT" identifier is the draft name under which older hosts know the same tables.

inline constexpr int CLAP_NAME_SIZE = 256;
// Both sizes count the terminating zero and fix the layout of the records that embed such arrays:
// changing one moves every field behind the array.
inline constexpr int CLAP_PATH_SIZE = 1024;

inline constexpr char CLAP_EXT_PARAMS[] = "clap.params";

// Parameter flags are single bits joined with |: a stepped, automatable parameter has 1 + 32 = 33.
inline constexpr std::uint32_t CLAP_PARAM_IS_STEPPED = 1 << 0;
inline constexpr std::uint32_t CLAP_PARAM_IS_AUTOMATABLE = 1 << 5;
inline constexpr std::uint32_t CLAP_PARAM_REQUIRES_PROCESS = 1 << 15;
inline constexpr std::uint32_t CLAP_PARAM_IS_ENUM = 1 << 16;

inline constexpr std::uint32_t CLAP_PARAM_RESCAN_VALUES = 1 << 0;

// The index given to `get_info` is only a position in the list, while `id` is what values and
// events refer to. The host may hand `cookie` back in parameter events, but it can be null there,
// so `param_id` must be enough to find the parameter.
struct clap_param_info_t {
    clap_id id;
    std::uint32_t flags;
    void* cookie;
    char name[CLAP_NAME_SIZE];
    char module[CLAP_PATH_SIZE];
    double min_value;
    double max_value;
    double default_value;
};

struct clap_plugin_params_t {
    std::uint32_t (*count)(const clap_plugin_t*);
    bool (*get_info)(const clap_plugin_t*, std::uint32_t index, clap_param_info_t* info);
    bool (*get_value)(const clap_plugin_t*, clap_id id, double* value);
    // `size` is the capacity of `display` in bytes, terminator included.
    bool (*value_to_text)(const clap_plugin_t*, clap_id id, double value, char* display,
                          std::uint32_t size);
    bool (*text_to_value)(const clap_plugin_t*, clap_id id, const char* display, double* value);
    // Carries parameter events both ways when no `process` call is there to do it.
    void (*flush)(const clap_plugin_t*, const clap_input_events_t* in,
                  const clap_output_events_t* out);
};

struct clap_host_params_t {
    void (*rescan)(const clap_host_t*, std::uint32_t flags);
    void (*clear)(const clap_host_t*, clap_id id, std::uint32_t flags);
    void (*request_flush)(const clap_host_t*);
};

inline constexpr char CLAP_EXT_AUDIO_PORTS[] = "clap.audio-ports";

inline constexpr std::uint32_t CLAP_AUDIO_PORT_IS_MAIN = 1 << 0;

struct clap_audio_port_info_t {
    clap_id id;
    char name[CLAP_NAME_SIZE];
    std::uint32_t flags;
    std::uint32_t channel_count;
    const char* port_type;
    // The id of the port on the opposite side that may share its buffer, or `CLAP_INVALID_ID` for
    // none.
    clap_id in_place_pair;
};

struct clap_plugin_audio_ports_t {
    std::uint32_t (*count)(const clap_plugin_t*, bool is_input);
    bool (*get)(const clap_plugin_t*, std::uint32_t index, bool is_input,
                clap_audio_port_info_t* info);
};

inline constexpr char CLAP_EXT_CONFIGURABLE_AUDIO_PORTS[] = "clap.configurable-audio-ports/1";
inline constexpr char CLAP_EXT_CONFIGURABLE_AUDIO_PORTS_COMPAT[] =
    "clap.configurable-audio-ports.draft1";

struct clap_audio_port_configuration_request_t {
    bool is_input;
    std::uint32_t port_index;
    std::uint32_t channel_count;
    const char* port_type;
    // What this points to depends on `port_type`, so that has to be examined first.
    const void* port_details;
};

struct clap_plugin_configurable_audio_ports_t {
    using Request = clap_audio_port_configuration_request_t;

    // Only asks; the configuration stays as it is. The requests are judged together, so one that
    // cannot be met refuses them all.
    bool (*can_apply_configuration)(const clap_plugin_t*, const Request* requests,
                                    std::uint32_t count);
    bool (*apply_configuration)(const clap_plugin_t*, const Request* requests, std::uint32_t count);
};

inline constexpr char CLAP_EXT_NOTE_PORTS[] = "clap.note-ports";

inline constexpr std::uint32_t CLAP_NOTE_DIALECT_MIDI = 1 << 1;

struct clap_note_port_info_t {
    clap_id id;
    // A mask of dialect bits, whereas `preferred_dialect` names just one of them.
    std::uint32_t supported_dialects;
    std::uint32_t preferred_dialect;
    char name[CLAP_NAME_SIZE];
};

struct clap_plugin_note_ports_t {
    std::uint32_t (*count)(const clap_plugin_t*, bool is_input);
    bool (*get)(const clap_plugin_t*, std::uint32_t index, bool is_input,
                clap_note_port_info_t* info);
};

inline constexpr char CLAP_EXT_LATENCY[] = "clap.latency";

// The latency is in frames. The plug-in reports a new value through the host's `changed`, and the
// host then calls `get` again.
struct clap_plugin_latency_t {
    std::uint32_t (*get)(const clap_plugin_t*);
};

struct clap_host_latency_t {
    void (*changed)(const clap_host_t*);
};

inline constexpr char CLAP_EXT_STATE[] = "clap.state";

// A stream may move fewer bytes than asked. It returns their number, 0 at its end and -1 on error.

struct clap_istream_t {
    void* ctx;
    // Callers repeat the call until they have everything: if 400 of 1000 bytes arrive, the next
    // call asks for 600 at buffer + 400.
    std::int64_t (*read)(const clap_istream_t*, void* buffer, std::uint64_t size);
};

struct clap_ostream_t {
    void* ctx;
    std::int64_t (*write)(const clap_ostream_t*, const void* buffer, std::uint64_t size);
};

struct clap_plugin_state_t {
    bool (*save)(const clap_plugin_t*, const clap_ostream_t* stream);
    bool (*load)(const clap_plugin_t*, const clap_istream_t* stream);
};

inline constexpr char CLAP_EXT_PRESET_LOAD[] = "clap.preset-load/2";
inline constexpr char CLAP_EXT_PRESET_LOAD_COMPAT[] = "clap.preset-load.draft/2";

// `load_key` picks one preset where a location holds several. The outcome is also reported through
// the host's `loaded` or `on_error`, with the same location and key.
struct clap_plugin_preset_load_t {
    bool (*from_location)(const clap_plugin_t*, std::uint32_t location_kind, const char* location,
                          const char* load_key);
};

struct clap_host_preset_load_t {
    void (*on_error)(const clap_host_t*, std::uint32_t location_kind, const char* location,
                     const char* load_key, std::int32_t os_error, const char* message);
    void (*loaded)(const clap_host_t*, std::uint32_t location_kind, const char* location,
                   const char* load_key);
};

inline constexpr char CLAP_EXT_GUI[] = "clap.gui";

inline constexpr char CLAP_WINDOW_API_X11[] = "x11";

// `api` tells how to read the handle, so compare its text before using `x11`.
struct clap_window_t {
    const char* api;
    std::uintptr_t x11; ///< the other APIs put their own handle in the same place
};

struct clap_gui_resize_hints_t {
    bool can_resize_horizontally;
    // The two ratio numbers below count only when `preserve_aspect_ratio` is set.
    bool can_resize_vertically;
    bool preserve_aspect_ratio;
    std::uint32_t aspect_ratio_width;
    std::uint32_t aspect_ratio_height;
};

// `create` comes before the calls that size, attach or show the window, and `destroy` ends its
// life. While the user resizes, `adjust_size` changes the proposed width and height in place to a
// size that works, which then goes to `set_size`.
struct clap_plugin_gui_t {
    bool (*is_api_supported)(const clap_plugin_t*, const char* api, bool is_floating);
    bool (*get_preferred_api)(const clap_plugin_t*, const char** api, bool* is_floating);
    bool (*create)(const clap_plugin_t*, const char* api, bool is_floating);
    void (*destroy)(const clap_plugin_t*);
    bool (*set_scale)(const clap_plugin_t*, double scale);
    bool (*get_size)(const clap_plugin_t*, std::uint32_t* width, std::uint32_t* height);
    bool (*can_resize)(const clap_plugin_t*);
    bool (*get_resize_hints)(const clap_plugin_t*, clap_gui_resize_hints_t* hints);
    bool (*adjust_size)(const clap_plugin_t*, std::uint32_t* width, std::uint32_t* height);
    bool (*set_size)(const clap_plugin_t*, std::uint32_t width, std::uint32_t height);
    bool (*set_parent)(const clap_plugin_t*, const clap_window_t* window);
    bool (*set_transient)(const clap_plugin_t*, const clap_window_t* window);
    void (*suggest_title)(const clap_plugin_t*, const char* title);
    bool (*show)(const clap_plugin_t*);
    bool (*hide)(const clap_plugin_t*);
};

struct clap_host_gui_t {
    void (*resize_hints_changed)(const clap_host_t*);
    bool (*request_resize)(const clap_host_t*, std::uint32_t width, std::uint32_t height);
    bool (*request_show)(const clap_host_t*);
    bool (*request_hide)(const clap_host_t*);
    // With `was_destroyed` true, the host still has to call the plug-in's `destroy` to acknowledge
    // it.
    void (*closed)(const clap_host_t*, bool was_destroyed);
};
