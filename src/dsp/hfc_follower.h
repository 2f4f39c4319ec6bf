#pragma once

#include "core/vec.h"
#include "dsp/gamma_env.h"
#include "dsp/iir_filter.h"
#include "fft/fft_analyzer.h"

#include <array>
#include <span>

namespace halvex {

/// How much each frequency counts towards the detector's level.
enum class WeightDistrib {
    inverseLoudness, ///< most where the ear is least sensitive
    flat,
    loudness, ///< as the ear hears it
    sybil,    ///< a band around 3 kHz, where sibilants are
};

/// Measures the level of a mono signal in dB: the weighted energy of its short-time spectrum, plus
/// that of the bass, which is too low for the spectrum to resolve and has an envelope of its own.
///
/// It belongs to the audio thread, and only `initialize` allocates. The static functions are pure.
class HFCFollower {
public:
    /// What digital silence reads.
    static constexpr float silenceFloorDb = -110.00888f;

    /// The length of the analysis window, about 5 ms.
    static constexpr int windowSizeFor(float sampleRate) noexcept {
        if (sampleRate > 100000)
            return 1024;
        return sampleRate > 50000 ? 512 : 256;
    }

    /// The length of the smoothing that the levels get: three quarters of a window.
    static constexpr float smoothingSecondsFor(float sampleRate) noexcept {
        return static_cast<float>(windowSizeFor(sampleRate)) / sampleRate * 0.75f;
    }

    /// Fills in an amplitude weight for bins 0 to `fftSize` / 2, and 0 beyond them. A weight of
    /// 0 dB is `scaleQuarters` / 4, which bins 0 and 1 always get.
    static void fillFFTWeights(std::span<float> weights, WeightDistrib distribution, int fftSize,
                               float sampleRate, int scaleQuarters) noexcept;

    void initialize(float sampleRate);
    void clear() noexcept;

    /// Costs nothing: `initialize` has prepared them all.
    void setWeighting(WeightDistrib distribution) noexcept { weighting = distribution; }

    /// `levelA` has the chosen weighting, and its bass counts with the linear `bassGain`. `levelB`
    /// has a fixed `inverseLoudness` weighting and a slower bass; it is computed, and its state
    /// moves on, only when the span is not empty. Neither overlaps `input`.
    void nextBuffer(std::span<const float> input, std::span<float> levelA, std::span<float> levelB,
                    float bassGain) noexcept;

private:
    /// What each of the two outputs keeps for itself.
    struct Meter {
        IIRFilter<2> bassFilter;
        GammaEnv bassEnvelope;
        GammaKernel smoother;
        float heldDb = 0; // the last analysis' level

        void initialize(float sampleRate, float bassAttack, float bassRelease) noexcept;
        void clear() noexcept;
        float followAllButLast(std::span<const float> input, float* __restrict level) noexcept;
    };

    void measure(Meter& meter, WeightDistrib distribution, float bassScale, bool endsInAnalysis,
                 std::span<const float> input, std::span<float> level) const noexcept;
    float weightedEnergy(WeightDistrib distribution) const noexcept;

    varno::FFTAnalyzer analyzer;
    std::array<varno::AlignedBuffer<float>, 4> energyWeights; // by `WeightDistrib`
    WeightDistrib weighting = WeightDistrib::flat;

    Meter meterA;
    Meter meterB;
    float fastBassScale = 0;
    float slowBassScale = 0;
    float normalisation = 0;
};

} // namespace halvex
