// Precision and grouping are deliberate throughout. The slow single-precision followers stall a
// little short of their targets, so an algebraically equal form gives measurably different output.

#include "support/reference_engine.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <cstddef>
#include <cstdint>
#include <numbers>
#include <utility>

namespace velmora::reference {
namespace {

using Complex = std::complex<double>;

constexpr double pi = std::numbers::pi;
constexpr long double longPi = std::numbers::pi_v<long double>;
// This is ln(10) / 20, so exp(db * nepersPerDb) equals 10^(db / 20); dbPerNeper is the reciprocal.
constexpr float nepersPerDb = 0.115129255f;
constexpr float dbPerNeper = 8.685889f;
// Added to an amplitude before its logarithm is taken, so silence reads as floorDb, about -110 dB,
// instead of minus infinity.
constexpr float floorAmplitude = 3.159046e-6f;
constexpr float floorDb = -110.00888f;
constexpr float gainFilterHz = 25;

float dbToLinear(float db) {
    return std::exp(db * nepersPerDb);
}

/// Adds the half in the argument's own precision, which decides some delays.
template <class Number>
int nearest(Number x) {
    return int(std::floor(x + Number(0.5)));
}

// Doubles the segment with the rate to keep its duration: 256 samples at 48000 Hz and 512 at 96000
// Hz both last 5.33 ms. The limits are exclusive, so exactly 50000 Hz still gives 256.
int analysisSize(float rate) {
    return rate > 100000 ? 1024 : rate > 50000 ? 512 : 256;
}

struct Biquad {
    double b0 = 0, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;

