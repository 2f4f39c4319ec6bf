/*
 * Plots a detector's sensitivity over frequency as one bar per pixel column. Each draw first
 * rebuilds `weights` from the two parameters: linear bin weights are fetched, then converted in
 * place to dB with the bass path added. Only then does each column turn its position into a
 * frequency, interpolate the curve there and fill a bar from that height down to the bottom edge.
 */
#include "editor/weight_display.h"

#include "dsp/hfc_follower.h"
#include "graphics/primitives.h"

#include <algorithm>
#include <cmath>

namespace velmora {

using varno::RGBA;

namespace {

constexpr int fftSize = 256;
constexpr float sampleRate = 44100;
constexpr int unityQuarters = 4; // weights of 1.0 at 0 dB
// This is 20 / ln 10, so that multiplying a natural logarithm by it gives decibels: a factor of 2
// gives 0.693 * 8.686, about 6.02 dB.
constexpr float decibelsPerNeper = 8.685889f;
constexpr float bassCornerHz = 172;
constexpr float floorDb = -200;
constexpr float lowestHz = 20;
constexpr float highestOverLowest = 1000; // 20 Hz to 20 kHz
constexpr float pixelsPerDb = 0.8f;

constexpr RGBA oddBar{255, 255, 255, 170};
constexpr RGBA evenBar{160, 160, 160, 170};
constexpr RGBA topDot{160, 160, 160, 170};

float amplitudeOf(float db) noexcept {
    return std::exp(db * (std::log(10.0f) / 20));
}

} // namespace

WeightDisplay::WeightDisplay(varno::UIContext& context, varno::FloatParameter& detectorBassDb,
                             varno::IntegerParameter& weighting)
    : UIElement(context, flagPBR), detectorBass(detectorBassDb), weightingChoice(weighting) {}

void WeightDisplay::recomputeWeights() noexcept {
    // The clamp keeps an index out of range from becoming an invalid enumerator; choices 0 to 2
    // become the values 1 to 3 in the cast below.
    const int choice = std::clamp(weightingChoice.value(), 0, 2);
    halvex::HFCFollower::fillFFTWeights(weights, static_cast<halvex::WeightDistrib>(choice + 1),
                                        fftSize, sampleRate, unityQuarters);
    const auto bassDb = static_cast<float>(detectorBass.value());
    for (int k = 0; k < binCount; ++k) {
        const float w = decibelsPerNeper * std::log(weights[k]);
        const float f = static_cast<float>(k) * sampleRate / fftSize;
        const float octaves = std::log2(f / bassCornerHz); // -inf at bin 0
        // The main path rises at 12 dB an octave below about 205 Hz; the bass path falls at
        // 12 dB an octave above about 145 Hz. They add by power.
        const float a = w + std::max(floorDb, std::min(0.0f, 12 * octaves - 3));
        // At bin 0 the infinite octave count makes the slope +inf, which the minimum turns into 0
        // dB, so the bass path passes in full there.
        const float b = std::min(0.0f, -3 - 12 * octaves) + bassDb;
        const float ea = amplitudeOf(a);
        const float eb = amplitudeOf(b);
        // Near 172 Hz both slopes stand at about -3 dB. With `w` and the bass level at 0 dB, the
        // powers 0.5 + 0.5 add up to 1, so the crossover shows no dip.
        weights[k] = decibelsPerNeper * std::log(std::sqrt(ea * ea + eb * eb));
    }
}

float WeightDisplay::pickWeight(float frequency) const noexcept {
    // The upper limit keeps `i + 1` at 128 or below, the last bin. 1000 Hz gives 5.805, which
    // blends bins 5 and 6 with shares of 0.195 and 0.805.
    const float x = std::clamp(frequency * fftSize / sampleRate, 0.0f, 127.99f);
    const int i = static_cast<int>(x);
    const float t = x - static_cast<float>(i);
    return (1 - t) * weights[i] + t * weights[i + 1];
}

void WeightDisplay::onDrawPBR(varno::ImageRef<RGBA> diffuse, varno::ImageRef<varno::L16>,
                              varno::ImageRef<RGBA>, std::span<const varno::box2i> dirtyRects) {
    recomputeWeights();
    const varno::box2i p = position();
    const int w = p.x2 - p.x1;
    const int h = p.y2 - p.y1;
    const int mid = h / 2;
    // Two columns stay free on each side, so a width of 5 is the least that leaves one to draw, x
    // = 2.
    if (w - 2 < 3)
        return;
    for (const varno::box2i& r : dirtyRects) {
        const varno::ImageRef<RGBA> image = diffuse.crop(r);
        canvas.initialize(image);
        canvas.translate(static_cast<float>(-r.x1), static_cast<float>(-r.y1));
        for (int x = 2; x <= w - 3; ++x) {
            const float t = static_cast<float>(x) / static_cast<float>(w - 2);
            // Equal steps in x are equal frequency ratios: t = 0.5 gives 20 * sqrt(1000), about
            // 632 Hz.
            const float f = lowestHz * std::exp(std::log(highestOverLowest) * t);
            // A curve gone wrong lies at the floor rather than reach the integer conversion.
            float weight = pickWeight(f);
            weight = std::isnan(weight) ? floorDb : std::clamp(weight, -1e4f, 1e4f);
            const int y =
                std::min(h, std::max(0, mid - static_cast<int>(std::lround(pixelsPerDb * weight))));
            canvas.fillStyle(x % 2 == 1 ? oddBar : evenBar);
            canvas.beginPath();
            // 0 dB lies at mid height and bars reach the bottom. With h = 60, +10 dB gives y = 30
            // - 8 = 22 and a bar 38 high, while -200 dB is held at y = 60 and has no height.
            canvas.rect(static_cast<float>(x), static_cast<float>(y), 1, static_cast<float>(h - y));
            canvas.fill();
            // The dot goes to the image directly, past the canvas and its translation, so the
            // rectangle's corner is subtracted by hand.
            varno::aaPutPixel(image, static_cast<float>(x - r.x1), static_cast<float>(y - 1 - r.y1),
                              topDot, topDot.a);
        }
    }
}

} // namespace velmora
