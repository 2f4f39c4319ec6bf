#pragma once

namespace velmora {

/// The delays, in samples, that let the audio wait for its gain curve.
struct PathDelays {
    int wet;   ///< before the oversampled gain
    int dry;   ///< the whole latency of the effect
    int level; ///< of the detector's level on display, to line it up with the gain
};

/// A sample rate that is not positive and finite stops the process: bindings refuse those first.
PathDelays pathDelaysFor(float sampleRate) noexcept;

} // namespace velmora
