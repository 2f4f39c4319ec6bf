/*
 * Drives audio, transport, MIDI and voices through the instance and checks what reaches the client
 * and what comes back. Commands and events only leave settings or queued messages behind; the next
 * render picks them up, splits the block into pieces and calls the client for each. Tests of the
 * sound itself use the real effect, while the others use a probe that records the lengths,
 * positions and messages it was given.
 */
#include "effect/velmora_client.h"
#include "fake_host.h"
#include "probe_client.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>

#include <xmmintrin.h>

namespace test {
namespace {

using varno::FLPCommand;
using varno::mallocNew;

constexpr int setLatency = 30;

// Left and right alternate, so i counts floats and not frames. The level is 0.5 for the first 200
// of every 4000 values and 0.05 for the rest, which gives an effect that reacts to loudness
// something to do.
std::vector<float> testSignal(int frames) {
    std::vector<float> block(2 * std::size_t(frames));
    for (std::size_t i = 0; i < block.size(); ++i)
        block[i] = 0.5f * std::sin(0.01f * float(i)) * (i % 4000 < 200 ? 1.0f : 0.1f);
    return block;
}

// The client pointer is taken before ownership moves into the instance. The host is declared
// before the instance and so outlives it, and the optional delays construction until the client
// exists.
struct Probed {
    explicit Probed(ProbeClient::Options options = {}) {
        auto made = mallocNew<ProbeClient>(std::move(options));
        client = made.get();
        plug.emplace(host, std::move(made));
    }
    Instance& operator*() { return *plug; }

