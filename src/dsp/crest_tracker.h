#pragma once

#include <algorithm>
#include <cmath>

namespace halvex {

/// Follows a level in dB and tells how far its peaks stand above its average.
class CrestTracker {
public:
    void initialize(float sampleRate, float decaySeconds) noexcept {
        coefficient = static_cast<float>(std::exp(-1.0 / (decaySeconds * sampleRate)));
    }

    void restartAt(float peakDb, float averageDb) noexcept {
        peak = peakDb;
        average = averageDb;
    }

    /// Never negative, rounding included: the peak decays by the very same operations as the
    /// average.
    float nextSample(float levelDb) noexcept {
        const float share = (1 - coefficient) * levelDb;
        average = average * coefficient + share;
        peak = std::max(peak * coefficient + share, levelDb);
        return peak - average;
    }

private:
    float coefficient = 0;
    float peak = 0;
    float average = 0;
};

} // namespace halvex
