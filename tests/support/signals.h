#pragma once

#include <span>
#include <vector>

namespace test {

using Signal = std::vector<float>;

Signal sine(double hz, double sampleRate, int frames, double phase = 0);

/// White, between -1 and 1, and the same for the same seed.
Signal noise(int frames, unsigned seed = 1);

/// Four decaying two-tone hits a second over a faint steady tone.
Signal drumPattern(double sampleRate, int frames);

Signal scaled(Signal signal, float factor);

double toDb(double amplitude);
double peakDb(std::span<const float> signal);
double rmsDb(std::span<const float> signal);

/// NaN if either signal has one, so that any comparison with it fails.
double largestDifference(std::span<const float> a, std::span<const float> b);

/// The largest difference, in dB relative to the peak of `expected`.
double errorDb(std::span<const float> actual, std::span<const float> expected);

} // namespace test
