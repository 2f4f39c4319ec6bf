/*
 * Computes equal-loudness levels from a table of hearing parameters. The formula is evaluated at
 * the table points on either side of a frequency and the two decibel values are interpolated; the
 * public function then subtracts the loudness level.
 */
#include "dsp/loudness_contour.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace halvex {
namespace {

struct ContourPoint {
    double hz;
    double exponent;    // alpha_f, of loudness perception
    double transferDb;  // L_U, of the ear, relative to 1 kHz
    double thresholdDb; // T_f, of hearing
};

constexpr auto contourPoints = std::to_array<ContourPoint>({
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
});

// At 22.5 kHz, 10 kHz past the last point, this adds 7.8 dB.
constexpr double trebleDbPerHz = 7.8 / 10000;

double soundPressureDb(const ContourPoint& point, double phon) noexcept {
    const double threshold = 0.4 * std::pow(10.0, (point.thresholdDb + point.transferDb) / 10 - 9);
    // At 1 kHz and 40 phon the first term is about 0.0396 and the threshold term 0.0051. The sum
    // leads to 40.01 dB, so the contour is close to 0 there, as it should be.
    const double a =
        4.47e-3 * (std::pow(10.0, 0.025 * phon) - 1.15) + std::pow(threshold, point.exponent);
    return 10 / point.exponent * std::log10(a) - point.transferDb + 94;
}

double soundPressureDb(double hz, double phon) noexcept {
    // Strictly greater, so a frequency that is in the table becomes `below`, with an interpolation
    // factor of 0.
    const auto* above = std::find_if(contourPoints.begin(), contourPoints.end(),
                                     [hz](const ContourPoint& point) { return point.hz > hz; });
    // This has to come first, as `above[-1]` would lie before the table.
    if (above == contourPoints.begin())
        return soundPressureDb(*above, phon);

    const ContourPoint& below = above[-1];
    if (above == contourPoints.end())
        return soundPressureDb(below, phon) + (hz - below.hz) * trebleDbPerHz;

    // Linear in Hz, not in octaves: 1125 Hz takes half of 1000 Hz and half of 1250 Hz.
    return std::lerp(soundPressureDb(below, phon), soundPressureDb(*above, phon),
                     (hz - below.hz) / (above->hz - below.hz));
}

} // namespace

float equalLoudnessContourISO226(float frequencyHz, float phon) noexcept {
    return static_cast<float>(soundPressureDb(frequencyHz, phon) - phon);
}

} // namespace halvex
