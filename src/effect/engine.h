#pragma once

#include "dsp/delay_line.h"
#include "dsp/gain_smoother.h"
#include "dsp/hfc_follower.h"
#include "effect/envelope_timing.h"
#include "effect/oversampled_gain.h"
#include "effect/transient_design.h"

#include <array>
#include <cstdint>
#include <span>

namespace velmora {

/// The controls that shape the sound, in their own units.
struct Controls {
    float gainDb;
    float gainMultiplier;
    float speedMs;
    float releaseRatio;
    bool clipGain;
    halvex::WeightDistrib weighting;
    float detectorBassDb;
    bool saturation;
    float outputDb;
    float amountPercent;
    float dryMixDb;
};

/// Two channels of equal length. Mono is the same channel twice.
template <class T>
struct Stereo {
    std::span<T> left;
    std::span<T> right;

    std::size_t size() const noexcept { return left.size(); }
};

/// What the displays show of one piece.
struct DisplaySignals {
    std::span<const float> monoIn;
    std::span<const float> monoOut;
    std::span<const float> levelDb;
    std::span<const float> gain; ///< linear; its low-pass can undershoot to below 0
};

/// The whole signal chain, which knows nothing of hosts or parameters:
///
///     input -+- detector - timing - transient design -.
///            +- delay ------------------- oversampled gain -(+)- output
///            '- delay ------------------- dry gain ----------'
///
/// It belongs to the audio thread. Only a `reset` to a new sample rate allocates.
class Engine {
public:
    static constexpr int maxFrames = OversampledGain::maxFrames;

    /// After this much digital silence the engine rests, until the input moves again.
    static constexpr float tailSeconds = 2;

    /// Forgets all audio. The rate is positive and finite.
    void reset(double newSampleRate);

    /// Processes one piece of up to `maxFrames`. The output may overwrite the input.
    void process(const Controls& controls, Stereo<const float> input,
                 Stereo<float> output) noexcept;

    /// For the piece just processed, given its output. The spans hold until the next one.
    DisplaySignals displaySignals(Stereo<const float> output) noexcept;

private:
    using Scratch = std::array<float, maxFrames>;

    /// One channel's way past the gain computer.
    struct DelayedPath {
        halvex::DelayLine delay;
        Scratch samples;

        std::span<float> take(std::span<const float> input) noexcept;
    };

    void initialize();
    void clear() noexcept;

    bool isResting(Stereo<const float> input) noexcept;
    void detectLevel(const Controls& controls, Stereo<const float> input) noexcept;
    void computeGain(const Controls& controls) noexcept;
    Stereo<float> applyGain(const Controls& controls, Stereo<const float> input) noexcept;
    void mixDry(const Controls& controls, Stereo<const float> input, Stereo<float> wet,
                Stereo<float> output) noexcept;
    void outputSilence(Stereo<float> output) noexcept;

    std::span<float> piece(Scratch& scratch) const noexcept { return {scratch.data(), frames}; }

    double sampleRate = 0;
    std::int64_t silentFrames = 0;
    std::int64_t silenceLimit = 0;

    halvex::HFCFollower detector;
    EnvelopeTiming timing;
    TransientDesign transientDesign;
    OversampledGain oversampledGain;
    halvex::GainSmoother dryGain;
    halvex::DelayLine levelDelay;
    DelayedPath wetL, wetR, dryL, dryR;

    std::size_t frames = 0; // in the current piece
    Scratch monoIn, monoOut, levelDb, gain;
    Scratch attackTimes, releaseTimes, smoothTimes;
};

} // namespace velmora