    float next(float input) {
        const double x = input;
        const double y = (b1 * x1 + b0 * x - a1 * y1) + (b2 * x2 - a2 * y2);
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return float(y);
    }
};

/// `pole`, its conjugate and two zeros at -1, with unit gain at 0 Hz.
Biquad lowPassFromPolePair(Complex pole) {
    // Multiplying out the pole pair gives -2 Re(p) and |p|^2; std::norm is the squared magnitude.
    const double a1 = -2 * pole.real();
    const double a2 = std::norm(pole);
    // Two zeros at -1 contribute 4 at 0 Hz, which this gain cancels. A pole at 0.5 gives a1 = -1,
    // a2 = 0.25 and gain 0.0625, so the numerator sum 0.25 equals the denominator sum.
    const double gain = 1 / (4 / (1 + a1 + a2));
    return {.b0 = gain, .b1 = 2 * gain, .b2 = gain, .a1 = a1, .a2 = a2};
}

/// Second order, by the matched z-transform.
Biquad besselLowPass(float cutoffHz, double rate) {
    constexpr Complex analogPole{-1.5, 0.866};
    // The matched z-transform maps an analogue pole s to exp(s / rate); analogPole is in units of
    // the angular cutoff.
    return lowPassFromPolePair(std::exp(analogPole * (2 * pi * (cutoffHz / rate))));
}

/// Type I, of order 1 or 2, by the bilinear transform. `cutoff` is a fraction of the rate.
Biquad chebyshevLowPass(int order, float cutoff, double rippleDb) {
    // The root is the ripple factor: 1 dB of ripple gives sqrt(1.2589 - 1), about 0.509.
    const double mu = std::asinh(1 / std::sqrt(std::pow(10.0, rippleDb / 10) - 1)) / order;
    // The tangent pre-warps the cutoff to make up for the bilinear transform's bent frequency
    // axis. The cutoff must stay below 0.5, where the tangent has its pole.
    const auto warp = double(std::tan(longPi * cutoff));
    const auto bilinear = [warp](Complex s) { return (1.0 + warp * s) / (1.0 - warp * s); };
    if (order == 2) {
        // The sign of the angle has no effect, because lowPassFromPolePair uses only the pole's
        // real part and magnitude.
        const double theta = -pi / 4;
        return lowPassFromPolePair(
            bilinear({-std::sinh(mu) * std::cos(theta), std::cosh(mu) * std::sin(theta)}));
    }
    const double a1 = -bilinear(-1 / std::sinh(mu)).real(); // not the textbook's -sinh(mu)
    const double gain = 1 / (2 / (1 + a1));
    return {.b0 = gain, .b1 = gain, .a1 = a1};
}

// Rows must stay in ascending hz: loudnessContourDb searches them by bisection and takes the first
// and last as the ends of the range.
struct LoudnessRow {
    double hz, alpha, transferDb, thresholdDb;
};

/// ISO 226:2003.
constexpr std::array<LoudnessRow, 29> loudnessTable{{
    {20, 0.532, -31.6, 78.5},    {25, 0.506, -27.2, 68.7},   {31.5, 0.480, -23.0, 59.5},
    {40, 0.455, -19.1, 51.1},    {50, 0.432, -15.9, 44.0},   {63, 0.409, -13.0, 37.5},
    {80, 0.387, -10.3, 31.5},    {100, 0.367, -8.1, 26.5},   {125, 0.349, -6.2, 22.1},
    {160, 0.330, -4.5, 17.9},    {200, 0.315, -3.1, 14.4},   {250, 0.301, -2.0, 11.4},
    {315, 0.288, -1.1, 8.6},     {400, 0.276, -0.4, 6.2},    {500, 0.267, 0.0, 4.4},
    {630, 0.259, 0.3, 3.0},      {800, 0.253, 0.5, 2.2},     {1000, 0.250, 0.0, 2.4},
    {1250, 0.246, -2.7, 3.5},    {1600, 0.244, -4.1, 1.7},   {2000, 0.243, -1.0, -1.3},
    {2500, 0.243, 1.7, -4.2},    {3150, 0.243, 2.5, -6.0},   {4000, 0.242, 1.2, -5.4},
    {5000, 0.242, -2.1, -1.5},   {6300, 0.245, -7.1, 6.0},   {8000, 0.254, -11.2, 12.6},
    {10000, 0.271, -10.7, 13.9}, {12500, 0.301, -3.1, 12.3},
}};

// The sound pressure level at which a tone of the row's frequency is as loud as `phon`. As a
// check, the 1000 Hz row at 80 phon gives about 80.01 dB.
double soundPressureDb(const LoudnessRow& row, double phon) {
    const double threshold = 0.4 * std::pow(10.0, (row.thresholdDb + row.transferDb) / 10 - 9);
    const double a =
        4.47e-3 * (std::pow(10.0, 0.025 * phon) - 1.15) + std::pow(threshold, row.alpha);
    return 10 / row.alpha * std::log10(a) - row.transferDb + 94;
}

/// The 80 phon contour, relative to 80 dB.
float loudnessContourDb(double hz) {
    constexpr double phon = 80;
    constexpr double trebleRiseDb = 7.8;
    constexpr double trebleSpanHz = 10000;
    const LoudnessRow& first = loudnessTable.front();
    const LoudnessRow& last = loudnessTable.back();
    if (hz <= first.hz)
        return float(soundPressureDb(first, phon) - phon);
    // Above the table the contour climbs in a straight line: 22500 Hz lies 10000 Hz past the last
    // row and gets 7.8 dB more than it. Below the table the first row's value is held.
    if (hz >= last.hz) {
        const double riseDb = (hz - last.hz) / trebleSpanHz * trebleRiseDb;
        return float(soundPressureDb(last, phon) + riseDb - phon);
    }
    // Both ends are dealt with above, so `above` is neither the first row nor past the last, and
    // `above - 1` is valid. Interpolation is linear in hertz: 900 Hz lies halfway between the 800
    // and 1000 rows.
    const auto* const above = std::ranges::upper_bound(loudnessTable, hz, {}, &LoudnessRow::hz);
    const auto* const below = above - 1;
    const double fraction = (hz - below->hz) / (above->hz - below->hz);
    return float(std::lerp(soundPressureDb(*below, phon), soundPressureDb(*above, phon), fraction) -
                 phon);
}

/// A raised cosine, four octaves wide.
float sybilBandDb(float hz) {
    constexpr float centreHz = 3000;
    constexpr float outsideDb = -30;
    constexpr float heightDb = 40;
    // The band runs from 750 to 12000 Hz. It peaks at 10 dB at the centre, passes -10 dB one
    // octave away and reaches -30 dB at two, so it joins the outside value without a step.
    const long double octaves = std::log2(static_cast<long double>(hz) / centreHz);
    if (std::abs(octaves) > 2)
        return outsideDb;
    return float((std::cos(octaves * longPi / 2) * 0.5L + 0.5L) * heightDb + outsideDb);
}

// The order is part of the interface: detect() casts its number straight to this type, and
// Engine::process adds 1 to the control, so control value 0 selects flat.
enum class Distribution { inverseLoudness, flat, loudness, sybil };

float weightDb(Distribution distribution, float hz) {
    if (distribution == Distribution::flat)
        return 0;
    if (distribution == Distribution::sybil)
        return sybilBandDb(hz);
    // The contour is high where the ear is less sensitive, so using it as it stands lifts those
    // bins and negating it lowers them.
    return distribution == Distribution::loudness ? -loudnessContourDb(hz) : loudnessContourDb(hz);
}

/// Radix 2, forward, unscaled.
struct Fft {
    std::vector<std::size_t> bitReversed;
    std::vector<Complex> twiddles, bins;

