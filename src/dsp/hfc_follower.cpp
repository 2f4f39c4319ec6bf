/*
 * Measures a frequency-weighted level in dB for each sample, through up to two meters that share
 * one spectrum analyzer. Input is cut into runs that end where an analysis falls due. Within a run
 * a meter smooths the level it holds and follows the bass energy; when the run ends in an
 * analysis, weighted spectral energy and bass energy make the new held level. `initialize` must
 * come first, since it builds the weight tables and scales that the rest reads.
 */
#include "dsp/hfc_follower.h"

#include "core/fatal.h"
#include "dsp/decibel.h"
#include "dsp/loudness_contour.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace halvex {
namespace {

using varno::Float4;

constexpr int analysesPerWindow = 16;
constexpr int firstCountedBin = 2; // below it, the bass envelope takes over
constexpr int detectorScaleQuarters = 16;
constexpr float contourPhon = 80;

/// With it, a full-scale sine under the flat weighting reads 0 dB.
constexpr float calibration = 0.18281583f;
// About -110 dB; added to the gain, it keeps the logarithm finite in silence.
constexpr float silenceFloorGain = 3.159046e-6f;
constexpr float initialLevelDb = -25;

constexpr float fastAttackSeconds = 0.00733f;
constexpr float fastReleaseSeconds = 0.028f;
constexpr float slowAttackSeconds = 0.009142f;
constexpr float slowReleaseSeconds = 0.0493f;
constexpr float bassEnergyPerBin = 3;
constexpr float slowBassBoost = 3.33f;

/// A raised cosine over the octaves, from +10 dB at the centre down to the floor.
float sybilWeightDb(float hz) noexcept {
    constexpr float centreHz = 3000;
    constexpr double halfWidthOctaves = 2;
    constexpr double floorDb = -30;
    constexpr double heightDb = 40;

    // The clamp to 1 holds the floor beyond two octaves, where the cosine would rise again. At
    // 6000 Hz, one octave up, the bump is 0.5 and the weight 0.5 * 40 - 30 = -10 dB.
    const double fromCentre = std::abs(std::log2(hz / centreHz)) / halfWidthOctaves;
    const double bump = std::cos(std::min(fromCentre, 1.0) * std::numbers::pi) * 0.5 + 0.5;
    return static_cast<float>(bump * heightDb + floorDb);
}

// A contour tells the level needed for equal loudness, so adding it favours what the ear hears
// poorly, and negating it does the opposite.
float weightDb(WeightDistrib distribution, float hz) noexcept {
    switch (distribution) {
    case WeightDistrib::inverseLoudness:
        return equalLoudnessContourISO226(hz, contourPhon);
    case WeightDistrib::flat:
        return 0;
    case WeightDistrib::loudness:
        return -equalLoudnessContourISO226(hz, contourPhon);
    case WeightDistrib::sybil:
        return sybilWeightDb(hz);
    }
    varno::fatal();
}

} // namespace

void HFCFollower::fillFFTWeights(std::span<float> weights, WeightDistrib distribution, int fftSize,
                                 float sampleRate, int scaleQuarters) noexcept {
    // The scale counts in quarters: 16 gives a gain of 4.
    const float unity = static_cast<float>(scaleQuarters) * 0.25f;
    const int lastBin = fftSize / 2;
    for (int bin = 0; bin <= lastBin; ++bin) {
        const float hz = static_cast<float>(bin) * sampleRate / static_cast<float>(fftSize);
        // Bins 0 and 1 skip the weighting, which also keeps 0 Hz away from the logarithm.
        weights[bin] = bin < firstCountedBin ? unity : unity * dbToGain(weightDb(distribution, hz));
    }
    std::fill(weights.begin() + lastBin + 1, weights.end(), 0.0f);
}

void HFCFollower::initialize(float sampleRate) {
    const int size = windowSizeFor(sampleRate);
    analyzer.initialize(size, size, size / analysesPerWindow, {varno::WindowType::hamming}, false);

    // Tables for all distributions are built here, indexed by the enum's value, so choosing
    // another one later allocates nothing.
    for (int distribution = 0; distribution < std::ssize(energyWeights); ++distribution) {
        varno::AlignedBuffer<float>& weights = energyWeights[distribution];
        weights.resize(size / 2 + 1 + varno::Spectrum::padding);
        fillFFTWeights(weights, static_cast<WeightDistrib>(distribution), size, sampleRate,
                       detectorScaleQuarters);
        // The bass envelope stands in for these bins, so leaving their unity weights would count
        // the bass twice.
        std::fill_n(weights.begin(), firstCountedBin, 0.0f);
        // The weights are gains but multiply power, hence the squares.
        for (float& weight : weights)
            weight *= weight;
    }

    meterA.initialize(sampleRate, fastAttackSeconds, fastReleaseSeconds);
    meterB.initialize(sampleRate, slowAttackSeconds, slowReleaseSeconds);
    // The window size cancels against the one in `normalisation`: at a `bassGain` of 1, bass
    // energy counts 3 * 0.1828 = 0.55 times, whatever the window.
    fastBassScale = static_cast<float>(size) * bassEnergyPerBin;
    slowBassScale = fastBassScale * slowBassBoost;
    normalisation = calibration / static_cast<float>(size);
    clear();
}

