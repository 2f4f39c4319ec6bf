#include "effect/parameters.h"
#include "effect/velmora_client.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <numbers>
#include <random>
#include <vector>

#include <malloc.h>

namespace {

using namespace velmora;

/// A quarter of a second: a low tone under a burst of noise.
std::vector<float> drumHit(int rate, unsigned seed) {
    std::minstd_rand random(seed);
    std::uniform_real_distribution<double> noise(-1, 1);
    std::vector<float> samples(rate / 4);
    for (int n = 0; n < rate / 4; ++n) {
        const double t = static_cast<double>(n) / rate;
        const double hit = 0.5 * std::sin(2 * std::numbers::pi * 70 * t) + 0.3 * noise(random);
        samples[n] = static_cast<float>(hit * std::exp(-t / 0.05) + 0.002 * noise(random));
    }
    return samples;
}

/// One iteration is one stereo frame, with the shaping and the dry mix both at work.
void engineFrame(benchmark::State& state) {
    const auto rate = static_cast<int>(state.range(0));
    const auto block = static_cast<int>(state.range(1));
    const int loopFrames = rate / 4 / block * block;
    const std::vector<float> left = drumHit(rate, 1);
    const std::vector<float> right = drumHit(rate, 2);
    std::vector<float> outLeft(block);
    std::vector<float> outRight(block);

    const auto client = varno::mallocNew<VelmoraClient>();
    client->presetBank().loadPreset(1);
    client->setParameterFromHost(paramDryMix, 0.25f);
    client->resetFromHost(rate, block, 2, 2);

    for (int position = 0; state.KeepRunningBatch(block);) {
        std::array inputs = {&left[position], &right[position]};
        std::array outputs = {outLeft.data(), outRight.data()};
        client->processAudioFromHost(inputs, outputs, block, {});
        benchmark::ClobberMemory();
        position = (position + block) % loopFrames;
    }
}

BENCHMARK(engineFrame)
    ->ArgNames({"rate", "block"})
    ->Args({48000, 512})
    ->Args({48000, 32})
    ->Args({192000, 512})
    ->Args({192000, 32});

/// Creating an instance and making it ready for audio, and the heap that it then holds.
void newInstance(benchmark::State& state) {
    const auto rate = static_cast<double>(state.range(0));
    const auto heapInUse = [] { return mallinfo2().uordblks + mallinfo2().hblkhd; };
    const auto create = [rate] {
        auto client = varno::mallocNew<VelmoraClient>();
        client->resetFromHost(rate, 512, 2, 2);
        return client;
    };

    while (state.KeepRunning())
        benchmark::DoNotOptimize(create());

    // Averaged over many, because the allocator's caches hide the first few small blocks.
    std::array<varno::Owned<VelmoraClient>, 64> instances;
    const std::size_t before = heapInUse();
    for (auto& instance : instances)
        instance = create();
    state.counters["heap_KB"] = static_cast<double>(heapInUse() - before) / instances.size() / 1024;
}

BENCHMARK(newInstance)->ArgName("rate")->Arg(48000)->Arg(192000)->Unit(benchmark::kMicrosecond);

} // namespace
