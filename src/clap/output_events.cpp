#include "clap/output_events.h"

#include "clap/midi_events.h"
#include "clap/param_values.h"

namespace varno {
namespace {

constexpr std::size_t lateMidiCapacity = 1024;

clap_event_param_gesture_t gestureEvent(std::uint16_t type, const Parameter& param) noexcept {
    return {eventHeader<clap_event_param_gesture_t>(type), static_cast<clap_id>(param.index())};
}

/// Takes events off the front for as long as the host accepts them. False when some are left.
bool drain(Vec<clap_event_any_t>& queue, const clap_output_events_t& out) noexcept {
    std::size_t sent = 0;
    while (sent < queue.size() && out.try_push(&out, &queue[sent].header))
        ++sent;
    queue.removeFirst(sent);
    return queue.empty();
}

} // namespace

OutputEvents::OutputEvents(bool sendsMIDI) {
    if (sendsMIDI)
        lateMidi.reserve(lateMidiCapacity);
}

void OutputEvents::enqueueParamBeginEdit(Parameter& param) {
    enqueue({.param_gesture = gestureEvent(CLAP_EVENT_PARAM_GESTURE_BEGIN, param)});
}

void OutputEvents::enqueueParamChange(Parameter& param) {
    enqueue({.param_value = paramValueEvent(param.index(), paramValueForHost(param))});
}

void OutputEvents::enqueueParamEndEdit(Parameter& param) {
    enqueue({.param_gesture = gestureEvent(CLAP_EVENT_PARAM_GESTURE_END, param)});
}

void OutputEvents::enqueue(const clap_event_any_t& event) {
    const ScopedLock lock(outputEventsMutex);
    edits.pushBack(event);
    hasEdits = true;
}

void OutputEvents::processOutputEvents(const clap_output_events_t& out,
                                       std::span<const MidiMessage> newMidi) noexcept {
    bool isFlowing = sendEdits(out) && drain(lateMidi, out);

    for (const MidiMessage& message : newMidi) {
        clap_event_midi_t event = toMidiEvent(message);
        isFlowing = isFlowing && out.try_push(&out, &event.header);
        if (!isFlowing && lateMidi.size() < lateMidi.capacity()) {
            event.header.time = 0; // overdue by the next block
            lateMidi.pushBack({.midi = event});
        }
    }
}

bool OutputEvents::sendEdits(const clap_output_events_t& out) noexcept {
    if (!hasEdits)
        return true;

    // Whoever holds the lock is queueing an edit and will then ask the host for a flush, so none
    // is forgotten by not waiting.
    const ScopedTryLock lock(outputEventsMutex);
    if (!lock)
        return true;
    hasEdits = !drain(edits, out);
    return !hasEdits;
}

} // namespace varno
