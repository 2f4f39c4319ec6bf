/*
 * Checks that the MIDI queue hands out messages by time, then by arrival, block after block,
 * through takeDue.
 */
#include "client/midi.h"

#include <gmock/gmock.h>

#include <climits>
#include <vector>

namespace varno {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using testing::Pair;

/// The offset and status of each message.
std::vector<std::pair<int, int>> takeDue(MidiQueue& queue, int frames) {
    std::vector<std::pair<int, int>> due;
    while (const auto message = queue.popMinElement(frames))
        due.emplace_back(message->offset, message->status);
    // Starts the next block: messages still waiting get offsets that are smaller by `frames`.
    queue.advance(frames);
    return due;
}

TEST(MidiQueue, OrdersByTimeThenArrivalEvenWhereTheCounterWraps) {
    // Each start puts the messages astride a different boundary: none, 2^31 and 2^32.
    for (const int laps : {0, 1, 2}) {
        MidiQueue queue;
        // Two laps of 2^31 - 4 frames give 2^32 - 8, so offset 3 lies before the wrap and offset
        // 10 after it.
        for (int lap = 0; lap < laps; ++lap)
            queue.advance(INT_MAX - 3);

        // The status numbers the arrivals, which tells the four messages at offset 10 apart.
        // Offset 32 is not yet due in a block of 32 frames; it comes next at 0.
        std::uint8_t arrival = 0;
        for (const int offset : {10, 3, 10, 40, 10, 32, 10})
            queue.insertElement({.offset = offset, .status = arrival++});

        EXPECT_THAT(takeDue(queue, 32),
                    ElementsAre(Pair(3, 1), Pair(10, 0), Pair(10, 2), Pair(10, 4), Pair(10, 6)));
        EXPECT_THAT(takeDue(queue, 32), ElementsAre(Pair(0, 5), Pair(8, 3)));
        EXPECT_THAT(takeDue(queue, 32), IsEmpty());
    }
}

} // namespace
} // namespace varno
