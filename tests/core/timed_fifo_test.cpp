/*
 * Follows a stream of numbered samples through the FIFO, so that the values read back tell which
 * samples were kept and which were dropped. The writer's side thins the stream and overwrites the
 * oldest values, while the reader copies a window from the oldest end and then lets it slide on by
 * the time that has passed. The threaded tests check that the two sides never block each other and
 * that the order of values survives.
 */
#include "core/timed_fifo.h"

#include "support/threads.h"

#include <gmock/gmock.h>

#include <functional>
#include <numeric>
#include <vector>

namespace varno {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

void pushCounting(TimedFIFO<int>& fifo, int first, int count, float rate = 44100) {
    std::vector<int> values(count);
    std::iota(values.begin(), values.end(), first);
    fifo.pushSamples(values, rate);
}

// Returns only what the FIFO delivered, which may be fewer than `most` values. With the default of
// zero seconds no time passes and the window stays where it is.
std::vector<int> read(TimedFIFO<int>& fifo, int most, double seconds = 0, int keepAtLeast = 0) {
    std::vector<int> window(most);
    window.resize(fifo.readOldestDataAndDropSome(window, seconds, keepAtLeast));
    return window;
}

TEST(TimedFIFO, ThinsTheStreamAcrossBlocksAndKeepsTheNewest) {
    TimedFIFO<int> fifo;
    // Room for 4 values, each the last of 256 samples. After 612 samples 100 already count towards
    // the next value, which is therefore 767 and not 867. The six values up to 1535 then overflow
    // the room, and 255 and 511 are lost.
    fifo.initialize(4, 256);
    pushCounting(fifo, 0, 512);
    pushCounting(fifo, 512, 100);
    EXPECT_THAT(read(fifo, 8), ElementsAre(255, 511));
    pushCounting(fifo, 612, 1000);
    EXPECT_THAT(read(fifo, 8), ElementsAre(767, 1023, 1279, 1535));
}

TEST(TimedFIFO, TheWindowSlidesOnePercentFasterThanTheAudio) {
    TimedFIFO<int> fifo;
    fifo.initialize(1024, 2);
    EXPECT_THAT(read(fifo, 1, 0.5), IsEmpty()); // this time stays on the account
    pushCounting(fifo, 0, 2000, 200);

    // 100 values a second, in steps that are each worth only a fraction of one.
    for (int i = 0; i < 1000; ++i)
        read(fifo, 1, 0.002);
    // The 0.5 seconds from the empty read and 1000 * 0.002 make 2.5 seconds, worth 2.5 * 100 *
    // 1.01 = 252.5 values. So 252 are gone, and value number 252 is sample 2 * 252 + 1 = 505.
    EXPECT_THAT(read(fifo, 1), ElementsAre(2 * 252 + 1));
}

TEST(TimedFIFO, NeverDropsBelowTheMinimum) {
    TimedFIFO<int> fifo;
    fifo.initialize(16, 1);
    pushCounting(fifo, 0, 10);
    // The window is copied before anything is dropped. Sixty seconds are worth far more than ten
    // values, so the minimum of 4 decides: 0 to 5 go and 6 to 9 stay.
    EXPECT_THAT(read(fifo, 5, 60, 4), ElementsAre(0, 1, 2, 3, 4));
    EXPECT_THAT(read(fifo, 5, 60, 5), ElementsAre(6, 7, 8, 9));
    EXPECT_THAT(read(fifo, 5), ElementsAre(7, 8, 9));
}

TEST(TimedFIFO, KeepsItsRhythmWhenTheCountersWrap) {
    constexpr int period = 1 << 20;
    TimedFIFO<int> fifo;
    fifo.initialize(2, period);
    std::vector<int> block(period);
    for (int i = 0; i < 5000; ++i) { // more than 2^32 values
        // Only the last sample of each block is kept, so it alone needs a value. A 32-bit count of
        // samples wraps after 4096 of these blocks.
        block.back() = i;
        fifo.pushSamples(block, 44100);
    }
    EXPECT_THAT(read(fifo, 2), ElementsAre(4998, 4999));
}

TEST(TimedFIFOThreads, NeitherSideWaitsForTheOther) {
    // Copying one of these happens under the FIFO's lock, and can run the other side meanwhile.
    struct Intruder {
        std::function<void()> whileCopied;

        Intruder() = default;
        Intruder(Intruder&&) = default;
        // Runs the hook of the source on a push and that of the target on a read. The hook itself
        // is not assigned, so elements stored in the FIFO carry none. Joining the thread means
        // that a side which waited for the lock would hang here.
        Intruder& operator=(const Intruder& source) {
            if (source.whileCopied)
                std::thread(source.whileCopied).join();
            if (whileCopied)
                std::thread(whileCopied).join();
            return *this;
        }
    };
    TimedFIFO<Intruder> fifo;
    fifo.initialize(8, 1);
    std::array<Intruder, 8> plain;
    std::array<Intruder, 1> hooked;

    // During the push a reader comes by, gets nothing and is told that it was skipped.
    hooked[0].whileCopied = [&] {
        EXPECT_EQ(fifo.readOldestDataAndDropSome(plain, 0, 0), 0);
        EXPECT_TRUE(fifo.lastReadWasSkipped());
    };
    fifo.pushSamples(hooked, 1);
    // Now the roles are reversed: the writer arrives while the reader is copying, and its block is
    // discarded.
    hooked[0].whileCopied = [&] { fifo.pushSamples(plain, 1); };
    EXPECT_EQ(fifo.readOldestDataAndDropSome(hooked, 0, 0), 1);
    EXPECT_FALSE(fifo.lastReadWasSkipped());
    EXPECT_EQ(fifo.readOldestDataAndDropSome(plain, 0, 0), 1) << "the late block is lost";
}

TEST(TimedFIFOThreads, TheReaderAlwaysSeesValuesInOrder) {
    TimedFIFO<int> fifo;
    fifo.initialize(64, 4);
    const std::jthread writer = test::repeatInBackground([&fifo, next = 0]() mutable {
        // Blocks of 37 do not divide by 4, so the thinning has to carry over from block to block.
        pushCounting(fifo, std::exchange(next, next + 37), 37);
        std::this_thread::yield();
    });

    int windowsSeen = 0;
    EXPECT_TRUE(test::eventually([&] {
        const std::vector<int> window = read(fifo, 16, 0.001);
        // Values may be missing between two others when the reader falls behind, but they may
        // never run backwards.
        EXPECT_TRUE(std::ranges::is_sorted(window));
        return !window.empty() && ++windowsSeen == 200;
    }));
}

} // namespace
} // namespace varno
