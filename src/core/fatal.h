#pragma once

#include <cstdlib>

namespace varno {

/// Stops the process at once. For broken invariants only: bad input from a host, a file or the
/// user is always refused quietly instead.
[[noreturn]] inline void fatal() noexcept {
    std::abort();
}

/// An assertion that release builds keep.
inline void require(bool condition) noexcept {
    if (!condition) [[unlikely]]
        fatal();
}

} // namespace varno
