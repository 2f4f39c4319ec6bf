/*
 * Follows parameter, note, MIDI and transport events through the plugin in both directions. Edits
 * made on the client's side wait in the plugin until a process or flush call hands them to the
 * host's output list, whose capacity can be limited to force refusals. Incoming events are placed
 * in a block's input list, and their effect is read from parameter values, from the client's last
 * time info, or from MIDI that the client echoes. Output events are turned into short strings, so
 * order and content are compared together.
 */
#include "clap/hosted.h"
#include "effect/parameters.h"
#include "support/threads.h"

#include <sstream>

namespace test {
namespace {

using devhost::EventList;
using testing::ElementsAre;
using testing::FieldsAre;
using testing::IsEmpty;
using Events = std::vector<clap_event_any_t>;

/// Spells out the type and size, since a host goes by those numbers.
std::string describe(const clap_event_any_t& event) {
    // The sizes include padding: 16 bytes of header plus an id make 20 for a gesture, a parameter
    // value takes 56 and a MIDI event 24. Gestures and values must also be at time 0. An event
    // that fits none of the branches becomes an empty string, which matches no expected line.
    const auto [size, time, space, type, flags] = event.header;
    std::ostringstream text;
    if (space != 0 || flags != 0)
        text << "malformed";
    else if (size == 20 && time == 0 && (type == 7 || type == 8))
        text << (type == 7 ? "begin " : "end ") << event.param_gesture.param_id;
    else if (size == 56 && time == 0 && type == 5)
        text << "set " << event.param_value.param_id << " to " << event.param_value.value;
    else if (size == 24 && type == 10)
        text << "at " << time << std::hex << ": " << +event.midi.data[0] << ' '
             << +event.midi.data[1] << ' ' << +event.midi.data[2];
    return text.str();
}

// Empties the list as it reads, so the same list can collect the output of the next call.
Lines take(EventList& list) {
    Lines lines;
    for (const clap_event_any_t& event : std::exchange(list.events, {}))
        lines.push_back(describe(event));
    return lines;
}

// Offers an empty input list and room for a limited number of output events. With a room of 0 the
// host refuses them all.
Lines flushed(const Hosted& plugin, std::size_t room = 100) {
    EventList in;
    EventList out = {.events = {}, .capacity = room};
    plugin.flush(in, out);
    return take(out);
}

template <class Kind>
void drag(varno::Client& client, int index, std::initializer_list<double> positions) {
    // The cast is unchecked, so Kind has to be the real type of the parameter at this index.
    auto& param = static_cast<Kind&>(client.param(index));
    param.beginParamEdit();
    for (const double position : positions)
        param.setFromGUINormalized(position);
    param.endParamEdit();
}

/// An active stereo instance of the small client, and a block for it.
struct Running : HostedSmall {
    Running() : HostedSmall({.usesMidi = true, .layouts = {{2, 2}}}) { activate(48000, 256); }

    // Replaces the input events of the previous run, so a call without arguments runs with none.
    // Only the output of this block is returned.
    Lines run(Events in = {}) {
        block.inEvents.events = std::move(in);
        EXPECT_EQ(call(&clap_plugin_t::process, block.at(0, 256)), 1);
        return take(block.outEvents);
    }

