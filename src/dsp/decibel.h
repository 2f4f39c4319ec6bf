/*
 * Converts between decibels and amplitude gain through natural logarithms.
 */
#pragma once

#include <cmath>

namespace halvex {

inline constexpr float nepersPerDb = 0.115129255f;
inline constexpr float dbPerNeper = 8.685889f;

/// Minus infinity gives 0.
inline float dbToGain(float db) noexcept {
    return std::exp(db * nepersPerDb);
}

// A gain of 0 gives minus infinity, a negative one NaN.
inline float gainToDb(float gain) noexcept {
    return dbPerNeper * std::log(gain);
}

} // namespace halvex
