#pragma once

#include <cmath>
#include <numbers>
#include <random>
#include <vector>

namespace devhost {

/// A quarter of a second: a low tone under a burst of noise, over a faint noise floor. The
/// benchmarks of both plug-ins play it, so that their figures compare. Header-only, for the
/// Windows host too, which links nothing of this one.
inline std::vector<float> drumHit(int rate, unsigned seed) {
    std::minstd_rand random(seed);
    std::uniform_real_distribution<double> noise(-1, 1);
    std::vector<float> samples(static_cast<std::size_t>(rate / 4));
    for (std::size_t n = 0; n < samples.size(); ++n) {
        const double t = static_cast<double>(n) / rate;
        const double hit = 0.5 * std::sin(2 * std::numbers::pi * 70 * t) + 0.3 * noise(random);
        samples[n] = static_cast<float>(hit * std::exp(-t / 0.05) + 0.002 * noise(random));
    }
    return samples;
}

} // namespace devhost
