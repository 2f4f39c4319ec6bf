/*
 * Checks at compile time that the ABI structs have the sizes and field offsets listed here, and
 * produces no code that runs. Each `LAYOUT` line names a struct, its size and an `AT` condition
 * per field, all of which must hold or the build stops. The numbers are the contract with
 * separately built hosts, so a failing line means that the declaration has to change, not the
 * number.
 */
#include "clap/abi/extensions.h"
#include "clap/abi/preset_discovery.h"

#include <cstddef>

// Hosts are compiled against declarations of their own. These are the sizes and offsets, in bytes,
// that they expect on x86-64.

namespace {

// Joins the conditions with &&, so one wrong offset is enough to make the assertion fail.
constexpr bool all(auto... conditions) {
    return (conditions && ...);
}

} // namespace

// Works only inside `LAYOUT`, whose lambda defines `Record` as the struct under test.
#define AT(field, offset) (offsetof(Record, field) == (offset))
// The lambda gives every check a `Record` of its own, so the lines do not clash. Offsets catch
// fields that were swapped, which can leave the size unchanged; the size catches a field added at
// the end.
#define LAYOUT(type, size, ...)                                                                    \
    static_assert([] {                                                                             \
        using Record = type;                                                                       \
        return sizeof(Record) == (size) && all(__VA_ARGS__);                                       \
    }())

LAYOUT(clap_version_t, 12, AT(major, 0), AT(minor, 4), AT(revision, 8));
// The version takes 12 bytes, but pointers are aligned to 8, so `init` starts at 16; three
// pointers then end at 40. The other structs that begin with a version have the same gap of four
// bytes.
LAYOUT(clap_plugin_entry_t, 40, AT(clap_version, 0), AT(init, 16), AT(deinit, 24),
       AT(get_factory, 32));
LAYOUT(clap_plugin_factory_t, 24, AT(get_plugin_count, 0), AT(get_plugin_descriptor, 8),
       AT(create_plugin, 16));
LAYOUT(clap_plugin_descriptor_t, 88, AT(clap_version, 0), AT(id, 16), AT(name, 24), AT(vendor, 32),
       AT(url, 40), AT(manual_url, 48), AT(support_url, 56), AT(version, 64), AT(description, 72),
       AT(features, 80));
// Twelve pointers of 8 bytes make 96.
LAYOUT(clap_plugin_t, 96, AT(desc, 0), AT(plugin_data, 8), AT(init, 16), AT(destroy, 24),
       AT(activate, 32), AT(deactivate, 40), AT(start_processing, 48), AT(stop_processing, 56),
       AT(reset, 64), AT(process, 72), AT(get_extension, 80), AT(on_main_thread, 88));
LAYOUT(clap_host_t, 88, AT(clap_version, 0), AT(host_data, 16), AT(name, 24), AT(vendor, 32),
       AT(url, 40), AT(version, 48), AT(get_extension, 56), AT(request_restart, 64),
       AT(request_process, 72), AT(request_callback, 80));
// `frames_count` ends at 12 and the pointer after it moves up to 16.
LAYOUT(clap_process_t, 64, AT(steady_time, 0), AT(frames_count, 8), AT(transport, 16),
       AT(audio_inputs, 24), AT(audio_outputs, 32), AT(audio_inputs_count, 40),
       AT(audio_outputs_count, 44), AT(in_events, 48), AT(out_events, 56));
LAYOUT(clap_audio_buffer_t, 32, AT(data32, 0), AT(data64, 8), AT(channel_count, 16),
       AT(latency, 20), AT(constant_mask, 24));
LAYOUT(clap_input_events_t, 24, AT(ctx, 0), AT(size, 8), AT(get, 16));
LAYOUT(clap_output_events_t, 16, AT(ctx, 0), AT(try_push, 8));
// The fields fill 16 bytes without a gap, so what follows the header in an event starts at 16 or
// later.
LAYOUT(clap_event_header_t, 16, AT(size, 0), AT(time, 4), AT(space_id, 8), AT(type, 10),
       AT(flags, 12));
// `key` ends at 26, and the double after it is aligned up to 32.
LAYOUT(clap_event_note_t, 40, AT(header, 0), AT(note_id, 16), AT(port_index, 20), AT(channel, 22),
       AT(key, 24), AT(velocity, 32));
// Two gaps: `param_id` ends at 20 with `cookie` at 24, and `key` ends at 42 with `value` at 48.
LAYOUT(clap_event_param_value_t, 56, AT(header, 0), AT(param_id, 16), AT(cookie, 24),
       AT(note_id, 32), AT(port_index, 36), AT(channel, 38), AT(key, 40), AT(value, 48));
// No member needs more than 4-byte alignment, so the size stays at 20 instead of growing to 24.
LAYOUT(clap_event_param_gesture_t, 20, AT(header, 0), AT(param_id, 16));
// After the gap behind `flags`, nine 8-byte fields run from 24 to 96, and the last three fill the
// rest up to 104.
LAYOUT(clap_event_transport_t, 104, AT(header, 0), AT(flags, 16), AT(song_pos_beats, 24),
       AT(song_pos_seconds, 32), AT(tempo, 40), AT(tempo_inc, 48), AT(loop_start_beats, 56),
       AT(loop_end_beats, 64), AT(loop_start_seconds, 72), AT(loop_end_seconds, 80),
       AT(bar_start, 88), AT(bar_number, 96), AT(tsig_num, 100), AT(tsig_denom, 102));
