/*
 * Tests the condition variable and the thread pool with the project's own clock and threads.
 * Waiters starts threads that sleep on one condition variable and counts how each wait ended. A
 * test starts them, waits until arrived confirms that they sleep, and only then notifies, because
 * a wake-up with nobody waiting is lost. The totals then show whether a wake-up went missing or
 * was handed out twice.
 */
#include "core/clock.h"
#include "core/thread_pool.h"
#include "core/win32_condition_variable.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>

namespace varno {
namespace {

// Thirty seconds, spent in full only when a condition fails to come true.
constexpr std::int64_t patienceMicroseconds = 30'000'000;

/// False when `condition` has still not come true after a generous time.
template <class Condition>
bool eventually(Condition condition) {
    const std::int64_t deadline = monotonicMicroseconds() + patienceMicroseconds;
    while (!condition()) {
        if (monotonicMicroseconds() > deadline)
            return false;
        yieldThread();
    }
    return true;
}

/// Threads that wait on one condition variable, each with its own time limit.
class Waiters {
public:
    /// The waiter is inside `wait` once `arrived()` counts it.
    void start(std::uint32_t timeoutMs) {
        threads.pushBack(NativeThread([this, timeoutMs] {
            const ScopedLock lock(mutex);
            // Counted while the mutex is held, which is released only inside wait. Whoever gets
            // the mutex and sees the count therefore knows that the waiter is asleep or already
            // past it.
            ++waiting;
            (condition.wait(timeoutMs, mutex) ? woken : timedOut)++;
        }));
    }

    /// The mutex is free only once every counted waiter has gone to sleep.
    bool arrived(int count) {
        return eventually([&] {
            const ScopedLock lock(mutex);
            return waiting == count;
        });
    }

    void notify(bool all) {
        const ScopedLock lock(mutex);
        condition.notify(all);
    }

    /// Waits from the calling thread.
    bool wait(std::uint32_t timeoutMs) {
        const ScopedLock lock(mutex);
        return condition.wait(timeoutMs, mutex);
    }

    // Destroying the threads waits for them to end, so waiters without a time limit must have been
    // woken before.
    void join() { threads.clear(); }

