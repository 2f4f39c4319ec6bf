#include "dsp/gamma_env.h"

#include <cmath>
#include <numbers>

namespace halvex {
namespace {

/// Each one-pole's time, as a fraction of the kernel's.
constexpr float laneFractions[] = {0.41732687f, 0.17722191f, 0.32733214f, 0.3226667f};
constexpr float zFraction = 0.091638036f;

/// The coefficient of a one-pole that is 3 dB down at 1 / `seconds` Hz, or at half the sample rate
/// if that is lower.
float onePoleCoefficient(double sampleRate, double seconds) noexcept {
    const double w = (2 * std::numbers::pi / sampleRate) / seconds;
    const double e = w < std::numbers::pi ? 2 - std::cos(w) : 3;
    return static_cast<float>(1 + std::sqrt(e * e - 1) - e);
}

} // namespace

void GammaKernel::calcMults(double sampleRate, double seconds) noexcept {
    std::array<float, 4> lanes{};
    for (int lane = 0; lane < 4; ++lane)
        lanes[lane] = onePoleCoefficient(sampleRate, laneFractions[lane] * seconds);
    mults = varno::Float4::load(lanes.data());
    zMult = onePoleCoefficient(sampleRate, zFraction * seconds);
}

void GammaEnv::initialize(double sampleRate, float attackTime, float releaseTime) noexcept {
    attack.calcMults(sampleRate, attackTime);
    release.calcMults(sampleRate, releaseTime);
    clear();
}

void GammaEnv::clear() noexcept {
    attack.settleAt(0);
    release.settleAt(0);
    lastOutput = 0;
}

} // namespace halvex
