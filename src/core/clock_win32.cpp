#include "core/clock.h"

#include <windows.h>

namespace varno {

std::int64_t monotonicMicroseconds() noexcept {
    // Both calls always succeed on systems since Windows XP, and the frequency is fixed at boot.
    LARGE_INTEGER frequency;
    LARGE_INTEGER now;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&now);
    const std::int64_t ticksPerSecond = frequency.QuadPart;
    const std::int64_t ticks = now.QuadPart;
    // Apart, so that the product does not overflow after a few days of uptime.
    return ticks / ticksPerSecond * 1'000'000 + ticks % ticksPerSecond * 1'000'000 / ticksPerSecond;
}

} // namespace varno
