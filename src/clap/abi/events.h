#pragma once

#include <cstdint>

// The events of the CLAP ABI, and the lists that carry them in and out of a plug-in.

using clap_id = std::uint32_t;
inline constexpr clap_id CLAP_INVALID_ID = 0xFFFFFFFF;

inline constexpr std::uint16_t CLAP_CORE_EVENT_SPACE_ID = 0;

inline constexpr std::uint16_t CLAP_EVENT_NOTE_ON = 0;
inline constexpr std::uint16_t CLAP_EVENT_NOTE_OFF = 1;
inline constexpr std::uint16_t CLAP_EVENT_PARAM_VALUE = 5;
inline constexpr std::uint16_t CLAP_EVENT_PARAM_GESTURE_BEGIN = 7;
inline constexpr std::uint16_t CLAP_EVENT_PARAM_GESTURE_END = 8;
inline constexpr std::uint16_t CLAP_EVENT_TRANSPORT = 9;
inline constexpr std::uint16_t CLAP_EVENT_MIDI = 10;

/// The first member of every event.
struct clap_event_header_t {
    std::uint32_t size; ///< of the whole event
    std::uint32_t time; ///< frames from the start of the block
    std::uint16_t space_id;
    std::uint16_t type;
    std::uint32_t flags;
};

// In the next two, a note, port, channel or key of -1 stands for all of them.

struct clap_event_note_t {
    clap_event_header_t header;
    std::int32_t note_id;
    std::int16_t port_index;
    std::int16_t channel;
    std::int16_t key;
    double velocity; ///< 0..1
};

struct clap_event_param_value_t {
    clap_event_header_t header;
    clap_id param_id;
    void* cookie;
    std::int32_t note_id;
    std::int16_t port_index;
    std::int16_t channel;
    std::int16_t key;
    double value;
};

struct clap_event_param_gesture_t {
    clap_event_header_t header;
    clap_id param_id;
};

inline constexpr std::uint32_t CLAP_TRANSPORT_HAS_TEMPO = 1 << 0;
inline constexpr std::uint32_t CLAP_TRANSPORT_HAS_SECONDS_TIMELINE = 1 << 2;
inline constexpr std::uint32_t CLAP_TRANSPORT_IS_PLAYING = 1 << 4;

/// One second, in the fixed-point positions of the transport.
inline constexpr std::int64_t CLAP_SECTIME_FACTOR = std::int64_t{1} << 31;

struct clap_event_transport_t {
    clap_event_header_t header;
    std::uint32_t flags;
    std::int64_t song_pos_beats;
    std::int64_t song_pos_seconds;
    double tempo;
    double tempo_inc;
    std::int64_t loop_start_beats;
    std::int64_t loop_end_beats;
    std::int64_t loop_start_seconds;
    std::int64_t loop_end_seconds;
    std::int64_t bar_start;
    std::int32_t bar_number;
    std::uint16_t tsig_num;
    std::uint16_t tsig_denom;
};

struct clap_event_midi_t {
    clap_event_header_t header;
    std::uint16_t port_index;
    std::uint8_t data[3];
};

/// Room for any of the events above. The header tells which one it holds.
union clap_event_any_t {
    clap_event_header_t header;
    clap_event_note_t note;
    clap_event_param_value_t param_value;
    clap_event_param_gesture_t param_gesture;
    clap_event_transport_t transport;
    clap_event_midi_t midi;
};

template <class Event>
constexpr clap_event_header_t eventHeader(std::uint16_t type, std::uint32_t time = 0) noexcept {
    return {sizeof(Event), time, CLAP_CORE_EVENT_SPACE_ID, type, 0};
}

/// Sets a parameter for every note, port, channel and key.
constexpr clap_event_param_value_t paramValueEvent(clap_id id, double value) noexcept {
    constexpr int all = -1;
    const auto header = eventHeader<clap_event_param_value_t>(CLAP_EVENT_PARAM_VALUE);
    return {header, id, nullptr, all, all, all, all, value};
}

struct clap_input_events_t {
    void* ctx;
    std::uint32_t (*size)(const clap_input_events_t*);
    const clap_event_header_t* (*get)(const clap_input_events_t*, std::uint32_t index);
};

struct clap_output_events_t {
    void* ctx;
    /// Copies the event. False when the list cannot take it.
    bool (*try_push)(const clap_output_events_t*, const clap_event_header_t* event);
};
