#pragma once

#include <cmath>
#include <numbers>

namespace varno {

/// The same angle within [-pi, pi].
inline float normalizePhase(float radians) noexcept {
    return std::remainder(radians, 2 * std::numbers::pi_v<float>);
}

} // namespace varno