void HFCFollower::clear() noexcept {
    analyzer.clear();
    meterA.clear();
    meterB.clear();
}

void HFCFollower::nextBuffer(std::span<const float> input, std::span<float> levelA,
                             std::span<float> levelB, float bassGain) noexcept {
    const float bassScale = bassGain * bassGain * fastBassScale;
    for (std::size_t done = 0; done < input.size();) {
        // Ending each run at the next analysis means that a new level can appear only at a run's
        // last sample.
        const std::size_t count = std::min(input.size() - done, analyzer.samplesUntilAnalysis());
        const std::span<const float> run = input.subspan(done, count);
        const bool endsInAnalysis = analyzer.feed(run);

        measure(meterA, weighting, bassScale, endsInAnalysis, run, levelA.subspan(done, count));
        // With an empty `levelB` the second meter stands still and keeps its old state.
        if (!levelB.empty()) {
            measure(meterB, WeightDistrib::inverseLoudness, slowBassScale, endsInAnalysis, run,
                    levelB.subspan(done, count));
        }
        done += count;
    }
}

void HFCFollower::measure(Meter& meter, WeightDistrib distribution, float bassScale,
                          bool endsInAnalysis, std::span<const float> input,
                          std::span<float> level) const noexcept {
    const float bassEnergy = meter.followAllButLast(input, level.data());
    if (endsInAnalysis) {
        // The envelope's kernels are signed sums and can dip below zero, which must not reach the
        // square root.
        const float energy = weightedEnergy(distribution) + std::max(bassEnergy * bassScale, 0.0f);
        meter.heldDb = gainToDb(std::sqrt(energy * normalisation) + silenceFloorGain);
    }
    // The one smoother step that `followAllButLast` left over, taken after `heldDb` may have
    // changed.
    level.back() = meter.smoother.nextSample(meter.heldDb);
}

float HFCFollower::weightedEnergy(WeightDistrib distribution) const noexcept {
    const varno::Spectrum& spectrum = analyzer.spectrum();
    const float* weights = energyWeights[static_cast<int>(distribution)].data();

    Float4 sums = 0.0f;
    // The last group of four may reach past the last bin, where the zeroed padding makes it add
    // nothing.
    for (int bin = 0; bin < spectrum.numBins(); bin += 4)
        sums += Float4::load(weights + bin) * spectrum.power<Float4>(bin);
    return varno::sumOfLanes(sums);
}

void HFCFollower::Meter::initialize(float sampleRate, float bassAttack,
                                    float bassRelease) noexcept {
    const float windowSeconds = static_cast<float>(windowSizeFor(sampleRate)) / sampleRate;
    // The cutoff is one cycle per window, which is the frequency of bin 1: 46.9 Hz for 1024
    // samples at 48 kHz.
    bassFilter.initialize({IIRType::lowPass, IIRDesign::bessel, 2, 1 / windowSeconds}, sampleRate);
    bassEnvelope.initialize(sampleRate, bassAttack, bassRelease);
    smoother.calcMults(sampleRate, smoothingSecondsFor(sampleRate));
}

void HFCFollower::Meter::clear() noexcept {
    bassFilter.clear();
    bassEnvelope.clear();
    // Smoother and held level start out equal, so the output rests at -25 dB until the first
    // analysis.
    smoother.settleAt(initialLevelDb);
    heldDb = initialLevelDb;
}

/// Takes the bass through all of `input` and returns its energy. The last sample of `level` is left
/// out, since an analysis may yet change it.
///
/// Each of these recursions spends most of its time waiting for its own last result, so they share
/// one loop and wait together. For the same reason the filter runs a sample ahead of the envelope.
float HFCFollower::Meter::followAllButLast(std::span<const float> input,
                                           float* __restrict level) noexcept {
    const auto bassPower = [this](float x) {
        const float bass = bassFilter.nextSample(x);
        return bass * bass;
    };
    // `input` must hold at least one sample. For four samples, the loop writes levels 0 to 2 and
    // feeds powers 0 to 2 to the envelope, and the return takes power 3.
    float power = bassPower(input[0]);
    for (std::size_t i = 1; i < input.size(); ++i) {
        const float next = bassPower(input[i]);
        level[i - 1] = smoother.nextSample(heldDb);
        bassEnvelope.process(power);
        power = next;
    }
    return bassEnvelope.process(power);
}

} // namespace halvex
