/*
 * Times the forward real transform at three sizes, with the transform, its constant input and the
 * output bins prepared before the loop and reused in each iteration.
 */
#include "fft/real_fft.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

void realFft(benchmark::State& state) {
    const auto size = static_cast<int>(state.range(0));
    varno::RFFT rfft;
    rfft.initialize(size);
    const std::vector<float> input(size, 0.25f);
    varno::Spectrum bins;
    bins.initialize(size);

    while (state.KeepRunning()) {
        rfft.forwardTransform(input, bins);
        benchmark::ClobberMemory();
    }
}

BENCHMARK(realFft)->Arg(256)->Arg(512)->Arg(1024);

} // namespace
