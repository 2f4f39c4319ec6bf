#include "core/win32_condition_variable.h"

#include "core/fatal.h"

#include <windows.h>

namespace varno {
namespace {

constexpr DWORD counterLockSpinCount = 40;
constexpr LONG mostWaiters = 0x7FFFFFFF;
/// Beyond this many waiters that left, they are taken off the count of blocked ones at once.
constexpr int waitersGoneLimit = 0x3FFFFFFF;

void acquire(void* semaphore) noexcept {
    require(WaitForSingleObject(semaphore, INFINITE) == WAIT_OBJECT_0);
}

void release(void* semaphore) noexcept {
    require(ReleaseSemaphore(semaphore, 1, nullptr));
}

} // namespace

Win32ConditionVariable::Win32ConditionVariable() noexcept
    : gate(CreateSemaphoreA(nullptr, 1, 1, nullptr)),
      queue(CreateSemaphoreA(nullptr, 0, mostWaiters, nullptr)),
      counterLock(std::malloc(sizeof(CRITICAL_SECTION))) {
    require(gate && queue);
    if (!counterLock)
        outOfMemory();
    require(InitializeCriticalSectionAndSpinCount(static_cast<CRITICAL_SECTION*>(counterLock),
                                                  counterLockSpinCount));
}

Win32ConditionVariable::~Win32ConditionVariable() {
    CloseHandle(gate);
    CloseHandle(queue);
    DeleteCriticalSection(static_cast<CRITICAL_SECTION*>(counterLock));
    std::free(counterLock);
}

void Win32ConditionVariable::enterCounterLock() noexcept {
    EnterCriticalSection(static_cast<CRITICAL_SECTION*>(counterLock));
}

void Win32ConditionVariable::leaveCounterLock() noexcept {
    LeaveCriticalSection(static_cast<CRITICAL_SECTION*>(counterLock));
}

bool Win32ConditionVariable::wait(std::uint32_t timeoutMs, UncheckedMutex& mutex) noexcept {
    acquire(gate);
    ++waitersBlocked;
    release(gate);

    mutex.unlock();
    const DWORD result = WaitForSingleObject(queue, timeoutMs);
    require(result == WAIT_OBJECT_0 || result == WAIT_TIMEOUT);
    const bool timedOut = result == WAIT_TIMEOUT;

    enterCounterLock();
    int left = waitersToUnblock; // this waiter's place in the batch, counted from its end
    int staleWakeUps = 0;
    if (left != 0 && timedOut && waitersBlocked != 0) {
        // Another waiter still sleeps on the queue: it takes the wake-up that this one let pass,
        // and the batch goes on as if nothing had happened.
        --waitersBlocked;
        left = 0;
    } else if (left != 0) {
        // A waiter that timed out with nobody left to take its wake-up leaves that wake-up on the
        // queue, for the batch's last waiter to consume.
        if (timedOut)
            ++waitersGone;
        if (--waitersToUnblock == 0) {
            if (waitersBlocked != 0) {
                release(gate);
                leaveCounterLock();
                mutex.lock();
                return !timedOut;
            }
            staleWakeUps = waitersGone;
            waitersGone = 0;
        }
    } else if (++waitersGone == waitersGoneLimit) {
        acquire(gate);
        waitersBlocked -= waitersGone;
        release(gate);
        waitersGone = 0;
    }
    leaveCounterLock();

    if (left == 1) {
        for (; staleWakeUps > 0; --staleWakeUps)
            acquire(queue);
        release(gate);
    } else if (left > 1) {
        release(queue);
    }
    mutex.lock();
    return !timedOut;
}

void Win32ConditionVariable::notify(bool all) noexcept {
    enterCounterLock();
    if (waitersToUnblock != 0) {
        // The gate is closed, and the waiters of the batch pass the extra wake-ups along.
        if (waitersBlocked != 0) {
            if (all) {
                waitersToUnblock += waitersBlocked.exchange(0);
            } else {
                ++waitersToUnblock;
                --waitersBlocked;
            }
        }
        leaveCounterLock();
        return;
    }
    if (waitersBlocked > waitersGone) {
        acquire(gate);
        if (waitersGone != 0) {
            waitersBlocked -= waitersGone;
            waitersGone = 0;
        }
        if (all) {
            waitersToUnblock = waitersBlocked.exchange(0);
        } else {
            waitersToUnblock = 1;
            --waitersBlocked;
        }
        leaveCounterLock();
        release(queue);
        return;
    }
    leaveCounterLock();
}

} // namespace varno
