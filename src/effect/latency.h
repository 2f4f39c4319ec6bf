#pragma once

namespace velmora {

/// The delays, in samples, that let the audio wait for its gain curve.
struct PathDelays {
    int wet;   ///< before the oversampled gain
    int dry;   ///< the whole latency of the effect
    int level; ///< of the detector's level on display, to line it up with the gain
};

/// The rate must have passed `isUsableSampleRate`: an absurd one stops the process.
PathDelays pathDelaysFor(float sampleRate) noexcept;

} // namespace velmora