    explicit Fft(std::size_t size) : bitReversed(size), bins(size) {
        // Builds each reversal from that of i / 2, moved down one bit, with the lowest bit of i
        // put on top. With size 8, index 3 (011) becomes 2 + 4 = 6 (110). The size must be a power
        // of two.
        for (std::size_t i = 1; i < size; ++i)
            bitReversed[i] = bitReversed[i / 2] / 2 + (i % 2) * (size / 2);
        for (std::size_t k = 0; k < size / 2; ++k)
            twiddles.push_back(std::polar(1.0, -2 * pi * double(k) / double(size)));
    }

    // Needs at least as many input values as there are bins. Writing them in bit-reversed order
    // lets the butterflies below work in place and leave the bins in natural order.
    void transform(std::span<const float> input) {
        const std::size_t size = bins.size();
        for (std::size_t i = 0; i < size; ++i)
            bins[bitReversed[i]] = input[i];
        for (std::size_t half = 1; half < size; half *= 2) {
            for (std::size_t k = 0; k < half; ++k) {
                // One table serves all stages: the first stage uses entry 0 alone, the last steps
                // through every entry.
                const Complex twiddle = twiddles[k * (size / 2 / half)];
                for (std::size_t i = k; i < size; i += 2 * half) {
                    const Complex odd = bins[i + half] * twiddle;
                    // The difference is stored first because it needs the old bins[i], which the
                    // next line overwrites.
                    bins[i + half] = bins[i] - odd;
                    bins[i] += odd;
                }
            }
        }
    }
};

/// What the detector's two outputs share: the low band and the spectrum of the last samples.
struct Analysis {
    // Must stay the first member: period, the filter, the transform and the buffers are
    // initialised from it.
    int size;
    // The hop between segments: 16 samples for a size of 256, so neighbouring segments share 15/16
    // of their samples.
    int period = size / 16;
    Biquad bassFilter;
    Fft fft;
    std::vector<float> window, segment, windowed;
    float scale = 0;
    float bass = 0;
    bool isFresh = false; // whether the last sample completed a segment

    // The low band's cutoff is the width of one bin, rate / size: 187.5 Hz at 48000 Hz.
    explicit Analysis(float rate)
        : size(analysisSize(rate)), bassFilter(besselLowPass(1 / (float(size) / rate), rate)),
          fft(size), window(size), windowed(size) {
        double sum = 0;
        for (int i = 0; i < size; ++i) {
            window[i] = float(0.54 - 0.46 * std::cos(double(2 * longPi * i / size))); // Hamming
            sum += window[i];
        }
        // Combines the hop fraction 1/16 with the reciprocal of the window's mean. The mean is
        // 0.54, so the scale comes to about 0.116 at every size.
        scale = (float(period) / float(size)) * float(size / sum);
    }

    // Call once per sample, before the meters read the result. The first spectrum appears after
    // `size` samples and a new one every `period` after that; isFresh holds for that one sample
    // only, while the low band moves on every sample.
    void feed(float x) {
        bass = bassFilter.next(x);
        segment.push_back(x);
        isFresh = std::ssize(segment) == size;
        if (!isFresh)
            return;
        for (int i = 0; i < size; ++i)
            windowed[i] = segment[i] * window[i] * scale;
        fft.transform(windowed);
        segment.erase(segment.begin(), segment.begin() + period);
    }

    float power(int bin) const {
        const auto re = float(fft.bins[bin].real());
        const auto im = float(fft.bins[bin].imag());
        return re * re + im * im;
    }
};

/// Four lanes of four one-pole stages and one lone pole, summed to a gamma-shaped response.
struct GammaKernel {
    using Lanes = std::array<float, 4>;
    static constexpr Lanes laneFractions{0.41732687f, 0.17722191f, 0.32733214f, 0.3226667f};
    static constexpr float zFraction = 0.091638036f;

