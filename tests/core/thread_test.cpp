/*
 * Tests the mutex and the thread pool under contention. The mutex has to survive a race for its
 * first use and let its holder lock it again. The pool has to run each job exactly once, hand out
 * thread indices that no two running jobs share, and finish posted work before it is destroyed.
 */
#include "core/thread_pool.h"

#include "support/allocation_counter.h"
#include "support/threads.h"

#include <gtest/gtest.h>

#include <array>
#include <future>
#include <latch>
#include <vector>

namespace varno {
namespace {

TEST(MutexThreads, RacingFirstUsersEndUpWithOneLock) {
    for (int round = 0; round < 100; ++round) {
        // First use happens once per mutex, so each round needs a fresh one, and the latch
        // releases all four threads together.
        UncheckedMutex mutex;
        std::latch start(4);
        int total = 0;
        {
            Vec<NativeThread> threads;
            for (int i = 0; i < 4; ++i) {
                threads.pushBack(NativeThread([&] {
                    start.arrive_and_wait();
                    const ScopedLock lock(mutex);
                    // Yielding between the read and the write invites another thread in. Without
                    // exclusion two threads would read the same value and the total would stay
                    // below 4.
                    const int before = total;
                    yieldThread();
                    total = before + 1;
                }));
            }
        }
        ASSERT_EQ(total, 4);
    }
}

TEST(MutexThreads, StaysHeldUntilEveryLockIsUndone) {
    UncheckedMutex mutex;
    const auto isFreeForOthers = [&] {
        // The attempt has to come from another thread, since the holder itself would get the lock
        // again.
        return std::async(std::launch::async, [&] { return bool(ScopedTryLock(mutex)); }).get();
    };
    {
        const ScopedLock outer(mutex);
        { const ScopedLock inner(mutex); }
        EXPECT_FALSE(isFreeForOthers());
    }
    EXPECT_TRUE(isFreeForOthers());
}

TEST(ThreadPoolThreads, HasAsManyWorkersAsAskedForUpToTheLimit) {
    const int processors = static_cast<int>(std::thread::hardware_concurrency());
    // Zero asks for one worker per processor, still subject to the limit of 3.
    EXPECT_EQ(ThreadPool(0, 3).numThreads(), std::min(processors, 3));
    EXPECT_EQ(ThreadPool(5, 2).numThreads(), 2);

    ThreadPool pool(4, 0, 1 << 20);
    std::atomic<int> running = 0;
    pool.parallelFor(4, [&](int, int) {
        ++running;
        // Each job waits for the other three, so this succeeds only if four threads run at the
        // same time.
        EXPECT_TRUE(test::eventually([&] { return running == 4; }));
    });
}

TEST(ThreadPoolThreads, RunsEveryJobOnceWithAThreadIndexOfItsOwn) {
    ThreadPool pool(3);
    std::array<std::atomic<bool>, 3> busy{};
    for (int round = 0; round < 600; ++round) {
        std::vector<int> runs(round % 12);
        const test::AllocationCounter allocations;
        pool.parallelFor(static_cast<int>(runs.size()), [&](int job, int thread) {
            // A true from exchange would mean that two jobs ran under one thread index at once.
            EXPECT_FALSE(busy.at(thread).exchange(true));
            ++runs.at(job);
            busy[thread] = false;
        });
        // The counter starts after the vector is built, so it sees only what parallelFor does.
        ASSERT_EQ(allocations.calls(), 0u);
        ASSERT_EQ(runs, std::vector(runs.size(), 1));
    }
}

TEST(ThreadPoolThreads, ASingleJobRunsOnTheCaller) {
    ThreadPool pool(2);
    pool.waitForCompletion();
    std::uintptr_t runner = 0;
    pool.parallelFor(1, [&](int, int) { runner = currentThreadId(); });
    EXPECT_EQ(runner, currentThreadId());
}

TEST(ThreadPoolThreads, FinishesAPostedBatchBeforeItGoesAway) {
    std::atomic<int> done = 0;
    const auto job = [&](int, int) { ++done; };
    // The temporary pool is destroyed at the end of this statement, so its destructor must wait
    // for all 500 jobs. The job is a named variable because it has to outlive the call.
    ThreadPool(2).parallelForAsync(500, job);
    EXPECT_EQ(done, 500);
}

} // namespace
} // namespace varno
