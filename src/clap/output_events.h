#pragma once

#include "clap/abi/events.h"
#include "client/midi.h"
#include "client/parameter.h"
#include "core/mutex.h"
#include "core/vec.h"

#include <atomic>
#include <span>

namespace varno {

/// The events on their way to the host: the user's edits, then the plug-in's MIDI. One that the
/// host refuses waits for the next time, and so do all behind it.
class OutputEvents {
public:
    explicit OutputEvents(bool sendsMIDI);

    // The editor's threads. These may allocate.

    void enqueueParamBeginEdit(Parameter& param);
    void enqueueParamChange(Parameter& param);
    void enqueueParamEndEdit(Parameter& param);

    /// Hands over what is waiting, then `newMidi`. For the thread that processes or flushes: it
    /// neither allocates nor waits for the editor.
    void processOutputEvents(const clap_output_events_t& out,
                             std::span<const MidiMessage> newMidi = {}) noexcept;

private:
    void enqueue(const clap_event_any_t& event);
    /// False when the host has refused one.
    bool sendEdits(const clap_output_events_t& out) noexcept;

    UncheckedMutex outputEventsMutex;
    Vec<clap_event_any_t> edits;
    std::atomic<bool> hasEdits = false; // lets nearly every block pass the lock by

    Vec<clap_event_any_t> lateMidi; // never grows: past its capacity, messages are dropped
};

} // namespace varno