    Lanes mults{};
    std::array<Lanes, 4> stages{};
    float zMult = 0, z = 0;

    GammaKernel(float rate, float seconds, float start) {
        // Solves for the one-pole coefficient whose response is 3 dB down at w radians per sample.
        // From pi upwards e is held at 3, its largest value, because the cosine would turn back
        // and slow the stage again; the coefficient then stays at about 0.83.
        const auto multiplier = [&](double fraction) {
            const double w = double(2 * longPi / rate) / (fraction * seconds);
            const double e = w < pi ? 2 - std::cos(w) : 3;
            return float(1 + std::sqrt(e * e - 1) - e);
        };
        std::ranges::transform(laneFractions, mults.begin(), multiplier);
        zMult = multiplier(zFraction);
        restartFrom(start);
    }

    // The output sums its five terms with signs that add up to 1, so a kernel filled with v
    // answers v to an input of v. This lets a follower switch kernels without a jump.
    void restartFrom(float value) {
        stages.fill({value, value, value, value});
        z = value;
    }

    float next(float x) {
        // A copy, because the loop overwrites the last stage while the cross feeds need the
        // previous sample's values.
        const Lanes old = stages.back();
        // Only lane 0 hears the input. The lone pole z follows lane 0 and feeds lane 1, lane 1
        // feeds lane 2, and lane 0 also feeds lane 3, each one sample late.
        Lanes s{x, z, old[1], old[0]};
        for (Lanes& stage : stages) {
            for (int lane = 0; lane < 4; ++lane)
                stage[lane] += (s[lane] - stage[lane]) * mults[lane];
            // Within a lane, the next stage takes the value just updated, so the four stages add
            // no extra sample of delay.
            s = stage;
        }
        z += (old[0] - z) * zMult;
        return (s[1] + s[0]) + s[2] - s[3] - z;
    }
};

struct GammaTimes {
    float attackSeconds, releaseSeconds;
};

constexpr GammaTimes fastBassTimes{0.00733f, 0.028f};
constexpr GammaTimes slowBassTimes{0.009142f, 0.0493f};

// The attack kernel runs on every sample. While its result is at or above the output, the release
// kernel is reset to that value; once it falls below, the release kernel runs on from the last
// reset, so the decay starts at the peak.
struct GammaFollower {
    GammaKernel attack, release;
    float output = 0;

    GammaFollower(float rate, GammaTimes times)
        : attack(rate, times.attackSeconds, 0), release(rate, times.releaseSeconds, 0) {}

    float next(float x) {
        const float rising = attack.next(x);
        if (rising >= output) {
            release.restartFrom(rising);
            output = rising;
        } else {
            output = release.next(x);
        }
        return output;
    }
};

/// One output of the detector: the weighted spectrum plus the low band's envelope, in dB.
struct LevelMeter {
    // Lower bins are left out of the sum; the bass filter's envelope supplies the low end instead.
    static constexpr int firstBin = 2;
    static constexpr float startDb = -25, baseWeight = 4, calibration = 0.18281583f;

    float rate;
    int size = analysisSize(rate);
    GammaFollower bassEnvelope;
    // Starts at the same level as heldDb, so the meter rests at -25 dB until the first segment is
    // complete.
    GammaKernel smoother{rate, float(size) / rate * 0.75f, startDb};
    std::vector<float> squaredWeights;
    Distribution distribution{};
    float heldDb = startDb;

    LevelMeter(float sampleRate, GammaTimes bassTimes)
        : rate(sampleRate), bassEnvelope(rate, bassTimes) {}

    // Must be called before the first segment completes, because next() indexes the weights. The
    // emptiness test makes the first call build the table even when `wanted` equals the default
    // distribution. Later changes leave the envelope and smoother running.
    void setWeighting(Distribution wanted) {
        if (wanted == distribution && !squaredWeights.empty())
            return;
        distribution = wanted;
        squaredWeights.resize(size / 2 + 1);
        for (int bin = firstBin; bin <= size / 2; ++bin) {
            const float hz = float(bin) * rate / float(size);
            const float weight = baseWeight * dbToLinear(weightDb(distribution, hz));
            squaredWeights[bin] = weight * weight;
        }
    }

