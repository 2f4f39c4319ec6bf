/*
 * Times how long the compositor takes to light a prepared picture. Building a scene paints the
 * first level of the diffuse, material and depth maps, derives the smaller diffuse and depth
 * levels from it, then sets up the compositor and its sky. The timed loops only composite a fixed
 * list of tiles into the same output, so painting, mipmaps and tile cutting stay out of the
 * figures.
 */
#include "core/thread_pool.h"
#include "graphics/mipmap.h"
#include "graphics/owned_image.h"
#include "gui/compositor/pbr_compositor.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

using namespace varno;

// Both the compositor's buffers and the tile cutting use this size, so no tile exceeds what the
// buffers were sized for.
constexpr int tileSize = 64;

/// Lit PBR maps of a given size: a panel with raised and pressed discs of every material, some of
/// them glowing, as the editor's background has.
struct Scene {
    Scene(int pictureWidth, int pictureHeight)
        : width(pictureWidth), height(pictureHeight), pool(3) {
        diffuse.size(5, width, height);
        material.size(0, width, height);
        depth.size(4, width, height);
        depth.level(0).setSize(width, height, 1, 2, 1);
        output.setSize(width, height, 0, 0, 16);
        draw();
        compositor = buildCompositor({&pool});
        compositor->resizeBuffers(width, height, tileSize, tileSize);
        Owned<OwnedImage<RGBA>> sky = mallocNew<OwnedImage<RGBA>>();
        sky->setSize(128, 64);
        // Red falls by 3 a row, from 250 at the top to 61 in row 63, so it stays within a byte.
        for (int y = 0; y < 64; ++y)
            std::fill_n(sky->imageRef().scanline(y), 128,
                        RGBA{static_cast<std::uint8_t>(250 - 3 * y), 180, 140, 255});
        compositor->skyboxReflections().setSkybox(std::move(sky));
    }

    void draw() {
        // Scales the pattern with the width: at 1252 the unit is 2, so cells are 140 pixels and
        // discs have radius 56. Below a width of 9 the cell size would round down to 0 and the
        // divisions would fail.
        const float unit = static_cast<float>(width) / 626;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                // Discs of radius 28 on a grid of 70, their material by their place.
                const int column = x / static_cast<int>(70 * unit);
                const int row = y / static_cast<int>(70 * unit);
                const float cx = (static_cast<float>(column) + 0.5f) * 70 * unit;
                const float cy = (static_cast<float>(row) + 0.5f) * 70 * unit;
                const float r = std::hypot(static_cast<float>(x) - cx, static_cast<float>(y) - cy);
                // The height is full up to 22 units from the centre and falls to 0 at 28, so at 25
                // units t is 0.5.
                const float t = std::clamp((28 * unit - r) / (6 * unit), 0.0f, 1.0f);
                // One step right changes the kind by 1 and one step down by 2, so adjoining discs
                // differ: column 1, row 1 gives 3, the only kind with diffuse alpha 255.
                const int kind = (column + 2 * row) % 4;
                const auto byte = [](int v) { return static_cast<std::uint8_t>(v); };
                diffuse.level(0).imageRef().at(x, y) =
                    t > 0 ? RGBA{byte(80 + 40 * kind), 120, byte(200 - 40 * kind),
                                 byte(kind == 3 ? 255 : 0)}
                          : RGBA{92, 100, 118, 0};
                material.level(0).imageRef().at(x, y) =
                    t > 0 ? RGBA{byte(40 + 50 * kind), byte(kind == 1 ? 255 : 0), 220, 0}
                          : RGBA{190, 0, 60, 0};
                // At t = 1 kind 2 is pressed to 11000 and the others rise to 40000, around a panel
                // at 20000.
                depth.level(0).imageRef().at(x, y) = {
                    static_cast<std::uint16_t>(20000 + (kind == 2 ? -9000 : 20000) * t)};
            }
        }
        const box2i whole{0, 0, width, height};
        depth.level(0).replicateBordersTouching(whole);
        box2i area = whole;
        diffuse.generateMipmaps(MipmapQuality::boxAlphaCovIntoPremul, std::span(&area, 1));
        // The call before received a writable span over this box, so it is set again before reuse.
        area = whole;
        depth.generateMipmaps(MipmapQuality::box, std::span(&area, 1));
    }

    /// The 64 x 64 tiles of `area`, as the GUI cuts them.
    static std::vector<box2i> tilesOf(box2i area) {
        // Tiles start at the area's own corner and the last ones are clipped. The 88 x 88 area
        // gives four, with sides of 64 and 24; 626 x 487 gives 10 x 8.
        std::vector<box2i> tiles;
        for (int y = area.y1; y < area.y2; y += tileSize)
            for (int x = area.x1; x < area.x2; x += tileSize)
                tiles.push_back(
                    {x, y, std::min(x + tileSize, area.x2), std::min(y + tileSize, area.y2)});
        return tiles;
    }

    void composite(std::span<const box2i> tiles) {
        compositor->compositeTile(output.imageRef(), tiles, diffuse, material, depth, nullptr);
    }

    int width;
    int height;
    // Declared before the compositor, which holds its address, so that it is destroyed after it.
    ThreadPool pool;
    Mipmap<RGBA> diffuse;
    Mipmap<RGBA> material;
    Mipmap<L16> depth;
    OwnedImage<RGBA> output;
    Owned<PBRCompositor> compositor;
};

void relightWholePicture(benchmark::State& state) {
    Scene scene(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    const std::vector<box2i> tiles = Scene::tilesOf({0, 0, scene.width, scene.height});
    for (auto _ : state) {
        scene.composite(tiles);
        benchmark::ClobberMemory();
    }
}

void relightDirtyArea(benchmark::State& state) {
    Scene scene(626, 487);
    // An 88 x 88 area, as one knob with its update margin, off the tile grid.
    const std::vector<box2i> tiles = Scene::tilesOf(box2i::rectangle(301, 203, 88, 88));
    for (auto _ : state) {
        scene.composite(tiles);
        benchmark::ClobberMemory();
    }
}

BENCHMARK(relightWholePicture)->Args({626, 487})->Args({1252, 974})->Unit(benchmark::kMillisecond);
BENCHMARK(relightDirtyArea)->Unit(benchmark::kMicrosecond);

} // namespace