    FakeFLHost host;
    ProbeClient* client = nullptr;
    std::optional<Instance> plug;
};

TEST(FLRender, AppliesAnnouncedSettingsAtTheNextRender) {
    FakeFLHost host;
    Instance plug(host, mallocNew<velmora::VelmoraClient>());
    std::vector<float> block = testSignal(256);
    plug.renderEffect(block);
    // The latency is not sent at creation but with the first render.
    EXPECT_EQ(host.messagesWithId(varno::FLPHostMessage::setLatency),
              (std::vector<FakeFLHost::Message>{{setLatency, 0, 606}}));
    // A second render with nothing changed must not repeat the message.
    plug.renderEffect(block);
    EXPECT_EQ(host.messagesWithId(varno::FLPHostMessage::setLatency).size(), 1u);

    // Rates that cannot be, and negative block sizes, are ignored.
    plug.command(FLPCommand::setSampleRate, 0, 0);
    plug.command(FLPCommand::setSampleRate, 0, -48000);
    plug.command(FLPCommand::setBlockSize, 0, -1);
    plug.renderEffect(block);
    EXPECT_EQ(host.messagesWithId(varno::FLPHostMessage::setLatency).size(), 1u);

    plug.command(FLPCommand::setSampleRate, 0, 48000);
    // The command alone sends nothing. The new rate takes effect, and its latency is reported,
    // inside the next render.
    EXPECT_EQ(host.messagesWithId(varno::FLPHostMessage::setLatency).size(), 1u);
    plug.renderEffect(block);
    const int at48k = plug.client().client().latencySamples(48000);
    EXPECT_EQ(host.messages.back(), (FakeFLHost::Message{setLatency, 0, at48k}));
}

TEST(FLRender, GoesInPiecesWhenTheHostSendsMoreThanItAnnounced) {
    // Renders the same signal three times with a fresh effect and returns the last round, by which
    // time the 606 frames of latency have long passed. The in-place variant must reload the source
    // for each round because rendering overwrites it.
    const auto render = [](std::intptr_t blockSize, int frames, bool inPlace) {
        FakeFLHost host;
        Instance plug(host, mallocNew<velmora::VelmoraClient>());
        plug.command(FLPCommand::setBlockSize, 0, blockSize);
        std::vector<float> source = testSignal(frames);
        std::vector<float> out(source.size());
        for (int round = 0; round < 3; ++round) {
            if (inPlace) {
                out = source;
                plug.renderEffect(out);
            } else {
                plug->table->renderEffect(plug.operator->(), source.data(), out.data(), frames);
            }
        }
        return out;
    };
    // The reference is rendered as one piece, since 2000 frames fit the announced 2048.
    const std::vector<float> expected = render(2048, 2000, false);
    double energy = 0;
    for (float x : expected)
        energy += x * x;
    // Silence would make the comparisons below succeed for the wrong reason.
    ASSERT_GT(energy, 1);
    EXPECT_EQ(render(2048, 2000, true), expected);
    // With 64 announced, 2000 frames make 31 full pieces and one of 16. Equality is exact, so
    // where the cuts fall must not change a single bit.
    EXPECT_EQ(render(64, 2000, true), expected);
    // A block size of zero must still produce the complete output.
    EXPECT_EQ(render(0, 2000, false), expected);
}

TEST(FLRender, PieceLengthsAndPositionsFollowTheHost) {
    Probed probed;
    Instance& plug = *probed;
    plug.command(FLPCommand::setBlockSize, 0, 100);
    std::vector<float> block(2 * 250, 0.25f);
    plug.renderEffect(block);
    // 250 frames against an announced 100 leave a short last piece. Each piece starts where the
    // one before it ended, so the positions below run on within a single host call.
    EXPECT_EQ(probed.client->pieceFrames, (std::vector{100, 100, 50}));
    EXPECT_EQ(probed.client->inputChannels, (std::vector{2, 2, 2}));
    std::vector<std::int64_t> positions;
    for (const varno::TimeInfo& t : probed.client->times)
        positions.push_back(t.samplePosition);
    EXPECT_EQ(positions, (std::vector<std::int64_t>{0, 100, 200}));

    // However large the announced block, the channel buffers stay small.
    probed.client->pieceFrames.clear();
    // Pieces stop at 65536 frames even though far more was announced, so 70000 frames leave 4464
    // for the second.
    plug.command(FLPCommand::setBlockSize, 0, 1 << 20);
    block.assign(2 * 70000, 0.25f);
    plug.renderEffect(block);
    EXPECT_EQ(probed.client->pieceFrames, (std::vector{65536, 4464}));
}

TEST(FLRender, BypassCopiesTheSourceAndTheClockRunsOn) {
    Probed probed;
    Instance& plug = *probed;
    plug.command(FLPCommand::setEnabled, 0, 0);
    const std::vector<float> source = testSignal(300);
    std::vector<float> block = source;
    plug.renderEffect(block);
    EXPECT_EQ(block, source);
    // While disabled the client is not called at all, so the output cannot come from it.
    EXPECT_TRUE(probed.client->times.empty());

    plug.command(FLPCommand::setEnabled, 0, 1);
    plug.renderEffect(block);
    ASSERT_EQ(probed.client->times.size(), 1u);
    // The 300 bypassed frames still count, so the client finds itself in step with the host when
    // it is enabled again.
    EXPECT_EQ(probed.client->times[0].samplePosition, 300);

    // An effect has nothing to generate.
    std::vector<float> generated(600, 1.0f);
    // The generator entry takes its frame count by pointer. The ones in the buffer show that
    // silence is really written and not merely assumed.
    int frames = 300;
    plug->table->renderGenerator(plug.operator->(), generated.data(), &frames);
    EXPECT_EQ(generated, std::vector<float>(600, 0.0f));
}

TEST(FLRender, AnInstrumentHearsNoInputInEitherSlot) {
    // An instrument placed in an effect slot is handed input all the same. The 0.5 in the block
    // must neither reach the client nor survive in the output.
    Probed probed({.isSynth = true, .layouts = {{0, 2}}});
    Instance& plug = *probed;
    std::vector<float> block(2 * 32, 0.5f);
    plug.renderEffect(block);
    EXPECT_EQ(probed.client->inputChannels, std::vector{0});
    EXPECT_EQ(block, std::vector<float>(64, 0.0f));

    // A disabled effect passes its source through; a disabled instrument has no input of its own,
    // so it writes silence.
    plug.command(FLPCommand::setEnabled, 0, 0);
    std::fill(block.begin(), block.end(), 0.5f);
    plug.renderEffect(block);
    EXPECT_EQ(block, std::vector<float>(64, 0.0f));
    EXPECT_EQ(probed.client->inputChannels.size(), 1u);
}

TEST(FLRender, TransportFollowsTempoPlayingAndResync) {
    Probed probed;
    Instance& plug = *probed;
    std::vector<float> block(2 * 64);
    // Event 0 carries the tempo as float bits. Event 3 carries a float too but must not be taken
    // for a tempo, hence 140 and not 90 below.
    plug->table->onHostEvent(plug.operator->(), 0, std::bit_cast<int>(140.0f));
    plug->table->onHostEvent(plug.operator->(), 3, std::bit_cast<int>(90.0f));
    plug.command(FLPCommand::setPlaying, 0, 1);
    // The command asks for the position to be taken from the host again. Renders after that count
    // on by themselves, so the second one starts 64 frames later.
    plug.command(FLPCommand::resyncPosition);
    plug.renderEffect(block);
    plug.renderEffect(block);
    const varno::TimeInfo& first = probed.client->times.at(0);
    EXPECT_EQ(first.tempo, 140);
    EXPECT_TRUE(first.isPlaying);
    EXPECT_EQ(first.samplePosition, 3216); // 32 samples per tick at tick 100.5
    EXPECT_EQ(probed.client->times.at(1).samplePosition, 3216 + 64);

    // A host time that fits no position leaves the position as it runs.
    probed.host.timeToAnswer[0] = NAN;
    plug.command(FLPCommand::resyncPosition);
    plug.renderEffect(block);
    EXPECT_EQ(probed.client->times.at(2).samplePosition, 3216 + 128);

    // With 10 samples per tick, tick 4 gives position 40. The number of samples per tick comes as
    // float bits, like the tempo.
    plug.command(FLPCommand::setSamplesPerTick, 0, std::bit_cast<std::uint32_t>(10.0f));
    probed.host.timeToAnswer[0] = 4;
    plug.command(FLPCommand::resyncPosition);
    plug.renderEffect(block);
    EXPECT_EQ(probed.client->times.at(3).samplePosition, 40);

    // Without an answer the time counts as zero, so the position goes back to 0 instead of running
    // on to 104.
    probed.host.answersTime = false;
    plug.command(FLPCommand::resyncPosition);
    plug.renderEffect(block);
    EXPECT_EQ(probed.client->times.at(4).samplePosition, 0);
}

TEST(FLRender, RunsOurArithmeticAndGivesTheHostsStateBack) {
    Probed probed;
    Instance& plug = *probed;
    const unsigned hostState = _mm_getcsr();
    std::vector<float> block(2 * 16);
    plug.renderEffect(block);
    EXPECT_EQ(probed.client->floatingPointState & 0xFFC0, 0x9FC0u);
    // The whole register is compared here, sticky exception flags included, so what our arithmetic
    // raised must not leak to the host.
    EXPECT_EQ(_mm_getcsr(), hostState);
}

TEST(FLMidi, QueuesWhatTheHostSendsAndPacksWhatComesBack) {
    Probed probed({.usesMidi = true});
    Instance& plug = *probed;
    // The status sits in the lowest byte and the data bytes above it: 0x403C90 is status 0x90,
    // then 0x3C, then 0x40.
    int messages[] = {0x403C90, 0x7F0BB0, 0x1205C0, 0x2211F8, 0x0040E0};
    for (int& message : messages)
        plug->table->receiveMIDI(plug.operator->(), &message);
    std::vector<float> block(2 * 32);
    plug.renderEffect(block);
    // All five reach the client, the system message included; the filtering applies only on the
    // way out.
    ASSERT_EQ(probed.client->midiIn.size(), 5u);
    const varno::MidiMessage& noteOn = probed.client->midiIn[0].message;
    EXPECT_EQ(noteOn.offset, 0);
    EXPECT_EQ(noteOn.status, 0x90);
    EXPECT_EQ(noteOn.data1, 0x3C);
    EXPECT_EQ(noteOn.data2, 0x40);
    // A program change goes without its second byte; a system message does not go at all.
    EXPECT_EQ(probed.host.midiOut, (std::vector{0x403C90, 0x7F0BB0, 0x05C0, 0x0040E0}));

    // A client without MIDI must ignore incoming messages, however many arrive between two
    // renders.
    Probed deaf;
    int message = 0x403C90;
    for (int i = 0; i < 1000; ++i)
        (*deaf)->table->receiveMIDI((*deaf).operator->(), &message);
    (*deaf).renderEffect(block);
    EXPECT_TRUE(deaf.client->midiIn.empty());
    EXPECT_TRUE(deaf.host.midiOut.empty());
}

TEST(FLVoices, AnInstrumentTurnsVoicesIntoNotes) {
    Probed probed({.isSynth = true, .usesMidi = true, .layouts = {{0, 2}}});
    Instance& plug = *probed;
    // Notes wait in the effect's queue, which the first render's reset empties.
    std::vector<float> block(2 * 32, 1.0f);
    int frames = 32;
    plug->table->renderGenerator(plug.operator->(), block.data(), &frames);
    const auto start = [&](float pitch, float velocity) {
        // Pitch is in hundredths of a semitone, so 6000 is note 60.
        const varno::FLPVoiceRecord voice{.unused = 0, .velocity = velocity, .pitch = pitch};
        return plug->table->startVoice(plug.operator->(), &voice, 1234);
    };
    // Handles count down from 100, and 0 means refused. Pitch is rounded before the range check:
    // 12749 becomes note 127, while 12750 would be 128 and -60 would be -1. Refusals use up no
    // handle, so the next voice after three of them gets 97.
    EXPECT_EQ(start(6000, 0.5f), 100);
    EXPECT_EQ(start(6040, 0), 99);
    EXPECT_EQ(start(12749, 1.0f), 98);
    EXPECT_EQ(start(12750, 0.5f), 0);
    EXPECT_EQ(start(-60, 0.5f), 0);
    EXPECT_EQ(start(NAN, 0.5f), 0);
    EXPECT_EQ(start(6000, NAN), 97);
    // Stopping sends the note off, and freeing the same voice afterwards sends no second one. The
    // handles 0 and 101 belong to no voice and are ignored.
    plug->table->stopVoice(plug.operator->(), 100);
    plug->table->freeVoice(plug.operator->(), 100);
    plug->table->stopVoice(plug.operator->(), 0);
    plug->table->stopVoice(plug.operator->(), 101);
    // The freed handle is given out again before the unused 96.
    EXPECT_EQ(start(6100, 0.25f), 100);

    std::fill(block.begin(), block.end(), 1.0f);
    plug->table->renderGenerator(plug.operator->(), block.data(), &frames);
    EXPECT_EQ(block, std::vector<float>(64, 0.0f));
    std::vector<std::vector<int>> notes;
    for (const ProbeClient::Received& r : probed.client->midiIn)
        notes.push_back({r.message.status, r.message.data1, r.message.data2});
    // Velocity 0.5 becomes 64 and 0.25 becomes 32. Zero and NaN become 1, because a note on with
    // velocity 0 would mean note off. The single 0x80 stands between the starts, where the voice
    // was stopped.
    EXPECT_EQ(notes, (std::vector<std::vector<int>>{{0x90, 60, 64},
                                                    {0x90, 60, 1},
                                                    {0x90, 127, 127},
                                                    {0x90, 60, 1},
                                                    {0x80, 60, 0},
                                                    {0x90, 61, 32}}));
}

TEST(FLVoices, AnEffectStartsNone) {
    Probed probed;
    const varno::FLPVoiceRecord voice{.unused = 0, .velocity = 1, .pitch = 6000};
    // An effect has no voices, so starting one is refused with 0 even for a valid pitch and
    // velocity.
    EXPECT_EQ((*probed)->table->startVoice((*probed).operator->(), &voice, 0), 0);
    EXPECT_EQ((*probed)->table->processVoiceEvent((*probed).operator->(), 1, 7), 0);
}

} // namespace
} // namespace test