    float next(const Analysis& analysis, float bassScale) {
        const float bassEnergy = bassEnvelope.next(analysis.bass * analysis.bass);
        if (analysis.isFresh) {
            // Sums every fourth bin separately and joins the four at the end; in float, a single
            // running sum would round differently.
            std::array<float, 4> sums{};
            for (int bin = firstBin; bin <= size / 2; ++bin)
                sums[(bin - firstBin) % 4] += squaredWeights[bin] * analysis.power(bin);
            const float spectral = sums[0] + sums[1] + sums[2] + sums[3];
            // The kernel subtracts two of its terms and can dip below zero; the clamp keeps the
            // square root's argument from going negative.
            const float energy = spectral + std::max(0.0f, bassEnergy * bassScale);
            const float amplitude = std::sqrt(energy * (calibration / float(size)));
            heldDb = dbPerNeper * std::log(amplitude + floorAmplitude);
        }
        // Runs on every sample, turning the steps of heldDb, which come once per hop, into a
        // smooth curve.
        return smoother.next(heldDb);
    }
};

// The gain is squared because it scales an energy. The factor `size` cancels the division by size
// in LevelMeter::next.
float fastBassScale(float bassGain, int size) {
    return bassGain * bassGain * (float(size) * 3);
}

/// How far the level's peak lies above its average, in dB.
struct CrestMeter {
    static constexpr float decaySeconds = 0.2f, primingDb = 30;
    static constexpr double smoothingSeconds = 5.65e-6, primingSeconds = 2.26e-5;

    float decay;
    // The 30 dB between these two matches primingDb, so the meter starts from a consistent crest.
    float peakDb = -15, averageDb = -45;
    Biquad smoother;

    explicit CrestMeter(double rate) : decay(float(std::exp(-1.0 / (decaySeconds * float(rate))))) {
        // With b0 = k and a1 = k - 1 the biquad becomes a one-pole smoother, y = k * x + (1 - k) *
        // previous y.
        smoother.b0 = 1 - std::exp(-1 / (smoothingSeconds * rate));
        smoother.a1 = smoother.b0 - 1;
        // The number of priming steps grows with the rate: one at 48000 Hz, four at 192000 Hz.
        for (int i = 0; i < nearest(primingSeconds * rate); ++i)
            smoother.next(primingDb);
    }

    float next(float levelDb) {
        averageDb = averageDb * decay + (1 - decay) * levelDb;
        // The peak takes a higher level at once and otherwise sinks at the average's own pace, so
        // a steady level brings the crest towards 0.
        peakDb = std::max(levelDb, peakDb * decay + (1 - decay) * levelDb);
        return smoother.next(peakDb - averageDb);
    }
};

/// Newest value first.
using History = std::array<float, 4>;

void push(History& history, float newest) {
    history = {newest, history[0], history[1], history[2]};
}

constexpr History startHistoryDb{-45, -45, -45, -45};

/// An attack/release follower, three samples late, with its corners rounded off.
struct BlampFollower {
    static constexpr float outerTap = 0.000260417f, innerTap = 0.0622396f;

    History values = startHistoryDb, slopes{};
    float previousCoefficient = 0.5f;

    float next(float x, float attack, float release) {
        const float distance = x - values[0];
        const float coefficient = distance > 0 ? attack : release;
        // Read before the push: this is the follower's value from three samples ago, which gives
        // the slope history time to cover both sides of a corner.
        const float late = values[2];
        push(values, distance * coefficient + values[0]);
        // Non-zero only where the coefficient changes, as at a switch between attack and release;
        // a smooth stretch with fixed times gets no correction.
        push(slopes, (coefficient - previousCoefficient) * (2 * distance));
        previousCoefficient = coefficient;
        return late + ((outerTap * slopes[0] + innerTap * slopes[2]) +
                       (innerTap * slopes[1] + outerTap * slopes[3]));
    }
};

/// Minus infinity dB at an amount of 0 is not a number, and means silence.
float targetGain(float db) {
    // At a positive amount, minus infinity needs no special case, since exp already gives 0.
    return std::isnan(db) ? 0 : dbToLinear(db);
}

/// What the controls come to for one piece.
struct Settings {
    static constexpr std::array<float, 2> clipLimitsDb{1000, 28}; // the label says "20 dB"
    static constexpr float outputTrimDb = -1, saturationGain = 1.07f;

    float bassGain, speed, rootRatio, scaleDb, offsetDb, clipDb, outputGain, dryGain;

