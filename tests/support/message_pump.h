#pragma once

#include <windows.h>

#include <chrono>

// The Windows tests' side of the message loop: the windows they open live on the test's thread,
// so it must hand them their messages while it waits.

namespace test {

/// Handles every message that is waiting.
inline void pump() {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

/// Runs the message loop until `condition` holds; false when it still does not after a generous
/// time.
template <class Condition>
bool pumpUntil(Condition condition) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
        pump();
    }
    return true;
}

/// Lets the windows run for `milliseconds`.
inline void pumpFor(int milliseconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    pumpUntil([&] { return std::chrono::steady_clock::now() >= end; });
}

/// A point as a mouse message carries it.
inline LPARAM pointParam(int x, int y) {
    return MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y));
}

} // namespace test
