#include "core/fp_control.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

/// Prints only the fastest repetition of each benchmark: other work on the machine can slow a run
/// down, but nothing can speed it up.
class BestRunReporter final : public benchmark::ConsoleReporter {
public:
    BestRunReporter() : ConsoleReporter(OO_None) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        if (!runs.empty() && runs.front().run_type == Run::RT_Iteration)
            best.push_back(std::ranges::min(runs, {}, &Run::GetAdjustedRealTime));
    }

    void Finalize() override {
        std::ranges::sort(best, {}, [](const Run& run) {
            return std::pair(run.family_index, run.per_family_instance_index);
        });
        ConsoleReporter::ReportRuns(best);
    }

private:
    std::vector<Run> best;
};

} // namespace

int main(int argc, char** argv) {
    // Among many short runs, some are undisturbed. The command line comes later, and overrides.
    std::string repetitions = "--benchmark_repetitions=200";
    std::string minTime = "--benchmark_min_time=0.01";
    std::string interleaved = "--benchmark_enable_random_interleaving=true";
    std::vector<char*> arguments = {argv[0], repetitions.data(), minTime.data(),
                                    interleaved.data()};
    arguments.insert(arguments.end(), argv + 1, argv + argc);

    int count = static_cast<int>(arguments.size());
    benchmark::Initialize(&count, arguments.data());
    if (benchmark::ReportUnrecognizedArguments(count, arguments.data()))
        return 1;

    const varno::ScopedFPControl asUnderAHost;
    BestRunReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