    explicit Settings(const Controls& controls) {
        // 100 percent becomes 1. The amount scales the gain, output and dry levels in dB, before
        // they become linear.
        const float amount = float(controls.amountPercent) * 0.01f;
        const auto ratio = float(controls.relRatio);
        bassGain = dbToLinear(float(controls.detectorBassDb));
        speed = float(controls.speedMs); // the number of milliseconds is used as seconds
        rootRatio = std::sqrt(ratio);
        // gainMul counts from 0. A gain of 6 dB with gainMul 1 at 50 percent gives 2 * (6 * 0.5) =
        // 6 dB.
        scaleDb = float(controls.gainMul + 1) * (float(controls.gainDb) * amount);
        // Grows with the ratio and vanishes at a ratio of 1: ratio 2 with a scale of 10 dB adds
        // about 0.3 dB.
        offsetDb = (std::log10(ratio) + std::log10(ratio)) * scaleDb / 20;
        // at() throws for an index other than 0 or 1.
        clipDb = clipLimitsDb.at(controls.gainClip);
        // The trim is added after the amount is applied, so it stays at -1 dB even at an amount of
        // 0.
        outputGain = targetGain(float(controls.outputDb) * amount + outputTrimDb);
        if (controls.saturation)
            outputGain *= saturationGain;
        dryGain = targetGain(float(controls.dryMixDb) * amount);
    }
};

/// Turns the detector's level into a linear gain.
struct GainComputer {
    static constexpr double warmupSeconds = 0.1;
    static constexpr float smoothingCrestDb = 13.596f, per24Db = 0.041666668f;
    static constexpr float directShare = 0.82f, smoothedShare = 0.18f, exponentLimit = 88.37626f;

    float rate;
    double warmupDecay, warmup = 1;
    CrestMeter crest;
    BlampFollower envelope;
    History levelsDb = startHistoryDb;
    float smoothedDb = 0;
    Biquad filter = besselLowPass(gainFilterHz, rate);

    explicit GainComputer(double sampleRate)
        : rate(float(sampleRate)), warmupDecay(std::exp(-1 / (warmupSeconds * sampleRate))),
          crest(sampleRate) {}

    // An infinite time gives 0, so the follower stands still. A time of +0 gives an exponent of
    // minus infinity, which the clamp limits, and the coefficient comes out as 1, an immediate
    // jump. At 48000 Hz, 0.002 s gives about 0.0104.
    float coefficient(float seconds) const {
        return 1 - std::exp(std::clamp(-1 / (rate * seconds), -exponentLimit, exponentLimit));
    }

    float next(float levelDb, const Settings& settings) {
        const float inverseCrest = 1 / crest.next(levelDb); // infinite for a steady level
        // The ramp rises from near 0 towards 1, reaching 63 percent after 0.1 s, so the followers
        // start out fast and settle to their full times.
        warmup *= warmupDecay;
        const auto ramp = float(1 - warmup);
        const float time = inverseCrest * settings.speed * ramp;
        // Splits the ratio evenly: at ratio 4 the attack takes half the time and the release
        // twice, so release / attack is 4.
        const float attack = coefficient((1 / settings.rootRatio) * time);
        const float release = coefficient(time * settings.rootRatio);
        const float smoothing =
            coefficient((inverseCrest * smoothingCrestDb * (ramp * 0.5f) + ramp * 0.5f) * 0.5f);

        // levelsDb[2] is the level three samples back, because the new one is pushed afterwards.
        // This matches the follower's own delay; pushing first would misalign the two.
        const float excessDb = levelsDb[2] - envelope.next(levelDb, attack, release);
        push(levelsDb, levelDb);
        // An excess of 24 dB yields the full scaleDb: 12 dB of excess with a scale of 6 gives 3
        // dB. The limit applies after the offset is added.
        const float gainDb = std::clamp(excessDb * per24Db * settings.scaleDb + settings.offsetDb,
                                        -settings.clipDb, settings.clipDb);
        smoothedDb = (gainDb - smoothedDb) * smoothing + smoothedDb;
        // The two shares add up to 1, so a settled gain passes unchanged. The last filter works on
        // the linear gain, not on dB.
        return filter.next(dbToLinear(gainDb * directShare + smoothedDb * smoothedShare));
    }
};

struct GainSmoother {
    static constexpr float seconds = 0.04f, snapDistance = 1e-10f;

    float coefficient, current;

