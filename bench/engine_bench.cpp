#include "core/fp_control.h"
#include "effect/parameters.h"
#include "effect/velmora_client.h"
#include "host/block.h"
#include "host/drum_hit.h"
#include "host/library.h"
#include "host/plugin.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cfenv>
#include <vector>

#include <malloc.h>

namespace {

using namespace velmora;

/// The same work for the bare engine and for the plug-in: stereo drums, with the shaping and the
/// dry mix both active.
struct Workload {
    static constexpr int preset = 1;
    static constexpr float dryMix = 0.25f;

    explicit Workload(const benchmark::State& state)
        : rate(static_cast<int>(state.range(0))), block(static_cast<int>(state.range(1))) {}

    static void addCases(benchmark::internal::Benchmark* family) {
        family->ArgNames({"rate", "block"})->ArgsProduct({{48000, 192000}, {512, 32}});
    }

    /// One iteration is one frame.
    void run(benchmark::State& state, auto processBlockAt) const {
        const int loopFrames = rate / 4 / block * block;
        for (int start = 0; state.KeepRunningBatch(block); start = (start + block) % loopFrames) {
            processBlockAt(start);
            benchmark::ClobberMemory();
        }
    }

    int rate;
    int block;
    devhost::Audio input = {static_cast<double>(rate),
                            {devhost::drumHit(rate, 1), devhost::drumHit(rate, 2)}};
    devhost::Audio output = input;
};

void engineFrame(benchmark::State& state) {
    Workload work(state);
    const auto client = varno::mallocNew<VelmoraClient>();
    client->presetBank().loadPreset(Workload::preset);
    client->setParameterFromHost(paramDryMix, Workload::dryMix);
    client->resetFromHost(work.rate, work.block, 2, 2);

    auto& in = work.input.channels;
    auto& out = work.output.channels;
    work.run(state, [&](int start) {
        std::array<const float*, 2> inputs = {&in[0][start], &in[1][start]};
        std::array outputs = {&out[0][start], &out[1][start]};
        client->processAudioFromHost(inputs, outputs, work.block, {});
    });
}

BENCHMARK(engineFrame)->Apply(Workload::addCases);

/// Through the built file, with a transport in every block. What it takes beyond `engineFrame` is
/// the cost of the CLAP binding.
void clapFrame(benchmark::State& state) {
    Workload work(state);
    static const devhost::Library library(VELMORA_CLAP_FILE);
    const devhost::Host host;
    devhost::Plugin plugin(library.createPlugin(host));
    plugin.loadPreset(std::to_string(Workload::preset));
    plugin.setValue(paramDryMix, Workload::dryMix);
    plugin.activate(work.rate, work.block);

    const varno::ScopedFPControl restoreAfterwards;
    std::fesetenv(FE_DFL_ENV); // so that each call has a state to switch from, as under most hosts

    clap_event_transport_t transport{};
    transport.flags = CLAP_TRANSPORT_HAS_TEMPO | CLAP_TRANSPORT_HAS_SECONDS_TIMELINE;
    devhost::Block block(work.input, work.output);
    block.record.transport = &transport;
    work.run(state,
             [&](int start) { plugin.call(&clap_plugin_t::process, block.at(start, work.block)); });
}

BENCHMARK(clapFrame)->Apply(Workload::addCases);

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
