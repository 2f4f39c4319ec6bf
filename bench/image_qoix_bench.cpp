#include "assets/qoix/qoix_encoder.h"
#include "image/core/image.h"
#include "image/core/io_stream.h"
#include "image/qoix/qoix_codecs.h"
#include "image/qoix/qoix_format.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <span>
#include <vector>

namespace {

// The size of the editor's compiled-in background maps.
constexpr int mapWidth = 1252;
constexpr int mapHeight = 974;

/// Something like the editor's emissive and material maps: mostly flat dark ground, a few panels
/// shaded smoothly, a soft round glow and one patch of coarse texture. `grain` adds noise of that
/// amplitude to every panel pixel, which makes a map several times harder than the real ones.
std::vector<std::uint8_t> colourMap(int grain) {
    std::minstd_rand random(3);
    std::uniform_int_distribution<int> panelGrain(-grain, grain);
    std::uniform_int_distribution<int> texture(-14, 14);
    std::vector<std::uint8_t> samples;
    samples.reserve(std::size_t{mapWidth} * mapHeight * 3);
    for (int y = 0; y < mapHeight; ++y) {
        for (int x = 0; x < mapWidth; ++x) {
            int rgb[3] = {12, 12, 14};
            const bool panel = (x / 200) % 2 == 1 && (y / 160) % 2 == 1;
            const double glow = std::hypot(x - 900, y - 300) / 140;
            if (panel) {
                for (int c = 0; c < 3; ++c)
                    rgb[c] = 60 + x / 12 + y / 9 + 25 * c + panelGrain(random);
            } else if (glow < 1) {
                const double light = 1 - glow * glow;
                rgb[0] = static_cast<int>(12 + 230 * light);
                rgb[1] = static_cast<int>(12 + 160 * light);
                rgb[2] = static_cast<int>(14 + 60 * light);
            } else if (x < 160 && y > 860) {
                for (int c = 0; c < 3; ++c)
                    rgb[c] = 110 + 10 * c + texture(random);
            }
            for (const int sample : rgb)
                samples.push_back(static_cast<std::uint8_t>(std::clamp(sample, 0, 255)));
        }
    }
    return samples;
}

/// Something like the depth map, grey in three 10-bit channels: a far plane, and a smooth field
/// with a rough patch. `noisy` drops the far plane and roughens everything.
std::vector<std::uint16_t> depthMap(bool noisy) {
    std::minstd_rand random(5);
    std::uniform_int_distribution<int> noise(-1, 1);
    std::vector<std::uint16_t> samples;
    samples.reserve(std::size_t{mapWidth} * mapHeight * 3);
    for (int y = 0; y < mapHeight; ++y) {
        for (int x = 0; x < mapWidth; ++x) {
            const double depth = 400 + 300 * std::sin(x / 180.0) * std::cos(y / 140.0) + y / 3.0;
            const bool far = !noisy && (y < 380 || x > 880 || (x < 200 && y > 700));
            const bool rough = noisy || (x > 300 && x < 500 && y > 400 && y < 600);
            for (int c = 0; c < 3; ++c) {
                const int sample =
                    far ? 1023 : static_cast<int>(depth) + (rough ? noise(random) : 0);
                samples.push_back(static_cast<std::uint16_t>(std::clamp(sample, 0, 1023)));
            }
        }
    }
    return samples;
}

template <class Sample>
std::vector<std::uint8_t> packedMap(const std::vector<Sample>& samples) {
    return *assets::encodeQoix(std::span<const Sample>(samples),
                               {.width = mapWidth, .height = mapHeight, .channels = 3},
                               assets::QoixCompression::lz4);
}

/// The LZ4 layer and the codec, as `loadQOIX` runs them.
void qoixDecode(benchmark::State& state, const std::vector<std::uint8_t>& file) {
    for (auto _ : state) {
        ocrin::qoix::qoi_desc desc;
        ocrin::PixelType type = ocrin::PixelType::none;
        benchmark::DoNotOptimize(ocrin::qoix::qoix_lz4_decode(file, desc, 0, type));
    }
    const auto rawSize = std::uint32_t{file[25]} << 24 | std::uint32_t{file[26]} << 16 |
                         std::uint32_t{file[27]} << 8 | file[28];
    state.counters["file_KB"] = static_cast<double>(file.size()) / 1024;
    state.counters["codes_KB"] = static_cast<double>(rawSize) / 1024;
}

void qoixColourMap(benchmark::State& state) {
    static const std::vector<std::uint8_t> file = packedMap(colourMap(0));
    qoixDecode(state, file);
}

void qoixColourMapGrainy(benchmark::State& state) {
    static const std::vector<std::uint8_t> file = packedMap(colourMap(2));
    qoixDecode(state, file);
}

void qoixDepthMap(benchmark::State& state) {
    static const std::vector<std::uint8_t> file = packedMap(depthMap(false));
    qoixDecode(state, file);
}

void qoixDepthMapNoisy(benchmark::State& state) {
    static const std::vector<std::uint8_t> file = packedMap(depthMap(true));
    qoixDecode(state, file);
}

BENCHMARK(qoixColourMap)->Unit(benchmark::kMillisecond);
BENCHMARK(qoixColourMapGrainy)->Unit(benchmark::kMillisecond);
BENCHMARK(qoixDepthMap)->Unit(benchmark::kMillisecond);
BENCHMARK(qoixDepthMapNoisy)->Unit(benchmark::kMillisecond);

/// The whole load the editor asks for: through a stream, then to 8-bit RGBA.
void qoixLoadColourMapAsRgba(benchmark::State& state) {
    static const std::vector<std::uint8_t> file = packedMap(colourMap(0));
    constexpr int editorColourFlags = 0x21A0C00;
    for (auto _ : state) {
        ocrin::Image image;
        ocrin::MemoryStreamState stream = ocrin::MemoryStreamState::over(file);
        ocrin::loadQOIX(image, ocrin::memoryStream, &stream, 0, editorColourFlags, nullptr);
        benchmark::DoNotOptimize(image.data);
    }
}

BENCHMARK(qoixLoadColourMapAsRgba)->Unit(benchmark::kMillisecond);

} // namespace