    GainSmoother(double rate, float start)
        : coefficient(float(1 - std::exp(-1 / (rate * seconds)))), current(start) {}

    float next(float target) {
        const float distance = target - current;
        // Snapping ends the creep towards the target, so a fade to 0 arrives at exactly 0.
        current = std::abs(distance) < snapDistance ? target : current + distance * coefficient;
        return current;
    }
};

/// Of at least one sample.
struct Delay {
    std::vector<float> ring;
    std::size_t position = 0;

    explicit Delay(int samples) : ring(samples) {}

    // Returns what was stored ring.size() calls ago and puts x in its place. The first ring.size()
    // results are the zeros the ring was made with.
    float next(float x) {
        position = (position + 1) % ring.size();
        return std::exchange(ring[position], x);
    }
};

int gainFilterDelay(float rate) {
    constexpr double inverseTwoPi = 0.15915;
    // The filter's time constant in samples: 48000 / 25 * 0.15915 is 305.57, rounded to 306.
    return nearest(float(rate / gainFilterHz * inverseTwoPi));
}

// The first is the lateness of BlampFollower; the second holds the dry path back to meet the wet
// one after resampling.
constexpr int envelopeDelay = 3, resamplingDelay = 2;

// Holds the audio back until the gain computed from it is ready: half a segment, the follower, the
// level smoother and the gain filter. At 48000 Hz that is 128 + 3 + 192 + 306 = 629 samples.
int wetDelay(float rate) {
    const int size = analysisSize(rate);
    const int smootherDelay = nearest(float(size) / rate * 0.75f * rate);
    return size / 2 + envelopeDelay + smootherDelay + gainFilterDelay(rate);
}

/// The two samples at twice the rate that stand for one frame.
using Pair = std::array<float, 2>;

// Feeds each sample twice through filters running at twice the rate. The results differ because
// the filters move on between the calls, so the order even, then odd matters. The cutoffs are
// fractions of the doubled rate.
struct Upsampler {
    Biquad secondOrder = chebyshevLowPass(2, 0.2625f, 1);
    Biquad firstOrder = chebyshevLowPass(1, 0.4f, 2);

    Pair next(float x) {
        const float even = firstOrder.next(secondOrder.next(x));
        const float odd = firstOrder.next(secondOrder.next(x));
        return {even, odd};
    }
};

struct Decimator {
    static constexpr double k1 = 0.3445081380659771, c1 = -0.3139684953, c2 = -0.064064057;

    double x1 = 0, x2 = 0, y1 = 0;
    float held = 0;

    float next(Pair u) {
        // Weights three neighbouring samples at the doubled rate by 1, 2, 1: the new even one and
        // the previous pair. As 4 * k1 equals 1 - c1 - c2, a constant signal keeps its level.
        y1 = c2 * y1 + (c1 * y1 + (2 * x1 + x2 + k1 * u[0])); // both terms feed back y1
        x2 = k1 * u[0];
        x1 = k1 * u[1];
        // Hands out the previous frame's result, which adds one frame of delay.
        return std::exchange(held, float(y1));
    }
};

struct Channel {
    Delay wet, dry;
    Upsampler upsampler;
    Decimator decimator;

    explicit Channel(float rate) : wet(wetDelay(rate)), dry(wetDelay(rate) + resamplingDelay) {}

    // The gains act on the wet signal at twice the rate, while the dry signal skips the
    // resampling. Both delays must be fed on every frame, even at a dry gain of 0, to stay
    // aligned.
    float next(float x, Pair gain, Pair outputGain, float dryGain) {
        Pair u = upsampler.next(wet.next(x));
        for (int j = 0; j < 2; ++j)
            u[j] = u[j] * gain[j] * outputGain[j];
        return dry.next(x) * dryGain + decimator.next(u);
    }
};

struct SilenceGate {
    static constexpr double holdSeconds = 2;

    std::int64_t limit, silentFrames = 0;

    // Two seconds counted in frames: 96000 at 48000 Hz.
    explicit SilenceGate(double rate) : limit(nearest(holdSeconds * rate)) {}

