#pragma once

#include <cstdint>

namespace varno {

/// Time since an arbitrary start, on a clock that never goes back.
std::int64_t monotonicMicroseconds() noexcept;

} // namespace varno
