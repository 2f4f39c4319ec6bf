#pragma once

#include "dsp/crest_tracker.h"
#include "dsp/iir_filter.h"
#include "effect/transient_design.h"

#include <span>

namespace velmora {

/// Fits the envelope's times to the material: the further the level's peaks stand above its
/// average, the faster the envelope moves. Audio thread only, and it never allocates.
class EnvelopeTiming {
public:
    void initialize(double sampleRate) noexcept;

    /// The times then grow from 0 within about half a second, so that the envelope finds the level
    /// before it starts to lag behind it.
    void clear() noexcept;

    /// `speed` is the geometric mean of attack and release in seconds, at a crest of 1 dB.
    /// `releaseRatio` is release over attack. A crest of 0 gives infinite times.
    void nextBuffer(std::span<const float> levelDb, float speed, float releaseRatio,
                    const EnvelopeTimes& times) noexcept;

private:
    void trackCrest(std::span<const float> levelDb, std::span<float> crest,
                    std::span<float> warmup) noexcept;

    halvex::CrestTracker crestTracker;
    halvex::BiquadCoefficients crestSmoothing;
    halvex::BiquadSection<float> crestSmoother;
    int primingSamples = 0;
    double warmupDecay = 0;
    double warmupState = 1; // what the warm-up ramp still lacks of 1
};

} // namespace velmora
