#pragma once

#include "core/allocation.h"

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <utility>

namespace varno {

/// What a thread runs. It lives on the heap so that its `NativeThread` can move meanwhile.
class ThreadStartRecord {
public:
    virtual ~ThreadStartRecord() = default;
    virtual void run() = 0;
};

/// A thread that starts when it is constructed and is joined when it is destroyed.
class NativeThread {
public:
    /// A `stackSize` of 0 bytes takes the system's default.
    template <std::invocable Body>
    explicit NativeThread(Body body, std::size_t stackSize = 0)
        : record(mallocNew<StartRecordFor<Body>>(std::move(body))) {
        start(stackSize);
    }

    NativeThread(NativeThread&&) noexcept = default;

    ~NativeThread() {
        if (record)
            join();
    }

private:
    template <class Body>
    struct StartRecordFor final : ThreadStartRecord {
        explicit StartRecordFor(Body toRun) : body(std::move(toRun)) {}
        void run() override { body(); }
        Body body;
    };

    void start(std::size_t stackSize) noexcept;
    void join() const noexcept;

    Owned<ThreadStartRecord> record; // null once moved from
    std::uintptr_t handle = 0;
};

/// Differs between any two threads that run at the same time.
std::uintptr_t currentThreadId() noexcept;

/// Offers the rest of the calling thread's time slice to others.
void yieldThread() noexcept;

/// The processors that are online: at least 1.
int processorCount() noexcept;

} // namespace varno
