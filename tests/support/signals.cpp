/*
 * Generates repeatable test signals and measures signals in dB. The peak and error measures both
 * rest on largestDifference: peakDb compares with silence, and errorDb sets the largest error
 * against the expected signal's peak. Exact silence measures as minus infinity.
 */
#include "support/signals.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <random>

namespace test {
namespace {

constexpr double twoPi = 2 * std::numbers::pi;

} // namespace

Signal sine(double hz, double sampleRate, int frames, double phase) {
    Signal signal(frames);
    for (int n = 0; n < frames; ++n)
        signal[n] = static_cast<float>(std::sin(twoPi * hz * n / sampleRate + phase));
    return signal;
}

Signal noise(int frames, unsigned seed) {
    // The generator's sequence is fixed by the standard, but the distribution's is not, so equal
    // seeds may give other values with another standard library.
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> uniform(-1, 1);
    Signal signal(frames);
    std::ranges::generate(signal, [&] { return uniform(random); });
    return signal;
}

Signal drumPattern(double sampleRate, int frames) {
    // Four hits a second, each fading by a factor of e every 40 ms. The rate must be at least 4,
    // or the modulo below divides by zero.
    const int period = static_cast<int>(sampleRate / 4);
    Signal signal(frames);
    for (int n = 0; n < frames; ++n) {
        const double t = (n % period) / sampleRate;
        const double tones = 0.6 * std::sin(twoPi * 110 * t) + 0.4 * std::sin(twoPi * 3100 * t);
        // Uses n rather than t, so the hum runs on through the hits.
        const double hum = 0.003 * std::sin(twoPi * 440 * n / sampleRate);
        signal[n] = static_cast<float>(0.7 * std::exp(-t / 0.04) * tones + hum);
    }
    return signal;
}

Signal scaled(Signal signal, float factor) {
    for (float& x : signal)
        x *= factor;
    return signal;
}

double toDb(double amplitude) {
    return 20 * std::log10(amplitude);
}

double peakDb(std::span<const float> signal) {
    return toDb(largestDifference(signal, Signal(signal.size())));
}

double rmsDb(std::span<const float> signal) {
    double energy = 0;
    for (const double x : signal)
        energy += x * x;
    // An empty signal gives 0 / 0, not a number.
    return toDb(std::sqrt(energy / static_cast<double>(signal.size())));
}

double largestDifference(std::span<const float> a, std::span<const float> b) {
    if (a.size() != b.size())
        return std::numeric_limits<double>::quiet_NaN();
    double largest = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const double difference = std::abs(static_cast<double>(a[i]) - b[i]);
        // std::max would drop a NaN in its second place, so it is returned at once.
        if (std::isnan(difference))
            return difference;
        largest = std::max(largest, difference);
    }
    return largest;
}

double errorDb(std::span<const float> actual, std::span<const float> expected) {
    // An error of 0.001 against a peak of 0.1 gives -60 + 20 = -40 dB.
    return toDb(largestDifference(actual, expected)) - peakDb(expected);
}

} // namespace test
