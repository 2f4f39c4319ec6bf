/*
 * Gathers samples in a segment that slides along the stream, and windows and transforms it
 * whenever it fills. The sizes, gain and padding set by initialize must stand before feed runs.
 * The latest spectrum stays readable until the next segment completes.
 */
#include "fft/fft_analyzer.h"

#include <algorithm>
#include <cassert>

namespace varno {

void FFTAnalyzer::initialize(int windowSize, int fftSize, int analysisPeriod, WindowDesc windowDesc,
                             bool zeroPhase) {
    window.resize(windowSize);
    double windowSum = 0;
    for (int i = 0; i < windowSize; ++i) {
        window[i] = static_cast<float>(evalWindow(windowDesc, i, windowSize));
        windowSum += window[i];
    }
    const float overlapScale = static_cast<float>(analysisPeriod) / static_cast<float>(windowSize);
    // Cancels the window's sum: a constant 1 gives fftSize * analysisPeriod / windowSize in bin 0,
    // so 256 for sizes of 1024 and a period of 256.
    scale = overlapScale * static_cast<float>(fftSize / windowSum);

    segment.resize(windowSize);
    period = std::max(analysisPeriod, 1);
    // With 1024 samples this is 511: samples 511 to 1023 open the transform's input, 0 to 510
    // close it.
    timeZero = zeroPhase ? (windowSize - 1) / 2 : 0;
    clear();

    rfft.initialize(fftSize);
    bins.initialize(fftSize);
    fftInput.resize(fftSize);
    std::fill(fftInput.begin(), fftInput.end(), 0.0f); // the padding is never written again
}

bool FFTAnalyzer::feed(std::span<const float> samples) noexcept {
    assert(samples.size() <= samplesUntilAnalysis());
    std::copy(samples.begin(), samples.end(), segment.begin() + filled);
    filled += samples.size();
    if (filled < segment.size())
        return false;

    processSegment();
    // Keeps the overlap: of 1024 samples with period 256, the last 768 move to the front.
    std::copy(segment.begin() + period, segment.end(), segment.begin());
    filled -= period;
    return true;
}

void FFTAnalyzer::processSegment() noexcept {
    const auto applyWindow = [this](std::size_t first, std::size_t last, float* output) {
        std::transform(segment.begin() + first, segment.begin() + last, window.begin() + first,
                       output, [gain = scale](float x, float w) { return x * w * gain; });
    };
    // What precedes time zero wraps around to the far end, behind the padding.
    applyWindow(timeZero, segment.size(), fftInput.begin());
    applyWindow(0, timeZero, fftInput.end() - timeZero);
    rfft.forwardTransform(fftInput, bins);
}

} // namespace varno