// The three data bytes end at 21, and the struct's 4-byte alignment rounds that up to 24.
LAYOUT(clap_event_midi_t, 24, AT(header, 0), AT(port_index, 16), AT(data, 18));
LAYOUT(clap_plugin_params_t, 48, AT(count, 0), AT(get_info, 8), AT(get_value, 16),
       AT(value_to_text, 24), AT(text_to_value, 32), AT(flush, 40));
// The two text arrays set the offsets: 16 + 256 = 272, then 272 + 1024 = 1296, and three doubles
// end at 1320.
LAYOUT(clap_param_info_t, 1320, AT(id, 0), AT(flags, 4), AT(cookie, 8), AT(name, 16),
       AT(module, 272), AT(min_value, 1296), AT(max_value, 1304), AT(default_value, 1312));
LAYOUT(clap_host_params_t, 24, AT(rescan, 0), AT(clear, 8), AT(request_flush, 16));
LAYOUT(clap_plugin_audio_ports_t, 16, AT(count, 0), AT(get, 8));
// A char array needs no alignment, so `name` follows `id` directly and ends at 260. The last id
// ends at 284, which is padded to 288.
LAYOUT(clap_audio_port_info_t, 288, AT(id, 0), AT(name, 4), AT(flags, 260), AT(channel_count, 264),
       AT(port_type, 272), AT(in_place_pair, 280));
LAYOUT(clap_plugin_configurable_audio_ports_t, 16, AT(can_apply_configuration, 0),
       AT(apply_configuration, 8));
// The bool takes one byte, and three bytes of padding put `port_index` at 4.
LAYOUT(clap_audio_port_configuration_request_t, 32, AT(is_input, 0), AT(port_index, 4),
       AT(channel_count, 8), AT(port_type, 16), AT(port_details, 24));
LAYOUT(clap_plugin_note_ports_t, 16, AT(count, 0), AT(get, 8));
// 12 + 256 = 268 is already a multiple of 4, so nothing is added at the end.
LAYOUT(clap_note_port_info_t, 268, AT(id, 0), AT(supported_dialects, 4), AT(preferred_dialect, 8),
       AT(name, 12));
LAYOUT(clap_plugin_latency_t, 8, AT(get, 0));
LAYOUT(clap_host_latency_t, 8, AT(changed, 0));
LAYOUT(clap_plugin_state_t, 16, AT(save, 0), AT(load, 8));
LAYOUT(clap_istream_t, 16, AT(ctx, 0), AT(read, 8));
LAYOUT(clap_ostream_t, 16, AT(ctx, 0), AT(write, 8));
// Fifteen function pointers make 120 bytes; a call goes by position, so their order matters as
// much as their number.
LAYOUT(clap_plugin_gui_t, 120, AT(is_api_supported, 0), AT(get_preferred_api, 8), AT(create, 16),
       AT(destroy, 24), AT(set_scale, 32), AT(get_size, 40), AT(can_resize, 48),
       AT(get_resize_hints, 56), AT(adjust_size, 64), AT(set_size, 72), AT(set_parent, 80),
       AT(set_transient, 88), AT(suggest_title, 96), AT(show, 104), AT(hide, 112));
LAYOUT(clap_host_gui_t, 40, AT(resize_hints_changed, 0), AT(request_resize, 8),
       AT(request_show, 16), AT(request_hide, 24), AT(closed, 32));
LAYOUT(clap_window_t, 16, AT(api, 0), AT(x11, 8));
// Three bools and one byte of padding come before the first 32-bit number.
LAYOUT(clap_gui_resize_hints_t, 12, AT(can_resize_horizontally, 0), AT(can_resize_vertically, 1),
       AT(preserve_aspect_ratio, 2), AT(aspect_ratio_width, 4), AT(aspect_ratio_height, 8));
LAYOUT(clap_plugin_preset_load_t, 8, AT(from_location, 0));
LAYOUT(clap_host_preset_load_t, 16, AT(on_error, 0), AT(loaded, 8));
LAYOUT(clap_preset_discovery_factory_t, 24, AT(count, 0), AT(get_descriptor, 8), AT(create, 16));
LAYOUT(clap_preset_discovery_provider_descriptor_t, 40, AT(clap_version, 0), AT(id, 16),
       AT(name, 24), AT(vendor, 32));
LAYOUT(clap_preset_discovery_provider_t, 48, AT(desc, 0), AT(provider_data, 8), AT(init, 16),
       AT(destroy, 24), AT(get_metadata, 32), AT(get_extension, 40));
// The version is padded to 16, and nine pointers bring the total to 88.
LAYOUT(clap_preset_discovery_indexer_t, 88, AT(clap_version, 0), AT(name, 16), AT(vendor, 24),
       AT(url, 32), AT(version, 40), AT(indexer_data, 48), AT(declare_filetype, 56),
       AT(declare_location, 64), AT(declare_soundpack, 72), AT(get_extension, 80));
LAYOUT(clap_preset_discovery_filetype_t, 24, AT(name, 0), AT(description, 8),
       AT(file_extension, 16));
LAYOUT(clap_preset_discovery_location_t, 32, AT(flags, 0), AT(name, 8), AT(kind, 16),
       AT(location, 24));
// One data pointer and ten functions, 8 bytes each, make 88.
LAYOUT(clap_preset_discovery_metadata_receiver_t, 88, AT(receiver_data, 0), AT(on_error, 8),
       AT(begin_preset, 16), AT(add_plugin_id, 24), AT(set_soundpack_id, 32), AT(set_flags, 40),
       AT(add_creator, 48), AT(set_description, 56), AT(set_timestamps, 64), AT(add_feature, 72),
       AT(add_extra_info, 80));
LAYOUT(clap_universal_plugin_id_t, 16, AT(abi, 0), AT(id, 8));
