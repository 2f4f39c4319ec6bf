#pragma once

#include "core/mutex.h"

#include <atomic>
#include <cstdint>

namespace varno {

/// A condition variable made of two semaphores and a counter lock, for Windows. Any number of
/// threads may wait and notify at once; a wake-up goes only to threads that were waiting when it
/// was given, and none is lost to a waiter that arrives or times out meanwhile.
///
/// A batch of wake-ups is handed from waiter to waiter through the queue semaphore, one at a time,
/// while the gate semaphore keeps newcomers out; the last waiter of the batch opens the gate again.
class Win32ConditionVariable {
public:
    static constexpr std::uint32_t forever = 0xFFFFFFFF;

    Win32ConditionVariable() noexcept;
    Win32ConditionVariable(const Win32ConditionVariable&) = delete;
    Win32ConditionVariable& operator=(const Win32ConditionVariable&) = delete;
    ~Win32ConditionVariable();

    /// The caller holds `mutex` exactly once; it is released for the length of the wait and held
    /// again on return. False when `timeoutMs` milliseconds passed without a wake-up.
    bool wait(std::uint32_t timeoutMs, UncheckedMutex& mutex) noexcept;

    /// Wakes one waiter, or all. With nobody waiting nothing happens, and nothing is remembered.
    void notify(bool all) noexcept;

private:
    void enterCounterLock() noexcept;
    void leaveCounterLock() noexcept;

    void* gate;          // semaphore of count 1: open while no batch of wake-ups is under way
    void* queue;         // semaphore on which the waiters sleep
    void* counterLock;   // a critical section, which guards the counters
    int waitersGone = 0; // left without being woken, yet still counted in `waitersBlocked`
    // Also counted up under the gate alone, and read before `notify` takes the gate.
    std::atomic<int> waitersBlocked = 0;
    int waitersToUnblock = 0; // wake-ups of the present batch that nobody has taken yet
};

} // namespace varno
