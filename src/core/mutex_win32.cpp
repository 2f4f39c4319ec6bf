/*
 * Implements the locks on critical sections, which a thread may enter again while it owns them,
 * and hands condition variables over to Win32ConditionVariable. The section is created on first
 * use through native().
 */
#include "core/fatal.h"
#include "core/mutex.h"
#include "core/win32_condition_variable.h"

#include <windows.h>

namespace varno {
namespace {

/// A short spin before sleeping pays off for the brief holds of our locks.
constexpr DWORD criticalSectionSpinCount = 40;

} // namespace

struct UncheckedMutex::Native {
    CRITICAL_SECTION section;
};

UncheckedMutex::Native* UncheckedMutex::createNative() noexcept {
    auto* native = static_cast<Native*>(std::malloc(sizeof(Native)));
    if (!native)
        outOfMemory();
    // Initialized in its final place, because a critical section must not be moved or copied
    // afterwards.
    require(InitializeCriticalSectionAndSpinCount(&native->section, criticalSectionSpinCount));
    return native;
}

void UncheckedMutex::destroyNative(Native* native) noexcept {
    if (!native)
        return;
    // The section has to be deleted while its memory is still there.
    DeleteCriticalSection(&native->section);
    std::free(native);
}

// Entering and leaving a critical section cannot fail.

void UncheckedMutex::lock() noexcept {
    EnterCriticalSection(&native().section);
}

void UncheckedMutex::unlock() noexcept {
    LeaveCriticalSection(&native().section);
}

// Also succeeds when the calling thread already owns the section, and then needs its own unlock.
bool UncheckedMutex::tryLock() noexcept {
    return TryEnterCriticalSection(&native().section) != 0;
}

struct ConditionVariable::Native {
    Win32ConditionVariable condition;
};

ConditionVariable::ConditionVariable() : native(mallocNew<Native>()) {}

// Defaulted here and not in the header, because destroying the owned Native needs its complete
// type.
ConditionVariable::~ConditionVariable() = default;

void ConditionVariable::wait(UncheckedMutex& mutex) noexcept {
    native->condition.wait(Win32ConditionVariable::forever, mutex);
}

void ConditionVariable::notifyOne() noexcept {
    native->condition.notify(false);
}

void ConditionVariable::notifyAll() noexcept {
    native->condition.notify(true);
}

} // namespace varno
