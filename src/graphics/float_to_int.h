#pragma once

#include <algorithm>
#include <cmath>

// Float to int for values that may come from anywhere: audio samples, a layout gone wrong. A plain
// conversion of NaN or of a value beyond the int range is undefined, so these give 0 for NaN and
// hold the rest within +-2^30, which lies far outside any picture and leaves room to add to.

namespace varno {

inline constexpr float intConversionLimit = 1073741824.0f; // 2^30, exact in a float

/// Towards zero.
inline int truncToInt(float v) noexcept {
    if (v != v)
        return 0;
    return static_cast<int>(std::clamp(v, -intConversionLimit, intConversionLimit));
}

inline int floorToInt(float v) noexcept {
    return truncToInt(std::floor(v));
}

inline int ceilToInt(float v) noexcept {
    return truncToInt(std::ceil(v));
}

/// A position held within +-2^30, NaN at 0: beyond that no pixel lies, and floats have no
/// fraction left.
inline float clampCoordinate(float v) noexcept {
    return v != v ? 0.0f : std::clamp(v, -intConversionLimit, intConversionLimit);
}

/// `v` held in [low, high]; NaN gives `low`.
inline float clampOrLow(float v, float low, float high) noexcept {
    return v >= low ? std::min(v, high) : low;
}

} // namespace varno
