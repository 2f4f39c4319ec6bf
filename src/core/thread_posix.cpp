/*
 * Implements threads on POSIX. The new thread borrows the start record from its NativeThread,
 * whose destructor joins before the record is freed.
 */
#include "core/fatal.h"
#include "core/thread.h"

#include <algorithm>

#include <pthread.h>
#include <sched.h>
#include <unistd.h>

namespace varno {
namespace {

void* posixThreadEntryPoint(void* record) {
    static_cast<ThreadStartRecord*>(record)->run();
    return nullptr;
}

} // namespace

void NativeThread::start(std::size_t stackSize) noexcept {
    pthread_attr_t attributes;
    require(pthread_attr_init(&attributes) == 0);
    if (stackSize != 0)
        require(pthread_attr_setstacksize(&attributes, stackSize) == 0);
    // `handle` is passed as the pthread_t itself, so this needs a platform where the two types
    // match.
    require(pthread_create(&handle, &attributes, posixThreadEntryPoint, record.get()) == 0);
    require(pthread_attr_destroy(&attributes) == 0);
}

void NativeThread::join() const noexcept {
    require(pthread_join(handle, nullptr) == 0);
}

std::uintptr_t currentThreadId() noexcept {
    return pthread_self();
}

void yieldThread() noexcept {
    sched_yield();
}

int processorCount() noexcept {
    // sysconf returns -1 on failure, which the lower bound turns into 1.
    return std::max(1, static_cast<int>(sysconf(_SC_NPROCESSORS_ONLN)));
}

} // namespace varno
