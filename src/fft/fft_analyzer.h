#pragma once

#include "core/vec.h"
#include "fft/real_fft.h"
#include "fft/window.h"

#include <span>

namespace varno {

/// Turns a stream of samples into the spectra of its overlapping, windowed segments. It belongs to
/// one thread at a time, and only `initialize` allocates.
class FFTAnalyzer {
public:
    /// A segment of `windowSize` samples is analysed every `analysisPeriod` samples, padded to
    /// `fftSize`, a power of two: `analysisPeriod` <= `windowSize` <= `fftSize`. `zeroPhase` puts
    /// the window's centre at time zero.
    void initialize(int windowSize, int fftSize, int analysisPeriod, WindowDesc windowDesc,
                    bool zeroPhase);

    /// Forgets the samples fed so far.
    void clear() noexcept { filled = 0; }

    std::size_t samplesUntilAnalysis() const noexcept { return segment.size() - filled; }

    /// Takes at most `samplesUntilAnalysis` samples. True when they complete a segment, whose
    /// analysis then stands in `spectrum`.
    bool feed(std::span<const float> samples) noexcept;

    const Spectrum& spectrum() const noexcept { return bins; }

private:
    void processSegment() noexcept;

    AlignedBuffer<float> segment;
    std::size_t filled = 0;
    std::size_t period = 1;
    std::size_t timeZero = 0; // the segment's sample that goes first into the transform

    AlignedBuffer<float> window;
    float scale = 1;

    RFFT rfft;
    AlignedBuffer<float> fftInput;
    Spectrum bins;
};

} // namespace varno
