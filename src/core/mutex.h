#pragma once

#include "core/allocation.h"

#include <atomic>

namespace varno {

/// A recursive lock that creates the system's object on first use, so constructing one is free.
/// "Unchecked" because no caller sees an error: a failed operation stops the process.
class UncheckedMutex {
public:
    constexpr UncheckedMutex() = default;
    ~UncheckedMutex() { destroyNative(handle.load()); }

    /// Call this beforehand on a lock that the audio thread will take: the first use allocates.
    void lazyThreadSafeInitialization() noexcept {
        if (handle.load())
            return;
        Native* none = nullptr;
        if (Native* fresh = createNative(); !handle.compare_exchange_strong(none, fresh))
            destroyNative(fresh);
    }

    void lock() noexcept;
    void unlock() noexcept;
    [[nodiscard]] bool tryLock() noexcept;

private:
    friend class ConditionVariable;
    struct Native;

    static Native* createNative() noexcept;
    static void destroyNative(Native* native) noexcept;

    Native& native() noexcept {
        lazyThreadSafeInitialization();
        return *handle.load();
    }

    std::atomic<Native*> handle = nullptr;
};

/// Holds a lock for a scope.
class ScopedLock {
public:
    explicit ScopedLock(UncheckedMutex& toHold) noexcept : mutex(toHold) { mutex.lock(); }
    ScopedLock(const ScopedLock&) = delete;
    ScopedLock& operator=(const ScopedLock&) = delete;
    ~ScopedLock() { mutex.unlock(); }

private:
    UncheckedMutex& mutex;
};

/// Holds a lock for a scope if it is free, and never waits. True when it got the lock.
class ScopedTryLock {
public:
    explicit ScopedTryLock(UncheckedMutex& mutex) noexcept
        : held(mutex.tryLock() ? &mutex : nullptr) {}
    ScopedTryLock(const ScopedTryLock&) = delete;
    ScopedTryLock& operator=(const ScopedTryLock&) = delete;

    ~ScopedTryLock() {
        if (held)
            held->unlock();
    }

    explicit operator bool() const noexcept { return held != nullptr; }

private:
    UncheckedMutex* held;
};

/// Parks threads until they are notified. They may also wake for no reason, so wait in a loop.
class ConditionVariable {
public:
    ConditionVariable();
    ~ConditionVariable();

    /// The caller holds `mutex` exactly once; it is released for the length of the wait.
    void wait(UncheckedMutex& mutex) noexcept;
    void notifyOne() noexcept;
    void notifyAll() noexcept;

private:
    struct Native;
    Owned<Native> native;
};

} // namespace varno
