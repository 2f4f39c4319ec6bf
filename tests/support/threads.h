#pragma once

#include <chrono>
#include <thread>

namespace test {

/// False when `condition` has still not come true after a generous time.
template <class Condition>
bool eventually(Condition condition) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::yield();
    }
    return true;
}

/// Calls `step` over and over, on a thread that stops when it goes out of scope.
template <class Step>
std::jthread repeatInBackground(Step step) {
    return std::jthread([step](const std::stop_token& stop) mutable {
        while (!stop.stop_requested())
            step();
    });
}

} // namespace test
