#pragma once

#include "dsp/envelope_blamp.h"
#include "dsp/iir_filter.h"

#include <array>
#include <span>

namespace velmora {

/// Time constants in seconds, one of each for every sample.
struct EnvelopeTimes {
    std::span<float> attack;
    std::span<float> release;
    std::span<float> smooth;
};

/// How the level's distance from its envelope becomes a gain.
struct GainCurve {
    float scaleDb;  ///< the gain for a level that stands 24 dB above its envelope
    float offsetDb; ///< the gain for a level that lies on it
    float clipDb;   ///< the limit, both ways
};

/// The gain computer. A transient stands above the level's envelope and its tail lies below; this
/// turns that distance into a smooth, linear gain. Audio thread only, and it never allocates.
class TransientDesign {
public:
    static constexpr halvex::IIRDescriptor gainSmootherDesc = {halvex::IIRType::lowPass,
                                                               halvex::IIRDesign::bessel, 2, 25};

    void initialize(float newSampleRate) noexcept;

    /// The gain then rises from 0 with the step response of its low-pass.
    void clear() noexcept;

    /// All spans are equally long. The `times` are used up.
    void nextBuffer(std::span<const float> levelDb, const EnvelopeTimes& times, GainCurve curve,
                    std::span<float> gain) noexcept;

private:
    void computeGainDb(std::span<const float> levelDb, const EnvelopeTimes& times, GainCurve curve,
                       std::span<float> gainDb) noexcept;

    float sampleRate = 0;
    halvex::EnvelopeBLAMP envelope;
    std::array<float, halvex::EnvelopeBLAMP::latency> levelHistory{}; // newest first
    float smoothState = 0;
    halvex::IIRFilter<2> gainFilter;
};

} // namespace velmora
