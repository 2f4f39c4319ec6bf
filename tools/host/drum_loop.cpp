#include "host/drum_loop.h"

#include <cmath>
#include <numbers>
#include <random>
#include <string_view>

namespace devhost {
namespace {

constexpr int steps = 32;
constexpr double secondsPerStep = 0.125; // sixteenth notes at 120 beats a minute
constexpr double secondsPerHit = 0.7;

/// White noise, and the same with its lows taken out.
struct Noise {
    double white = 0;
    double bright = 0;
};

double decay(double t, double seconds) {
    return std::exp(-t / seconds);
}

/// A drumhead, whose pitch falls to `hz` from `bendHz` above it as the strike dies away.
double membrane(double t, double hz, double bendHz) {
    constexpr double bendSeconds = 0.02;
    const double cycles = hz * t + bendHz * bendSeconds * (1 - decay(t, bendSeconds));
    return std::sin(2 * std::numbers::pi * cycles);
}

double kick(double t, Noise noise) {
    return membrane(t, 52, 130) * decay(t, 0.11) + 0.2 * noise.white * decay(t, 0.003);
}

double snare(double t, Noise noise) {
    const double wires = 0.6 * noise.bright * decay(t, 0.05);
    const double room = 0.08 * noise.white * decay(t, 0.15);
    return 0.6 * membrane(t, 185, 70) * decay(t, 0.05) + wires + room;
}

double hiHat(double t, Noise noise) {
    return noise.bright * decay(t, 0.022);
}

struct Track {
    double (*voice)(double t, Noise noise);
    double level[2];          ///< left and right
    std::string_view pattern; ///< a step's strength in ninths
};

// clang-format off
constexpr Track tracks[] = {
    {kick,  {0.30, 0.30}, "9.....6.8.......9.....6...8....."},
    {snare, {0.27, 0.23}, "....9.......9..2....9....3..9.35"},
    {hiHat, {0.06, 0.11}, "9.5.8.5.9.5.8.5.9.5.8.5.9.5.8.54"},
};
// clang-format on

/// What rings on past the end of the loop is heard at its start.
void addHit(Audio& loop, const Track& track, int step, std::minstd_rand& random) {
    std::uniform_real_distribution<double> uniform(-1, 1);
    const double strength = (track.pattern[step] - '0') / 9.0;
    const std::size_t start = loop.frames() * step / steps;

    Noise noise;
    for (int n = 0; n < secondsPerHit * loop.sampleRate; ++n) {
        const double white = uniform(random);
        noise = {white, (white - noise.white) / 2};
        const double sample = strength * track.voice(n / loop.sampleRate, noise);
        for (int side = 0; side < 2; ++side)
            loop.channels[side][(start + n) % loop.frames()] +=
                static_cast<float>(sample * track.level[side]);
    }
}

} // namespace

Audio drumLoop(double sampleRate) {
    const std::vector<float> silence(std::lround(steps * secondsPerStep * sampleRate));
    Audio loop{sampleRate, {silence, silence}};
    std::minstd_rand random;
    for (const Track& track : tracks)
        for (int step = 0; step < steps; ++step)
            if (track.pattern[step] != '.')
                addHit(loop, track, step, random);
    return loop;
}

} // namespace devhost
