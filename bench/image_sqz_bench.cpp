/*
 * Times SQZ decoding of a synthetic picture that is generated, encoded and cut to a byte budget
 * before the timed loop starts, so only the decoder is measured. Both registered benchmarks share
 * one body and the same pixels and differ only in colour mode, which makes their times comparable.
 */
#include "assets/sqz/sqz_encoder.h"
#include "image/sqz/sqz_decoder.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace {

constexpr int width = 1252, height = 974; // the editor's background maps
constexpr std::size_t budget = 400'000;

/// A smooth colour picture with fine texture, like the editor's diffuse map.
std::vector<std::uint8_t> texturedPicture() {
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height * 3);
    // The fixed seed gives the same noise, and so the same picture, on each run.
    std::uint32_t state = 1;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const double u = static_cast<double>(x) / width;
            const double v = static_cast<double>(y) / height;
            const double base[3] = {
                0.5 + 0.35 * std::sin(6.0 * u + 2.0 * v),
                0.45 + 0.3 * std::cos(4.0 * v - 3.0 * u) * std::sin(3.0 * u),
                0.4 + 0.4 * std::exp(-12.0 * ((u - 0.6) * (u - 0.6) + (v - 0.4) * (v - 0.4))),
            };
            const double grain = 10.0 * std::sin(0.9 * x) * std::cos(0.7 * y);
            for (int c = 0; c < 3; ++c) {
                state = state * 1664525u + 1013904223u;
                // The top two bits give 0 to 3, so the noise is -2 to 1. The low bits of such a
                // generator repeat after short cycles and would leave a visible pattern.
                const double noise = static_cast<int>(state >> 30) - 2;
                const double value = 255.0 * base[c] + grain + noise;
                pixels[(static_cast<std::size_t>(y) * width + x) * 3 + c] =
                    static_cast<std::uint8_t>(std::lround(std::fmin(255.0, std::fmax(0.0, value))));
            }
        }
    return pixels;
}

/// Decodes the first 400 KB of a stream of the picture, as the editor opens its background.
void sqzDecode(benchmark::State& state, ocrin::SQZ_color_mode_t mode) {
    const auto pixels = texturedPicture();
    const auto stream =
        ocrin::encodeSqz(pixels, width, height, 3, {mode, 7, ocrin::SQZ_snake, true});
    const auto cut = ocrin::cutSqz(stream, budget);
    std::vector<std::uint8_t> decoded(pixels.size());
    for (auto _ : state) {
        // Passed by address, so it is set back to the full buffer capacity before each decode
        // instead of carrying over whatever the last call left there.
        std::uint64_t size = decoded.size();
        const int result =
            ocrin::SQZ_decode(cut.data(), decoded.data(), width * 3, cut.size(), &size, nullptr);
        if (result != ocrin::SQZ_ok)
            state.SkipWithError("decoding failed");
        benchmark::DoNotOptimize(decoded.data());
    }
    // Together the counters show what share of the encoded stream the decoder was given.
    state.counters["stream_bytes"] = static_cast<double>(cut.size());
    state.counters["whole_bytes"] = static_cast<double>(stream.size());
}

BENCHMARK_CAPTURE(sqzDecode, oklab, ocrin::SQZ_oklab)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(sqzDecode, ycocg_r, ocrin::SQZ_ycocg_r)->Unit(benchmark::kMillisecond);

} // namespace
