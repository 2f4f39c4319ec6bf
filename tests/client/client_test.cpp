/*
 * Drives a SmallClient as a plug-in wrapper would and checks how blocks are cut, how MIDI is
 * carried across the cuts and how the editor is shared between threads. The process helper sends
 * one block through the client, which calls onPiece for each piece. Pieces are recognised by their
 * addresses in the global input and output buffers. MIDI is queued before a block, and what the
 * block sent is read after it.
 */
#include "client/small_client.h"
#include "support/allocation_counter.h"
#include "support/fake_editor.h"
#include "support/recording_host.h"
#include "support/threads.h"

#include <gmock/gmock.h>

#include <array>
#include <vector>

namespace varno {
namespace {

using test::SmallClient;
using testing::ElementsAre;
using testing::IsEmpty;
using Piece = SmallClient::Piece;

std::array<float, 1200> input;
std::array<float, 1200> output;

// Both channels share one buffer. The MIDI sent during the previous block is cleared first, so
// that afterwards only this block's is seen. At most 1200 frames fit.
void process(Client& client, int frames, bool doNotSplit = false) {
    std::array<const float*, 2> inputs = {input.data(), input.data()};
    std::array<float*, 2> outputs = {output.data(), output.data()};
    client.clearAccumulatedOutputMidiMessages();
    client.processAudioFromHost(inputs, outputs, frames, {.samplePosition = 7000}, doNotSplit);
}

std::vector<Piece> piecesOf(int frameLimit, int frames, bool doNotSplit = false) {
    SmallClient client({.frameLimit = frameLimit});
    std::vector<Piece> pieces;
    client.onPiece = [&](Piece piece) { pieces.push_back(piece); };
    process(client, frames, doNotSplit);
    return pieces;
}

// What a piece must look like when it starts `start` frames into the block: the pointers and the
// sample position, 7000 at the block's start, all move along with it.
Piece pieceAt(int start, int frames) {
    return {&input[start], &output[start], frames, 7000 + start};
}

TEST(Client, CutsBlocksAtTheFrameLimit) {
    // 1200 frames make 512 + 512 + 176. An empty block gives no piece, unless splitting is
    // forbidden, when the block is passed on whole even if empty or over the limit. A limit of 0
    // means none.
    EXPECT_THAT(piecesOf(512, 1200),
                ElementsAre(pieceAt(0, 512), pieceAt(512, 512), pieceAt(1024, 176)));
    EXPECT_THAT(piecesOf(512, 0), IsEmpty());
    EXPECT_THAT(piecesOf(512, 0, true), ElementsAre(pieceAt(0, 0)));
    EXPECT_THAT(piecesOf(512, 1200, true), ElementsAre(pieceAt(0, 1200)));
    EXPECT_THAT(piecesOf(0, 1200), ElementsAre(pieceAt(0, 1200)));
}

TEST(Client, AnnouncesNoMoreFramesThanAPieceCanHave) {
    const struct {
        int frameLimit, hostMaximum, expected;
    } cases[] = {{512, 4096, 512}, {512, 256, 256}, {0, 4096, 4096}};
    for (const auto& c : cases) {
        SmallClient client({.frameLimit = c.frameLimit});
        // The smaller of the two counts, except that a limit of 0 leaves the host's maximum as it
        // is.
        client.resetFromHost(48000, c.hostMaximum, 2, 2);
        EXPECT_EQ(client.announcedFrames, c.expected);
    }
}

TEST(Client, TakesTheMostChannelsOfEachDirectionFromAnyLayout) {
    const SmallClient client;
    EXPECT_EQ(client.maxInputs(), 3);
    EXPECT_EQ(client.maxOutputs(), 2);
}

TEST(Client, PassesTheEditorsRequestsToTheHostOnceThereIsOne) {
    test::RecordingHost host;
    SmallClient client;
    // Before a host is set, requests fail and return false.
    EXPECT_FALSE(client.requestResize(1, 2));
    EXPECT_FALSE(client.notifyResized());

    client.setHostCommand(host);
    EXPECT_TRUE(client.requestResize(626, 487));
    EXPECT_THAT(host.log, ElementsAre("resize 626 487"));
    EXPECT_EQ(client.getDAW(), DAW::ardour);
}

std::vector<int> outputOffsets(const Client& client) {
    std::vector<int> offsets;
    for (const MidiMessage& message : client.accumulatedOutputMidi())
        offsets.push_back(message.offset);
    return offsets;
}

TEST(Client, MidiKeepsItsPlaceInTheBlockThroughThePieces) {
    SmallClient client({.usesMidi = true});
    std::vector<int> received;
    client.onPiece = [&](Piece piece) {
        // Offsets count from the start of the piece. The message at 1150 falls in the third piece,
        // which starts at 1024, and so arrives at 126.
        while (auto message = client.nextMIDIMessage(piece.frames)) {
            received.push_back(message->offset);
            message->offset += 100;
            client.sendMIDIMessage(*message);
        }
    };

    client.enqueueMIDIFromHost({.offset = 1150});
    client.enqueueMIDIFromHost({.offset = 500});
    client.sendMIDIMessagesFromUI(std::array{MidiMessage{.offset = 700}});
    process(client, 1200);
    EXPECT_THAT(received, ElementsAre(500, 1150 - 1024));
    // The first message goes out at 500 + 100 = 600, beyond its own piece but within the block.
    // The second lands on 1024 + 126 + 100 = 1250, past the 1200 frames, and waits for the next
    // block, where it is due at 50. The editor's message keeps its 700 and doesn't pass through
    // onPiece.
    EXPECT_THAT(outputOffsets(client), ElementsAre(600, 700));
    process(client, 1200);
    EXPECT_THAT(outputOffsets(client), ElementsAre(50));

    client.enqueueMIDIFromHost({});
    client.sendMIDIMessage({});
    // A reset empties both directions. Had the incoming message survived, onPiece would have sent
    // it on and the list below would not be empty.
    client.resetFromHost(48000, 1200, 2, 2);
    process(client, 1200);
    EXPECT_THAT(outputOffsets(client), IsEmpty());
}

TEST(Client, DropsMidiThatNothingWouldRead) {
    SmallClient client;
    client.enqueueMIDIFromHost({});
    EXPECT_FALSE(client.nextMIDIMessage(512));

    // Nor does the editor's MIDI pile up in a plug-in that sends none.
    const test::AllocationCounter allocations;
    for (int i = 0; i < 100; ++i) {
        client.sendMIDIMessagesFromUI(std::array{MidiMessage{}, MidiMessage{}});
        process(client, 512);
    }
    EXPECT_EQ(allocations.calls(), 0u);
    EXPECT_THAT(outputOffsets(client), IsEmpty());
}

TEST(ClientThreads, TheEditorIsMadeOnceAndOutlivesTheAudioThreadsLease) {
    Owned<SmallClient> client = mallocNew<SmallClient>();
    std::atomic<bool> isLent = false;
    std::atomic<bool> isClosing = false;
    int editorsDestroyed = 0;
    client->onCreateGraphics = [&] {
        auto made = mallocNew<test::FakeEditor>();
        // Binds the level itself, since the owning pointer is being reset by the time this runs.
        // The editor has to go before the parameters it may still read.
        made->onDestroy = [&, &level = client->level()] {
            EXPECT_FALSE(isLent);
            EXPECT_EQ(level.value(), 50) << "the parameters are still there";
            ++editorsDestroyed;
        };
        return made;
    };

    // A lease doesn't create the editor; until obtainGraphics is called it holds null.
    EXPECT_EQ(SmallClient::GraphicsLease(*client).get(), nullptr);
    IGraphics* editor = client->obtainGraphics();
    EXPECT_EQ(client->obtainGraphics(), editor);

    // The client is bound by reference here, in the main thread, because the owner `client` is
    // reset while this thread still runs.
    const std::jthread audio([&, &borrowed = *client] {
        const SmallClient::GraphicsLease lease(borrowed);
        EXPECT_EQ(lease.get(), editor);
        isLent = true;
        EXPECT_TRUE(test::eventually([&] { return isClosing.load(); }));
        for (int i = 0; i < 1000; ++i) // every chance for a destructor that does not wait
            std::this_thread::yield();
        // Cleared while the lease is still held. The other way round, the editor could be
        // destroyed with the flag still set, and onDestroy would fail.
        isLent = false;
    });
    ASSERT_TRUE(test::eventually([&] { return isLent.load(); }));
    // While the audio thread has the editor, a second lease gets null instead of waiting.
    EXPECT_EQ(SmallClient::GraphicsLease(*client).get(), nullptr);

    isClosing = true;
    client.reset();
    EXPECT_EQ(editorsDestroyed, 1);
}

} // namespace
} // namespace varno
