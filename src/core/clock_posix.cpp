/*
 * Turns the CLOCK_MONOTONIC reading into whole microseconds: 2 s and 3,500 ns give 2,000,003.
 */
#include "core/clock.h"

#include <ctime>

namespace varno {

std::int64_t monotonicMicroseconds() noexcept {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return std::int64_t{now.tv_sec} * 1'000'000 + now.tv_nsec / 1'000;
}

} // namespace varno
