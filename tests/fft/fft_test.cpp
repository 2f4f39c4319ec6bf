/*
 * Checks the complex transform, the real transform and the analyzer against the discrete Fourier
 * sum worked out term by term in double precision. The comparisons share one reference function
 * and a tolerance that grows with the square root of the size. The analyzer tests rebuild by hand
 * the windowed or padded block that should have been transformed, then compare the spectrum with
 * that block's own sum.
 */
#include "fft/fft_analyzer.h"

#include "support/signals.h"

#include <gmock/gmock.h>

#include <complex>
#include <numbers>

namespace varno {
namespace {

using test::Signal;

/// One bin by the definition, in double precision.
std::complex<double> dft(std::span<const float> x, int bin) {
    const std::int64_t size = std::ssize(x);
    std::complex<double> sum;
    for (std::int64_t n = 0; n < size; ++n) {
        // Reducing the product modulo size keeps the angle within one turn, so large products cost
        // the sine and cosine no precision. With size 8, bin 3 and n 5, 15 % 8 leaves 7/8 of a
        // turn.
        const double turns = static_cast<double>(bin * n % size) / static_cast<double>(size);
        sum += static_cast<double>(x[n]) * std::polar(1.0, -2 * std::numbers::pi * turns);
    }
    return sum;
}

/// What single precision leaves of bins that are about sqrt(size) large.
double toleranceFor(std::size_t size) {
    return 1e-6 * std::sqrt(size);
}

/// Large transforms are sampled, at an odd stride that varies every bit of the index.
int strideFor(std::size_t size) {
    // Size 2048 gives 35, so 59 of its 2048 bins are compared, each at the cost of a full sum.
    return size <= 1024 ? 1 : static_cast<int>(size / 64 + 3);
}

void expectSpectrumOf(std::span<const float> x, const Spectrum& spectrum) {
    // The upper bins of a real signal mirror the lower ones, so size / 2 + 1 bins hold everything.
    // A failed ASSERT leaves only this helper; the calling test goes on.
    ASSERT_EQ(spectrum.numBins(), std::ssize(x) / 2 + 1);
    for (int bin = 0; bin < spectrum.numBins(); bin += strideFor(x.size())) {
        const std::complex<double> actual(spectrum[bin].re, spectrum[bin].im);
        ASSERT_LT(std::abs(actual - dft(x, bin)), toleranceFor(x.size())) << "bin " << bin;
    }
}

TEST(FFT, MatchesTheDefinitionAtEverySize) {
    for (int size = 1; size <= 1 << 15; size *= 2) {
        const Signal re = test::noise(size, 1);
        const Signal im = test::noise(size, 2);
        Signal outRe = re;
        Signal outIm = im;
        // The transform overwrites its arguments, so it gets copies and the inputs stay intact for
        // the reference.
        fft({outRe.data(), outIm.data()}, fft_table(size));

        for (int bin = 0; bin < size; bin += strideFor(size)) {
            // The reference takes real input only. By linearity, the transform of re + i·im is the
            // sum of the two real ones, the second times i.
            const auto expected = dft(re, bin) + std::complex<double>(0, 1) * dft(im, bin);
            const std::complex<double> actual(outRe[bin], outIm[bin]);
            ASSERT_LT(std::abs(actual - expected), toleranceFor(size)) << size << ", bin " << bin;
        }
    }
}

TEST(RealFFT, MatchesTheDefinitionAfterEveryChangeOfSize) {
    RFFT rfft;
    Spectrum spectrum;
    // One RFFT and one Spectrum serve the whole list, which goes down as well as up, so tables or
    // bins left from another size would show.
    for (const int size : {256, 2, 4, 1024, 8, 16, 32, 64, 128, 512, 16384}) {
        SCOPED_TRACE(size);
        const Signal x = test::noise(size);
        rfft.initialize(size);
        spectrum.initialize(size);
        rfft.forwardTransform(x, spectrum);

        expectSpectrumOf(x, spectrum);
        EXPECT_EQ(spectrum[0].im, 0);
        EXPECT_EQ(spectrum[size / 2].im, 0);
        // At the last bin the lane sum equals the single bin's power only if the other lanes add
        // nothing.
        EXPECT_EQ(sumOfLanes(spectrum.power<Float4>(size / 2)), spectrum.power<float>(size / 2));
    }
}

TEST(FFTAnalyzer, AnalysesTheLatestWindowOnceEveryPeriod) {
    FFTAnalyzer analyzer;
    analyzer.initialize(512, 512, 100, {WindowType::hann}, true);
    analyzer.feed(test::noise(300, 9)); // none of which may linger
    analyzer.initialize(256, 256, 16, {WindowType::hamming}, false);

    const Signal x = test::noise(300);
    std::vector<int> analysedAfter;
    for (int fed = 1; fed <= 300; ++fed) {
        if (!analyzer.feed({&x[fed - 1], 1}))
            continue;
        analysedAfter.push_back(fed);

        Signal windowed(256);
        for (int i = 0; i < 256; ++i) {
            // Dividing by 256 rather than 255 makes the window periodic. Its mean is 0.54, which
            // the scale divides out again.
            const double hamming = 0.54 - 0.46 * std::cos(2 * std::numbers::pi * i / 256);
            windowed[i] = static_cast<float>(x[fed - 256 + i] * hamming / (16 * 0.54));
        }
        expectSpectrumOf(windowed, analyzer.spectrum());
    }
    // The first window is full after 256 samples and the next ones follow 16 apart; a fourth would
    // need 304.
    EXPECT_THAT(analysedAfter, testing::ElementsAre(256, 272, 288));
}

TEST(FFTAnalyzer, PadsAtTheEndOrForZeroPhaseAroundTheCentre) {
    const struct {
        bool zeroPhase;
        // For zero phase the middle sample, 0.3, goes to index 0 and the two before it wrap round
        // to the end, with the padding in between.
        Signal transformed;
    } cases[] = {{false, {0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0, 0, 0}},
                 {true, {0.3f, 0.4f, 0.5f, 0, 0, 0, 0.1f, 0.2f}}};
    for (const auto& c : cases) {
        FFTAnalyzer analyzer;
        analyzer.initialize(5, 8, 5, {WindowType::rect}, c.zeroPhase);
        ASSERT_TRUE(analyzer.feed(Signal{0.1f, 0.2f, 0.3f, 0.4f, 0.5f}));
        expectSpectrumOf(test::scaled(c.transformed, 8.0f / 5), analyzer.spectrum());
    }
}

} // namespace
} // namespace varno
