#include "gui/compositor/pbr_compositor.h"
#include "gui/compositor/pbr_maps.h"
#include "support/picture.h"

#include <gtest/gtest.h>

#include <vector>

namespace varno {
namespace {

int brightness(RGBA p) {
    return p.r + p.g + p.b;
}

/// The test scene at the editor's design size, lit with the default lights and the test skybox,
/// is saved for looking at; its pixels show where the light comes from.
TEST(PBRScene, LitSceneShowsItsLights) {
    test::PBRMaps maps(626, 487);
    test::drawTestScene(maps);
    maps.finish();
    ThreadPool pool(3);
    Owned<PBRCompositor> compositor = buildCompositor({&pool});
    compositor->resizeBuffers(maps.width, maps.height, 64, 64);
    const std::vector<box2i> tiles = test::tilesOf({0, 0, maps.width, maps.height}, 64, 64);
    const auto composite = [&] {
        compositor->compositeTile(maps.output.imageRef(), tiles, maps.diffuse, maps.material,
                                  maps.depth, nullptr);
    };
    const ImageRef<RGBA> lit = maps.output.imageRef();

    composite();
    // The gold disc (centre 263, 138, radius 63), before it reflects anything.
    const RGBA goldUnreflected = lit.at(263, 138);
    compositor->skyboxReflections().setSkybox(test::testSkybox());
    composite();
    EXPECT_FALSE(test::savePicture(lit, "compositor_scene").empty());

    // The rims of the red dome (centre 100, 138, radius 63) and of the gold disc (centre 263,
    // 138) are lit at the top and shaded at the bottom.
    EXPECT_GT(brightness(lit.at(100, 85)), brightness(lit.at(100, 190)) + 40);
    EXPECT_GT(brightness(lit.at(263, 80)), brightness(lit.at(263, 196)) + 300);
    // Below the glowing bar (rows 390 to 403, columns 31 to 219), the panel glows cyan.
    const RGBA nearBar = lit.at(60, 412);
    const RGBA farFromBar = lit.at(60, 470);
    EXPECT_GT(nearBar.b, farFromBar.b + 30);
    EXPECT_GT(nearBar.g, farFromBar.g + 20);
    // Metal reflects the sky.
    EXPECT_GT(brightness(lit.at(263, 138)), brightness(goldUnreflected) + 30);
}

} // namespace
} // namespace varno
