/*
 * Measures rebuilding the smaller levels of a colour map and a depth map, for the whole picture
 * and for a small changed area. Level 0 is filled once before timing, so each iteration works from
 * the same pixels. The depth figures also include refreshing the borders.
 */
#include "graphics/mipmap.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>

namespace {

using namespace varno;

// The editor's PBR maps at twice its design size.
constexpr int mapWidth = 1252;
constexpr int mapHeight = 974;
constexpr box2i wholeMap{0, 0, mapWidth, mapHeight};
constexpr box2i dirtyArea = box2i::rectangle(600, 400, 88, 88);

template <class Color>
void fillLevel0(Mipmap<Color>& map) {
    // The fixed seed gives the same bytes in every run, which keeps the results comparable.
    std::mt19937 random(7);
    const ImageRef<Color> level0 = map.level(0).imageRef();
    for (int y = 0; y < level0.height; ++y) {
        auto* bytes = reinterpret_cast<std::uint8_t*>(level0.scanline(y));
        for (std::size_t i = 0; i < level0.width * sizeof(Color); ++i)
            bytes[i] = static_cast<std::uint8_t>(random());
    }
}

void regenerateDiffuse(benchmark::State& state, box2i area) {
    Mipmap<RGBA> diffuse;
    diffuse.size(5, mapWidth, mapHeight);
    fillLevel0(diffuse);
    for (auto _ : state) {
        // The callee gets a writable span, so the array is made anew to start each iteration from
        // the full area.
        box2i areas[1] = {area};
        diffuse.generateMipmaps(MipmapQuality::boxAlphaCovIntoPremul, areas);
        benchmark::ClobberMemory();
    }
}

void regenerateDepth(benchmark::State& state, box2i area) {
    Mipmap<L16> depth;
    depth.size(4, mapWidth, mapHeight);
    depth.level(0).setSize(mapWidth, mapHeight, 1, 2);
    fillLevel0(depth);
    for (auto _ : state) {
        box2i areas[1] = {area};
        depth.level(0).replicateBordersTouching(area);
        depth.generateMipmaps(MipmapQuality::box, areas);
        benchmark::ClobberMemory();
    }
}

BENCHMARK_CAPTURE(regenerateDiffuse, whole1252x974, wholeMap)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(regenerateDiffuse, dirty88x88, dirtyArea)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(regenerateDepth, whole1252x974, wholeMap)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(regenerateDepth, dirty88x88, dirtyArea)->Unit(benchmark::kMicrosecond);

} // namespace
