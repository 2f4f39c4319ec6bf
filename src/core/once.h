#pragma once

#include "core/thread.h"

#include <atomic>
#include <concepts>

namespace varno {

/// Runs a short set-up exactly once. Unlike a lock or a local static it owns nothing and needs no
/// run-time library, so one at namespace scope leaves no trace when the plug-in is unloaded.
class Once {
public:
    /// On every thread, returns only after the first `setUp` has finished.
    template <std::invocable SetUp>
    void call(SetUp setUp) {
        if (State expected = State::pending; state.compare_exchange_strong(expected, State::busy)) {
            setUp();
            state = State::done;
        }
        while (state != State::done)
            yieldThread();
    }

private:
    enum class State { pending, busy, done };

    std::atomic<State> state = State::pending;
};

} // namespace varno