    bool passes(std::span<const float> left, std::span<const float> right) {
        const auto isZero = [](float x) { return x == 0; };
        // Tests the count from before this piece, so a piece that starts under the limit passes
        // whole. With pieces of 512 frames at 48000 Hz, 188 silent ones pass and the 189th does
        // not.
        if (std::ranges::all_of(left, isZero) && std::ranges::all_of(right, isZero))
            return std::exchange(silentFrames, silentFrames + std::ssize(left)) < limit;
        silentFrames = 0;
        return true;
    }
};

} // namespace

// Holds the state of one stereo stream. Both channels share one detector and one gain signal, so
// they are turned up and down together. The members are initialised in declaration order from
// exactRate and rate, which must stay at the top.
struct Engine::Chain {
    double exactRate;
    float rate = float(exactRate);
    SilenceGate gate{exactRate};
    Analysis analysis{rate};
    LevelMeter meter{rate, fastBassTimes};
    GainComputer gainComputer{exactRate};
    Upsampler gainUpsampler;
    // The output gain moves twice per frame, hence the doubled rate, which keeps its 40 ms.
    GainSmoother outputGain{2 * rate, 1}, dryGain{rate, 0};
    Channel leftChannel{rate}, rightChannel{rate};
    // Delays the reported level by as much as the gain computer lags behind it, so that level and
    // gain line up in a Piece.
    Delay levelDelay{gainFilterDelay(rate) + envelopeDelay};

    explicit Chain(double sampleRate) : exactRate(sampleRate) {}

    void processFrame(float left, float right, const Settings& settings, Piece& out,
                      std::size_t i) {
        out.monoIn[i] = (left + right) * 0.5f;
        analysis.feed(out.monoIn[i]);
        out.levelDb[i] = meter.next(analysis, fastBassScale(settings.bassGain, analysis.size));
        out.gain[i] = gainComputer.next(out.levelDb[i], settings);

        const Pair gain = gainUpsampler.next(out.gain[i]);
        // Braces evaluate from left to right, so the first call belongs to the even sample and the
        // second to the odd one.
        const Pair output{outputGain.next(settings.outputGain),
                          outputGain.next(settings.outputGain)};
        const float dry = dryGain.next(settings.dryGain);
        out.left[i] = leftChannel.next(left, gain, output, dry);
        out.right[i] = rightChannel.next(right, gain, output, dry);
        out.monoOut[i] = (out.left[i] + out.right[i]) * 0.5f;
    }
};

Engine::Engine(double sampleRate) : chain(std::make_unique<Chain>(sampleRate)) {}

// Defined here because unique_ptr can delete a Chain only where its type is complete.
Engine::~Engine() = default;

Piece Engine::process(const Controls& controls, std::span<const float> left,
                      std::span<const float> right) {
    const auto filled = [&](float value) { return std::vector<float>(left.size(), value); };
    // The values reported while the gate is shut: zero audio, the floor level and a gain of 1. The
    // order follows the fields of Piece.
    Piece piece{filled(0), filled(0), filled(0), filled(0), filled(floorDb), filled(1)};
    if (chain->gate.passes(left, right)) {
        // Controls are read once per piece; within it only the output and dry gains glide to new
        // values.
        const Settings settings(controls);
        chain->meter.setWeighting(Distribution(controls.weighting + 1));
        for (std::size_t i = 0; i < left.size(); ++i)
            chain->processFrame(left[i], right[i], settings, piece, i);
    }
    // Runs outside the gate, so levels still in the delay are reported after the chain has
    // stopped.
    for (float& levelDb : piece.levelDb)
        levelDb = chain->levelDelay.next(levelDb);
    return piece;
}

Levels detect(float sampleRate, int distribution, float bassGain, std::span<const float> input) {
    constexpr float slowBassBoost = 3.33f;
    Analysis analysis(sampleRate);
    LevelMeter weighted(sampleRate, fastBassTimes);
    LevelMeter auxiliary(sampleRate, slowBassTimes);
    weighted.setWeighting(Distribution(distribution));
    auxiliary.setWeighting(Distribution::inverseLoudness);
    // Independent of bassGain: the auxiliary output has a fixed bass boost and a fixed weighting.
    const auto slowBassScale = float(analysis.size * 3.0 * slowBassBoost);

    Levels levels;
    for (const float x : input) {
        // One feed serves both meters; they only read the analysis, so their order does not
        // matter.
        analysis.feed(x);
        levels.weighted.push_back(weighted.next(analysis, fastBassScale(bassGain, analysis.size)));
        levels.auxiliary.push_back(auxiliary.next(analysis, slowBassScale));
    }
    return levels;
}

} // namespace velmora::reference
