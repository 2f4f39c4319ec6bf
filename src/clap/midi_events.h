#pragma once

#include "clap/abi/events.h"
#include "client/midi.h"

namespace varno {

/// A note on or off. Its key is not the wildcard; a wildcard channel becomes the first one.
MidiMessage toMidiMessage(const clap_event_note_t& note) noexcept;
MidiMessage toMidiMessage(const clap_event_midi_t& event) noexcept;

/// Only channel messages have a form here: any other comes out as three zeros.
clap_event_midi_t toMidiEvent(MidiMessage message) noexcept;

} // namespace varno