    UncheckedMutex mutex;
    Win32ConditionVariable condition;
    // Guarded by the mutex. It counts arrivals and does not go down when a waiter leaves.
    int waiting = 0;
    // Atomic because the tests read both totals without taking the mutex.
    std::atomic<int> woken = 0;
    std::atomic<int> timedOut = 0;

private:
    // Declared last and so destroyed first: the threads have ended before the mutex, condition and
    // counters they use go away.
    Vec<NativeThread> threads;
};

TEST(Win32ConditionVariableThreads, AWakeUpWithNobodyWaitingIsNotKept) {
    Waiters waiters;
    waiters.notify(false);
    waiters.notify(true);
    const std::int64_t start = monotonicMicroseconds();
    // Had either wake-up been kept, this would return true at once. The check below allows 1 of
    // the 10 milliseconds for a coarse timer.
    EXPECT_FALSE(waiters.wait(10));
    EXPECT_GE(monotonicMicroseconds() - start, 9'000);
}

TEST(Win32ConditionVariableThreads, NotifyingAllWakesOnlyThoseAlreadyWaiting) {
    Waiters waiters;
    for (int i = 0; i < 3; ++i)
        waiters.start(Win32ConditionVariable::forever);
    ASSERT_TRUE(waiters.arrived(3));
    waiters.notify(true);
    EXPECT_TRUE(eventually([&] { return waiters.woken == 3; }));

    // The latecomer must run into its time limit. A wake-up left over from the three would raise
    // woken to 4 instead.
    waiters.start(100);
    EXPECT_TRUE(eventually([&] { return waiters.timedOut == 1; }));
    waiters.join();
    EXPECT_EQ(waiters.woken, 3);
}

TEST(Win32ConditionVariableThreads, EachSingleWakeUpReleasesOneWaiter) {
    Waiters waiters;
    for (int i = 0; i < 3; ++i)
        waiters.start(Win32ConditionVariable::forever);
    ASSERT_TRUE(waiters.arrived(3));
    waiters.notify(false);
    waiters.notify(false);
    EXPECT_TRUE(eventually([&] { return waiters.woken == 2; }));

    // Give a third wake-up, had there been one, the time to arrive.
    EXPECT_FALSE(waiters.wait(100));
    EXPECT_EQ(waiters.woken, 2);
    // The last waiter has no time limit, so without this the join would never return.
    waiters.notify(false);
    waiters.join();
    EXPECT_EQ(waiters.woken, 3);
}

// A waiter whose time runs out just as a wake-up comes for it must neither swallow another
// waiter's wake-up nor leave the gate closed behind it.
TEST(Win32ConditionVariableThreads, TimeOutsRacingWakeUpsKeepWaitsAndWakeUpsPaired) {
    for (int round = 0; round < 200; ++round) {
        Waiters waiters;
        waiters.start(Win32ConditionVariable::forever);
        // Limits of 0, 1 and 2 milliseconds alternate with waking one or all, so that six rounds
        // go through every combination.
        waiters.start(round % 3);
        ASSERT_TRUE(waiters.arrived(2));
        waiters.notify(round % 2 == 0);
        ASSERT_TRUE(eventually([&] { return waiters.woken + waiters.timedOut >= 1; }));
        // If the short wait runs out first, the wake-up has to reach the other waiter and must not
        // vanish with the one that left.
        ASSERT_TRUE(eventually([&] { return waiters.woken >= 1; })) << "round " << round;
        // A single wake-up may have gone to the waiter with the time limit. The other would then
        // sleep for ever and block the join.
        waiters.notify(true);
        waiters.join();
        ASSERT_EQ(waiters.woken + waiters.timedOut, 2);

        // Nobody is waiting now, so a true here would be a wake-up left over from the race.
        ASSERT_FALSE(waiters.wait(0)) << "round " << round;
        // Lets arrived(1) count only the next waiter. The mutex is not needed, as the earlier
        // threads have been joined.
        waiters.waiting = 0;
        waiters.start(Win32ConditionVariable::forever);
        ASSERT_TRUE(waiters.arrived(1));
        waiters.notify(false);
        waiters.join();
        ASSERT_EQ(waiters.woken + waiters.timedOut, 3) << "round " << round;
    }
}

TEST(ThreadPoolWin32Threads, RunsEveryJobOnceWithAThreadIndexOfItsOwn) {
    ThreadPool pool(3);
    ASSERT_EQ(pool.numThreads(), 3);
    std::array<std::atomic<bool>, 3> busy{};
    for (int round = 0; round < 300; ++round) {
        std::array<std::atomic<int>, 12> runs{};
        const int count = round % 13;
        pool.parallelFor(count, [&](int job, int thread) {
            EXPECT_FALSE(busy.at(thread).exchange(true));
            ++runs.at(job);
            busy[thread] = false;
        });
        // Looks at all 12 counters, so a job index beyond the requested count would be noticed as
        // well.
        for (int job = 0; job < 12; ++job)
            ASSERT_EQ(runs[job], job < count ? 1 : 0) << "round " << round;
    }
}

TEST(ThreadPoolWin32Threads, WaitsForAPostedBatchAndStopsWhenIdle) {
    std::atomic<int> finished = 0;
    {
        ThreadPool pool(4);
        std::atomic<bool> go = false;
        const auto job = [&](int, int) {
            // Keeps all jobs unfinished until go is set, so the zero below shows that
            // parallelForAsync returned without waiting for them.
            EXPECT_TRUE(eventually([&] { return go.load(); }));
            ++finished;
        };
        pool.parallelForAsync(8, job);
        EXPECT_EQ(finished, 0);
        go = true;
        // Needed before the scope ends: go and job are declared after the pool and are therefore
        // destroyed before it.
        pool.waitForCompletion();
        EXPECT_EQ(finished, 8);
        // With nothing left to do, a second wait has to return instead of hanging.
        pool.waitForCompletion();
    }
    EXPECT_EQ(finished, 8);
}

} // namespace
} // namespace varno
