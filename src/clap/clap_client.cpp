/*
 * Ties one client to the host: it holds the state of activation and turns the host's blocks and
 * events into calls on the client. Activation records the rate and the largest block, sizes the
 * buffers and resets the client, and processing relies on all of these. In each block the whole
 * event list is taken in before any audio is rendered, then the outgoing events are sent. The
 * position, tempo and play state in timeInfo last from block to block and change only where the
 * host brings news.
 */
#include "clap/clap_client.h"

#include "clap/callbacks/tables.h"
#include "clap/midi_events.h"
#include "clap/param_values.h"

#include <utility>

namespace varno {
namespace {

/// Null when the event is too short to be what its type says.
template <class Event>
const Event* bodyOf(const clap_event_header_t* header) noexcept {
    // The size is tested before the cast, so a truncated event is never read past its end.
    return header->size >= sizeof(Event) ? reinterpret_cast<const Event*>(header) : nullptr;
}

} // namespace

CLAPClient::CLAPClient(Owned<Client> effect, const clap_plugin_descriptor_t& desc,
                       const clap_host_t& hostRecord)
    : outputEvents(effect->pluginInfo().sendsMIDI), clapHost(hostRecord, *effect, outputEvents),
      ownedClient(std::move(effect)), audioPorts(client()), clapEditor(client()),
      clapPlugin(makePluginRecord(desc, *this)) {}

CLAPClient::~CLAPClient() {
    // A host should have closed the window, whose threads use all that we are about to free.
    clapEditor.destroy();
}

void CLAPClient::initFun() {
    clapHost.queryExtensions();
    client().setHostCommand(clapHost);
    clapEditor.adaptTo(clapHost.getDAW());
}

bool CLAPClient::activate(double rate, std::uint32_t maxFramesCount) {
    // Both values are checked before any member changes, so a refused call leaves the earlier
    // settings whole.
    if (!isUsableSampleRate(rate) || !std::in_range<int>(maxFramesCount))
        return false;

    sampleRate = rate;
    maxFrames = static_cast<int>(maxFramesCount);
    // Sized for exactly this block length and layout, which is why process() turns away anything
    // larger or differently shaped.
    scratch.resizeScratchBuffers(maxFrames, audioPorts.layout());
    clientReset();
    active = true;

    // Only real news: some hosts answer it by activating again, from inside this very call.
    const int latencyNow = client().latencySamples(sampleRate);
    // The new latency is stored before the host hears of it. If it goes from 0 to 64 and the host
    // activates again from inside the notice, the inner call compares 64 with 64 and stays silent,
    // so the recursion ends.
    if (std::exchange(latencyInSamples, latencyNow) != latencyNow)
        clapHost.notifyLatencyChanged();
    return true;
}

void CLAPClient::reset() {
    // Before activation there is no rate or block size to pass on, and activate() resets the
    // client itself.
    if (active)
        clientReset();
}

void CLAPClient::clientReset() {
    const auto [numInputs, numOutputs] = audioPorts.layout();
    client().resetFromHost(sampleRate, maxFrames, numInputs, numOutputs);
}

clap_process_status CLAPClient::process(const clap_process_t& block) {
    // Comes before the checks below, so parameter changes take effect even when the block is then
    // refused.
    processInputEvents(block.in_events);
    if (block.transport)
        applyTransport(*block.transport);

    if (!active || std::cmp_greater(block.frames_count, maxFrames) || !audioPorts.match(block))
        return CLAP_PROCESS_ERROR;

    // Has to precede rendering: the messages sent at the end are then those of this block alone.
    client().clearAccumulatedOutputMidiMessages();
    // A block without frames skips the audio but still takes and sends events.
    if (block.frames_count > 0)
        scratch.render(client(), block, timeInfo);
    // Carries the position forward for blocks that bring no seconds timeline: from 0, two blocks
    // of 512 frames lead to 1024.
    timeInfo.samplePosition += block.frames_count;

    if (block.out_events)
        outputEvents.processOutputEvents(*block.out_events, client().accumulatedOutputMidi());
    return CLAP_PROCESS_CONTINUE;
}

void CLAPClient::flush(const clap_input_events_t* in, const clap_output_events_t* out) {
    processInputEvents(in);
    if (out)
        outputEvents.processOutputEvents(*out);
}

void CLAPClient::processInputEvents(const clap_input_events_t* in) {
    // A missing list, or one without a size function, counts as empty.
    const std::uint32_t count = in && in->size ? in->size(in) : 0;
    for (std::uint32_t i = 0; i < count; ++i)
        processInputEvent(in->get(in, i));
}

void CLAPClient::processInputEvent(const clap_event_header_t* event) {
    // Type numbers have meaning only within their space, so events of other spaces are dropped
    // before the switch. A time beyond int's range is dropped too.
    if (!event || event->space_id != CLAP_CORE_EVENT_SPACE_ID || !std::in_range<int>(event->time))
        return;

    switch (event->type) {
    case CLAP_EVENT_PARAM_VALUE:
        if (const auto* value = bodyOf<clap_event_param_value_t>(event))
            applyParamValue(*value);
        break;
    case CLAP_EVENT_TRANSPORT:
        if (const auto* transport = bodyOf<clap_event_transport_t>(event))
            applyTransport(*transport);
        break;
    case CLAP_EVENT_NOTE_ON:
    case CLAP_EVENT_NOTE_OFF:
        // A key of -1 stands for all keys in CLAP, which a single MIDI note message can't express,
        // so such events are skipped.
        if (const auto* note = bodyOf<clap_event_note_t>(event); note && note->key != -1)
            client().enqueueMIDIFromHost(toMidiMessage(*note));
        break;
    case CLAP_EVENT_MIDI:
        if (const auto* midi = bodyOf<clap_event_midi_t>(event))
            client().enqueueMIDIFromHost(toMidiMessage(*midi));
        break;
    default:
        break;
    }
}

void CLAPClient::applyParamValue(const clap_event_param_value_t& event) const {
    // An id that matches no parameter is ignored.
    if (Parameter* param = findParam(client(), event.param_id))
        param->setFromHost(normalizeParamValue(*param, event.value));
}

// Takes over only what the flags mark as present, so tempo and position otherwise keep their last
// values. The play state is set every time.
void CLAPClient::applyTransport(const clap_event_transport_t& transport) noexcept {
    if (transport.flags & CLAP_TRANSPORT_HAS_TEMPO)
        timeInfo.tempo = transport.tempo;
    if (transport.flags & CLAP_TRANSPORT_HAS_SECONDS_TIMELINE) {
        const double seconds =
            static_cast<double>(transport.song_pos_seconds) / CLAP_SECTIME_FACTOR;
        // Two seconds at 48000 Hz become sample 96000; a fraction of a sample is cut off.
        timeInfo.samplePosition = static_cast<std::int64_t>(seconds * sampleRate);
    }
    timeInfo.isPlaying = transport.flags & CLAP_TRANSPORT_IS_PLAYING;
}

} // namespace varno
