#pragma once

#include <cmath>

namespace varno {

/// Below this a step of an animation is not worth a redraw.
inline constexpr float easingRedrawThreshold = 0.001f;

/// Exponential easing: after `dt` seconds, `state` has gone the fraction 1 - e^(-dt speed) of the
/// way to `target`. `speed` is per second.
inline float easeToward(float state, float target, double dt, float speed) noexcept {
    const double k = std::exp(-dt * double(speed));
    return float(double(state) * k + double(target) * (1 - k));
}

/// Eases `state` and answers whether it moved by more than `easingRedrawThreshold`; a smaller
/// step is not kept, so the state settles once it is close.
inline bool animateToward(float& state, float target, double dt, float speed) noexcept {
    const float next = easeToward(state, target, dt, speed);
    if (!(std::fabs(next - state) > easingRedrawThreshold))
        return false;
    state = next;
    return true;
}

} // namespace varno
