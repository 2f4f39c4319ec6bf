/*
 * Checks whole composited pictures: exact 8-bit colours under changed lights, the order in which
 * passes run, and pixels that do not depend on the tiles or the number of workers. Maps are drawn,
 * finish() derives their borders and mipmaps, and a compositor sized for them writes into
 * maps.output, which the tests read back. That output keeps the pixels of the last run, so tests
 * that compare runs overwrite it in between.
 */
#include "gui/compositor/pbr_compositor.h"
#include "gui/compositor/pbr_maps.h"
#include "support/allocation_counter.h"
#include "support/picture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <thread>
#include <vector>

namespace varno {
namespace {

using test::PBRMaps;
using test::pixelsOf;
using test::tilesOf;

// The fourth byte of a surface colour is its glow, zero here. A material holds roughness, metal
// and specular amount in its first three bytes.
constexpr RGBA white{255, 255, 255, 0};
constexpr RGBA roughDielectric{255, 0, 0, 0};
constexpr int tileSize = 64;

/// A compositor on a pool of its own, sized for `maps`.
struct Compositing {
    Compositing(PBRMaps& pbrMaps, int workers) : maps(pbrMaps), pool(workers) {
        const CompositorCreationContext context{&pool};
        compositor = buildCompositor(context);
        compositor->resizeBuffers(maps.width, maps.height, tileSize, tileSize);
    }

    void composite(std::span<const box2i> tiles) {
        compositor->compositeTile(maps.output.imageRef(), tiles, maps.diffuse, maps.material,
                                  maps.depth, nullptr);
    }
    void compositeAll() { composite(tilesOf({0, 0, maps.width, maps.height}, tileSize, tileSize)); }

