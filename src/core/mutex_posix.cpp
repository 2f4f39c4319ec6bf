/*
 * Implements the locks and condition variables on pthreads. The lock functions go through
 * native(), which creates the mutex on first use, and a failed lock, unlock, wait or notification
 * ends in require.
 */
#include "core/fatal.h"
#include "core/mutex.h"

#include <pthread.h>

namespace varno {
namespace {

/// Each lock gets a cache line of its own.
constexpr std::size_t mutexAlignment = 64;

} // namespace

struct UncheckedMutex::Native {
    pthread_mutex_t mutex;
};

UncheckedMutex::Native* UncheckedMutex::createNative() noexcept {
    auto* native = new (alignedReallocImpl(nullptr, sizeof(Native), mutexAlignment)) Native;
    pthread_mutexattr_t attributes;
    pthread_mutexattr_init(&attributes);
    // Lets the thread that holds the lock take it again; it must then unlock as many times.
    pthread_mutexattr_settype(&attributes, PTHREAD_MUTEX_RECURSIVE);
    pthread_mutex_init(&native->mutex, &attributes);
    pthread_mutexattr_destroy(&attributes);
    return native;
}

// Null comes from a lock that was never used.
void UncheckedMutex::destroyNative(Native* native) noexcept {
    if (!native)
        return;
    pthread_mutex_destroy(&native->mutex);
    alignedRelease(native, mutexAlignment);
}

void UncheckedMutex::lock() noexcept {
    require(pthread_mutex_lock(&native().mutex) == 0);
}

void UncheckedMutex::unlock() noexcept {
    require(pthread_mutex_unlock(&native().mutex) == 0);
}

// A busy mutex is an ordinary false here, so the result does not go through require.
bool UncheckedMutex::tryLock() noexcept {
    return pthread_mutex_trylock(&native().mutex) == 0;
}

struct ConditionVariable::Native {
    pthread_cond_t condition;
};

ConditionVariable::ConditionVariable() : native(mallocNew<Native>()) {
    require(pthread_cond_init(&native->condition, nullptr) == 0);
}

// Runs before the owner member frees the memory that holds the condition.
ConditionVariable::~ConditionVariable() {
    pthread_cond_destroy(&native->condition);
}

// pthread_cond_wait gives up one level of a recursive mutex. With a second level held, the
// notifying thread could never get the lock.
void ConditionVariable::wait(UncheckedMutex& mutex) noexcept {
    require(pthread_cond_wait(&native->condition, &mutex.native().mutex) == 0);
}

void ConditionVariable::notifyOne() noexcept {
    require(pthread_cond_signal(&native->condition) == 0);
}

void ConditionVariable::notifyAll() noexcept {
    require(pthread_cond_broadcast(&native->condition) == 0);
}

} // namespace varno
