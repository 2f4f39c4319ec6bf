/*
 * Converts note and MIDI events between CLAP's form and the client's, carrying the event time
 * across as the offset.
 */
#include "clap/midi_events.h"

#include <algorithm>
#include <cmath>

namespace varno {
namespace {

// The upper halves of status bytes.
constexpr int noteOff = 0x80;
constexpr int noteOn = 0x90;
constexpr int programChange = 0xC0;
constexpr int channelPressure = 0xD0;
constexpr int pitchBend = 0xE0;

/// Never 0, which would mean note off.
std::uint8_t velocityByte(double velocity) noexcept {
    // The comparison also turns NaN into 0 before the rounding. A velocity of 0.5 gives 63.5 and
    // so 64, while 0.001 rounds to 0 and is raised to 1.
    const double inRange = velocity > 0 ? std::min(velocity, 1.0) : 0.0;
    return static_cast<std::uint8_t>(std::max(std::lround(inRange * 127), 1L));
}

} // namespace

MidiMessage toMidiMessage(const clap_event_note_t& note) noexcept {
    const bool isOn = note.header.type == CLAP_EVENT_NOTE_ON;
    // The wildcard must go before the OR below: -1 has every bit set and would turn the status
    // into 0xFF.
    const int channel = note.channel == -1 ? 0 : note.channel;
    return {.offset = static_cast<std::int32_t>(note.header.time),
            .status = static_cast<std::uint8_t>((isOn ? noteOn : noteOff) | channel),
            .data1 = static_cast<std::uint8_t>(note.key),
            .data2 = isOn ? velocityByte(note.velocity) : std::uint8_t{0}};
}

MidiMessage toMidiMessage(const clap_event_midi_t& event) noexcept {
    const auto [status, data1, data2] = event.data;
    return {static_cast<std::int32_t>(event.header.time), status, data1, data2};
}

clap_event_midi_t toMidiEvent(MidiMessage message) noexcept {
    // Dropping the channel leaves the kind: 0x95 gives 0x90, while 0xF8 gives 0xF0, which lies
    // above pitchBend. Program change and channel pressure carry one data byte, so their second is
    // zeroed.
    const int kind = message.status & 0xF0;
    if (kind < noteOff || kind > pitchBend)
        message = {.offset = message.offset};
    else if (kind == programChange || kind == channelPressure)
        message.data2 = 0;

    return {.header = eventHeader<clap_event_midi_t>(CLAP_EVENT_MIDI, message.offset),
            .port_index = 0,
            .data = {message.status, message.data1, message.data2}};
}

} // namespace varno