    // Has to come before the block, which is built from it.
    devhost::Audio audio = drums(48000, 256);
    devhost::Block block{audio, audio};
};

TEST(ClapEvents, AGestureReachesTheHostInItsOwnUnitsAndOverridesAutomation) {
    Hosted plugin;
    drag<varno::FloatParameter>(plugin.client(), velmora::paramRelRatio, {0.25, 0.75});
    drag<varno::IntegerParameter>(plugin.client(), velmora::paramWeighting, {1});
    // One request per step: begin, two positions and end for the first drag, then three for the
    // second.
    EXPECT_EQ(plugin.takeCalls(), Lines(7, "request_flush"));

    ASSERT_TRUE(plugin.activate(48000, 64));
    devhost::Audio audio = drums(48000, 64);
    devhost::Block block(audio, audio);
    // The edits were made before activation and must have been kept for this first block.
    plugin.call(&clap_plugin_t::process, block.at(0, 64));
    // Index 1 is the first value, after its begin. The cookie is null and note, port, channel and
    // key are -1, so the value applies to the parameter as a whole.
    EXPECT_THAT(block.outEvents.events.at(1).param_value,
                FieldsAre(testing::_, 3, nullptr, -1, -1, -1, -1, testing::_));
    // Position 1 of the integer parameter goes out as its own value, 2.
    EXPECT_THAT(take(block.outEvents), ElementsAre("begin 3", "set 3 to 0.25", "set 3 to 0.75",
                                                   "end 3", "begin 5", "set 5 to 2", "end 5"));
    EXPECT_THAT(flushed(plugin), IsEmpty());

    plugin.client().param(velmora::paramWeighting).beginParamEdit();
    // The gesture is still open, so the host's 0 is ignored and the 2 from the drag stays.
    plugin.setValue(velmora::paramWeighting, 0);
    EXPECT_EQ(plugin.value(velmora::paramWeighting), 2);
}

TEST(ClapEvents, ARefusedEventWaitsWithThoseBehindIt) {
    Running plugin;
    drag<varno::FloatParameter>(plugin.small, 0, {0.25});
    EXPECT_THAT(flushed(plugin, 0), IsEmpty());
    EXPECT_THAT(flushed(plugin, 1), ElementsAre("begin 0"));

    plugin.small.sendMIDIMessage({10, 0x90, 1, 1});
    plugin.small.sendMIDIMessage({20, 0x80, 1, 0});
    plugin.block.outEvents.capacity = 1;
    // One place in the block goes to the event left over from the drag, so both MIDI messages wait
    // behind it.
    EXPECT_THAT(plugin.run(), ElementsAre("set 0 to 0.25"));
    // The note was meant for frame 10 of a block that is over, so it goes out at time 0.
    EXPECT_THAT(flushed(plugin, 2), ElementsAre("end 0", "at 0: 90 1 1"));

    plugin.small.sendMIDIMessage({5, 0x90, 2, 1});
    plugin.block.outEvents.capacity = 100;
    // The older message leads at time 0, and the new one keeps its own time of 5.
    EXPECT_THAT(plugin.run(), ElementsAre("at 0: 80 1 0", "at 5: 90 2 1"));
    EXPECT_THAT(flushed(plugin), IsEmpty()) << "a flush does not repeat the last block's MIDI";
}

TEST(ClapEvents, TheTransportKeepsWhatABlockDoesNotSay) {
    Running plugin;
    const varno::TimeInfo& time = plugin.small.lastTime;
    plugin.run();
    plugin.run();
    // Without a transport the tempo is 120 and the position counts frames: the second block starts
    // at 256.
    EXPECT_THAT(time, FieldsAre(120, 256, false));

    clap_event_transport_t transport{};
    // Song time is fixed point with 2^31 to the second, so this is 2 s, or frame 96000 at 48 kHz.
    transport.song_pos_seconds = 2 * 2147483648LL;
    transport.tempo = 93.5;
    transport.flags = 0b10100; // playing, with seconds
    plugin.block.record.transport = &transport;
    plugin.run();
    // The tempo of 93.5 is ignored because its flag is not set.
    EXPECT_THAT(time, FieldsAre(120, 96000, true));

    plugin.block.record.transport = nullptr;
    plugin.run();
    // The last known state carries on: still playing, one block of 256 frames further.
    EXPECT_THAT(time, FieldsAre(120, 96256, true));

    transport.header = eventHeader<clap_event_transport_t>(9);
    transport.flags = 0b00001; // stopped, with a tempo
    plugin.run({{.transport = transport}});
    // The event gives no position, so the count moves on to 96512 although the transport has
    // stopped.
    EXPECT_THAT(time, FieldsAre(93.5, 96512, false));
}

TEST(ClapEvents, NotesAndMidiTravelBothWays) {
    const auto note = [](std::uint16_t type, std::int16_t channel, std::int16_t key, double level) {
        const auto header = eventHeader<clap_event_note_t>(type, 7);
        return clap_event_any_t{.note = {header, -1, 0, channel, key, level}};
    };
    const auto midi = [](std::uint8_t status) {
        return clap_event_any_t{
            .midi = {eventHeader<clap_event_midi_t>(10, 7), 0, {status, 16, 1}}};
    };
    // Velocity is scaled to 127 and rounded, so 0.5 gives 63.5 and then 0x40. It is kept between 1
    // and 0x7f, since a note-on with velocity 0 means note-off in MIDI, and NaN also ends up as 1.
    // Channel -1 becomes channel 0, while key -1 and type 2, a choke, give no message. Statuses
    // 0xC5 and 0xD5 carry one data byte, so the second is cleared. 0xF8 and 0x7F are not channel
    // messages and arrive as zeros.
    const struct {
        clap_event_any_t in;
        Lines echoed;
    } cases[] = {
        {note(0, 3, 60, 1), {"at 7: 93 3c 7f"}},
        {note(0, -1, 60, 0.5), {"at 7: 90 3c 40"}},
        {note(0, 0, 60, 0), {"at 7: 90 3c 1"}},
        {note(0, 0, 60, std::nan("")), {"at 7: 90 3c 1"}},
        {note(0, 0, 60, 1e9), {"at 7: 90 3c 7f"}},
        {note(1, 2, 60, 1), {"at 7: 82 3c 0"}},
        {note(0, 0, -1, 1), {}},
        {note(2, 0, 60, 1), {}},
        {midi(0xE1), {"at 7: e1 10 1"}},
        {midi(0xC5), {"at 7: c5 10 0"}},
        {midi(0xD5), {"at 7: d5 10 0"}},
        {midi(0xF8), {"at 7: 0 0 0"}},
        {midi(0x7F), {"at 7: 0 0 0"}},
    };

    Running plugin;
    // Sends each message straight back, so a row covers the way in and the way out at once.
    plugin.small.onPiece = [&](SmallClient::Piece piece) {
        while (const auto message = plugin.small.nextMIDIMessage(piece.frames))
            plugin.small.sendMIDIMessage(*message);
    };
    for (const auto& c : cases)
        EXPECT_EQ(plugin.run({c.in}), c.echoed) << &c - cases;
}

TEST(ClapEvents, MalformedEventsAreSkipped) {
    // Six copies that would each set parameter 0 to 1, spoiled one by one below: foreign space,
    // time beyond a signed integer, short size, other type and two other ids. The intact event
    // after them shows that skipping does not end the list.
    Events events(6, {.param_value = paramValueEvent(0, 1)});
    events[0].header.space_id = 1;
    events[1].header.time = 0x80000000;
    events[2].header.size = 48;
    events[3].header.type = 6;
    events[4].param_value.param_id = 3;
    events[5].param_value.param_id = CLAP_INVALID_ID;
    events.push_back({.param_value = paramValueEvent(2, 1)});

    Running plugin;
    plugin.run(events);
    EXPECT_EQ(plugin.value(0), 0.5);
    EXPECT_EQ(plugin.value(2), 1);
}

TEST(ClapEventsThreads, EditsArriveOnceAndInOrderWhileAudioRuns) {
    Hosted plugin;
    // Replaces the log, which is meant for one thread, because the edits call the host from the
    // editor thread.
    plugin.onCall = [](const std::string&) {};
    ASSERT_TRUE(plugin.activate(48000, 16));
    devhost::Audio audio = drums(48000, 16);
    devhost::Block block(audio, audio);
    block.inEvents.events = {{.param_value = paramValueEvent(velmora::paramSpeed, 0.5)}};

    constexpr int drags = 2000;
    const std::jthread editor([&] {
        for (int i = 0; i < drags; ++i)
            drag<varno::IntegerParameter>(plugin.client(), velmora::paramGainMul, {i % 3 / 2.0});
    });
    ASSERT_TRUE(eventually([&] {
        // Seven more places per block. As a drag makes three events, a full block ends in the
        // middle of a gesture, and the rest must follow in the next one.
        block.outEvents.capacity = block.outEvents.events.size() + 7;
        plugin.call(&clap_plugin_t::process, block.at(0, 16));
        return block.outEvents.events.size() >= 3 * drags;
    }));

    Lines expected;
    for (int i = 0; i < drags; ++i)
        expected.insert(expected.end(), {"begin 1", "set 1 to " + std::to_string(i % 3), "end 1"});
    // A lost, repeated or swapped event among the 6000 would make the lists differ.
    EXPECT_EQ(take(block.outEvents), expected);
}

} // namespace
} // namespace test