    PBRMaps& maps;
    // Declared before the compositor, which is built with a pointer to it, so the pool is built
    // first and destroyed last.
    ThreadPool pool;
    Owned<PBRCompositor> compositor;
};

void fillOutput(PBRMaps& maps, RGBA colour) {
    test::fillImage(maps.output.imageRef(), colour);
}

TEST(PBRCompositor, LightingSettersOnAFlatWhiteRoughSurface) {
    // Each light's share of the worked example: ambient 0.08125, oblique 0.325, directional
    // 0.64266 x 0.481, added and tone-mapped by hand.
    const struct {
        const char* name;
        std::function<void(PBRCompositor&)> set;
        RGBA expected;
    } cases[] = {
        {"defaults", [](PBRCompositor&) {}, {183, 183, 183, 255}},
        {"no ambient light", [](PBRCompositor& c) { c.ambientLight(0); }, {162, 162, 162, 255}},
        {"no oblique light",
         [](PBRCompositor& c) {
             c.light1Color({0, 0, 0});
         },
         {99, 99, 99, 255}},
        {"red oblique light spills",
         [](PBRCompositor& c) {
             // Red adds up to 1.39037. The 0.39037 above the threshold, times red's luminance
             // weight of 0.2127 and 0.3 / 3, adds 0.0083 to each channel, which takes green and
             // blue from 99 without this light to 102.
             c.light1Color({1, 0, 0});
         },
         {255, 102, 102, 255}},
        {"coloured directional light",
         [](PBRCompositor& c) {
             c.light2Color({0.2f, 0.4f, 0.6f});
         },
         {136, 169, 202, 255}},
        {"directional light from the front",
         [](PBRCompositor& c) {
             c.light2Dir({0, 0, 1});
         },
         {227, 227, 227, 255}},
        {"low threshold, strong spill",
         [](PBRCompositor& c) {
             // The sum of 0.71537 is 0.21537 over the threshold. A grey excess equals its own
             // luminance, and 3 / 3 of it is added back: 0.93074.
             c.tonemapThreshold(0.5f);
             c.tonemapRatio(3);
         },
         {238, 238, 238, 255}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PBRMaps maps(40, 30);
        maps.fill(white, roughDielectric, 20000);
        maps.finish();
        Compositing compositing(maps, 2);
        c.set(*compositing.compositor);
        compositing.compositeAll();
        for (const RGBA pixel : pixelsOf(maps.output.imageRef()))
            ASSERT_EQ(pixel, c.expected);
    }
}

TEST(PBRCompositor, AllLightsOffGiveOpaqueBlack) {
    PBRMaps maps(90, 70);
    test::drawTestScene(maps);
    // Has to come before finish(), since the glow is read from the coarser diffuse levels built
    // there.
    for (int y = 0; y < maps.height; ++y)
        for (int x = 0; x < maps.width; ++x)
            maps.diffuseImage().at(x, y).a = 0; // nothing glows
    maps.finish();
    Compositing compositing(maps, 3);
    PBRCompositor& compositor = *compositing.compositor;
    // With a skybox in place, black has to come from skyboxAmount(0) and not from a missing sky.
    compositor.skyboxReflections().setSkybox(test::testSkybox());
    compositor.light1Color({0, 0, 0});
    compositor.light2Color({0, 0, 0});
    compositor.light3Color({0, 0, 0});
    compositor.light3Dir({0, 0, 1});
    compositor.ambientLight(0);
    compositor.skyboxAmount(0);
    compositing.compositeAll();
    for (const RGBA pixel : pixelsOf(maps.output.imageRef()))
        ASSERT_EQ(pixel, (RGBA{0, 0, 0, 255}));
}

/// Records what a compositor asks of it.
class RecordingPass final : public CompositorPass {
public:
    RecordingPass(std::vector<int>& runs, int passId)
        : CompositorPass(1), order(runs), id(passId) {}
    std::string_view name() const noexcept override { return "RecordingPass"; }
    // Folds the picture and tile widths into one number, 8 + 64 = 72 in the test; 0 means the call
    // never came.
    void resizeBuffers(int width, int, int areaMaxWidth, int) override {
        resized = width + areaMaxWidth;
    }
    // Appends without a lock to a vector the passes share, which works because the test composites
    // one tile at most.
    void render(int threadIndex, box2i, const CompositorPassBuffers& buffers) override {
        order.push_back(id);
        lastThread = threadIndex;
        lastThreadId = std::this_thread::get_id();
        sawDepth = buffers.depthMap != nullptr;
    }

    std::vector<int>& order;
    int id;
    int resized = 0;
    int lastThread = -1;
    std::thread::id lastThreadId;
    bool sawDepth = false;
};

TEST(MultipassCompositor, RunsEnabledPassesInOrderAndResizesEvenDisabledOnes) {
    PBRMaps maps(8, 8);
    maps.finish();
    ThreadPool pool(3);
    MultipassCompositor compositor({&pool});
    std::vector<int> order;
    for (int id = 0; id < 3; ++id)
        compositor.addPass(mallocNew<RecordingPass>(order, id));
    const auto pass = [&](int i) -> RecordingPass& {
        return static_cast<RecordingPass&>(*compositor.passList()[i]);
    };
    pass(1).enabled = false;

    compositor.resizeBuffers(8, 8, 64, 64);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(pass(i).resized, 72);

    const auto composite = [&](std::span<const box2i> tiles) {
        compositor.compositeTile(maps.output.imageRef(), tiles, maps.diffuse, maps.material,
                                 maps.depth, nullptr);
    };
    composite({});
    EXPECT_TRUE(order.empty());

    // A single tile runs on the calling thread, as worker 0.
    const box2i tile{0, 0, 4, 4};
    composite(std::span(&tile, 1));
    EXPECT_EQ(order, (std::vector<int>{0, 2}));
    EXPECT_EQ(pass(0).lastThread, 0);
    EXPECT_EQ(pass(2).lastThreadId, std::this_thread::get_id());
    EXPECT_TRUE(pass(2).sawDepth);
}

TEST(PBRCompositor, WritesOnlyItsTilesAndAllocatesNothingInASteadyFrame) {
    PBRMaps maps(150, 110);
    test::drawTestScene(maps);
    maps.finish();
    Compositing whole(maps, 3);
    whole.compositor->skyboxReflections().setSkybox(test::testSkybox());
    whole.compositeAll();
    const std::vector<RGBA> reference = pixelsOf(maps.output.imageRef());

    // An alpha of 4 tells these pixels from composited ones, which are expected to be opaque.
    constexpr RGBA untouched{1, 2, 3, 4};
    fillOutput(maps, untouched);
    // Covers 87 x 29 pixels from a corner off the 64-pixel grid: two tiles that meet at x = 114,
    // where the reference was split at 64 and 128.
    const box2i dirty{50, 41, 137, 70};
    const std::vector<box2i> tiles = tilesOf(dirty, tileSize, tileSize);
    // Runs once uncounted, so the counter sees a repeat of the same frame. The tile list is built
    // before counting starts, too.
    whole.composite(tiles);
    const test::AllocationCounter counter;
    whole.composite(tiles);
    EXPECT_EQ(counter.calls(), 0u);

    for (int y = 0; y < maps.height; ++y) {
        for (int x = 0; x < maps.width; ++x) {
            const RGBA expected = dirty.contains(x, y)
                                      ? reference[static_cast<std::size_t>(y * maps.width + x)]
                                      : untouched;
            ASSERT_EQ(maps.output.imageRef().at(x, y), expected) << x << ", " << y;
        }
    }
}

TEST(CompositorThreads, SamePixelsWhateverTheWorkersTilesAndTheirOrder) {
    PBRMaps maps(150, 110);
    test::drawTestScene(maps);
    maps.finish();
    const box2i picture{0, 0, maps.width, maps.height};

    std::vector<RGBA> reference;
    {
        Compositing single(maps, 1);
        single.compositor->skyboxReflections().setSkybox(test::testSkybox());
        single.compositeAll();
        reference = pixelsOf(maps.output.imageRef());
    }

    // Cuts the picture into 81 tiles, whose width of 17 leaves a pixel over after groups of four,
    // and starts the list at the bottom right.
    std::vector<box2i> reversed = tilesOf(picture, 17, 13);
    std::reverse(reversed.begin(), reversed.end());
    std::vector<box2i> ragged;
    // Row heights run 5, 6, 7 and so on, eleven rows filling 110 exactly. `row` advances after
    // `y`, so the step matches the y2 of the row just cut.
    for (int y = 0, row = 0; y < maps.height; y += 5 + row % 60, ++row) {
        const int y2 = std::min(maps.height, y + 5 + row % 60);
        for (int x = 0, i = row; x < maps.width; ++i) {
            // Widths range from 1 to 64, never above what the tile buffers are sized for. The
            // first row gets 1, 38, 11, 48, 21 and a last tile clipped from 58 to 31. Starting `i`
            // at `row` gives the next row another sequence.
            const int x2 = std::min(maps.width, x + 1 + (i * 37) % tileSize);
            ragged.push_back({x, y, x2, y2});
            x = x2;
        }
    }
    std::rotate(ragged.begin(), ragged.begin() + static_cast<long>(ragged.size() / 3),
                ragged.end());

    const struct {
        int workers;
        std::vector<box2i> tiles;
    } runs[] = {
        {3, tilesOf(picture, tileSize, tileSize)},
        {3, reversed},
        {2, ragged},
    };
    for (const auto& run : runs) {
        SCOPED_TRACE(testing::PrintToString(run.workers) + " workers, " +
                     testing::PrintToString(run.tiles.size()) + " tiles");
        fillOutput(maps, {1, 2, 3, 4});
        Compositing compositing(maps, run.workers);
        compositing.compositor->skyboxReflections().setSkybox(test::testSkybox());
        compositing.composite(run.tiles);
        // Compared as a bool, so that a mismatch does not print the pixel lists.
        EXPECT_TRUE(pixelsOf(maps.output.imageRef()) == reference);
    }
}

} // namespace
} // namespace varno
