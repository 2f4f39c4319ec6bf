#include "gui/compositor/pbr_compositor.h"
#include "gui/compositor/pbr_maps.h"
#include "gui/compositor/pbr_passes.h"
#include "support/picture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

// Each pass on a small tile of hand-made maps, against the lighting formulas worked by hand. The
// normals come from a reciprocal square root estimate of about 12 bits, hence the tolerances.

namespace varno {
namespace {

using test::PBRMaps;

constexpr RGBA white{255, 255, 255, 0};
constexpr RGBA roughDielectric{255, 0, 0, 0};
constexpr std::uint16_t ground = 20000;
constexpr float estimate = 1e-3f; // what the normal's estimate leaves of a light's precision

/// One worker's tile buffers, and the passes run over a tile as the compositor runs them.
class PassRunner {
public:
    explicit PassRunner(PBRMaps& pbrMaps) : maps(pbrMaps) {
        normal.setSize(tileSize, tileSize);
        accum.setSize(tileSize, tileSize, 0, 0, 16);
        curvatures.setSize(tileSize, tileSize);
        views = {normal.imageRef(), accum.imageRef(), curvatures.imageRef()};
    }

    /// The normals, then `pass` if given, from a cleared accumulator, over the tile of up to
    /// 7 x 3 pixels round (x, y): wide enough for a group of four and a partial group.
    void run(CompositorPass* pass, int x, int y) {
        tile = box2i{x - 3, y - 1, x + 4, y + 2}.intersection({0, 0, maps.width, maps.height});
        test::fillImage(accum.imageRef(), RGBAf{0, 0, 0, 0});
        const ImageRef<RGBA> output = maps.output.imageRef();
        const PBRPassBuffers buffers = PBRPassBuffers::of(output, maps.diffuse, maps.material,
                                                          maps.depth, std::span(&views, 1));
        PassComputeNormal normals(1);
        normals.resizeBuffers(maps.width, maps.height, tileSize, tileSize);
        normals.render(0, tile, buffers);
        if (pass) {
            pass->resizeBuffers(maps.width, maps.height, tileSize, tileSize);
            pass->render(0, tile, buffers);
        }
    }

    RGBAf light(int x, int y) const { return accum.imageRef().at(x - tile.x1, y - tile.y1); }
    RGBf normalAt(int x, int y) const { return normal.imageRef().at(x - tile.x1, y - tile.y1); }
    float curvature(int x, int y) const {
        return curvatures.imageRef().at(x - tile.x1, y - tile.y1).l;
    }

private:
    static constexpr int tileSize = 8;

    PBRMaps& maps;
    OwnedImage<RGBf> normal;
    OwnedImage<RGBAf> accum;
    OwnedImage<Lf> curvatures;
    PBRTileBuffers views;
    box2i tile;
};

void expectGrey(const RGBAf& light, float expected, float tolerance) {
    EXPECT_NEAR(light.r, expected, tolerance);
    EXPECT_NEAR(light.g, expected, tolerance);
    EXPECT_NEAR(light.b, expected, tolerance);
}

template <class DepthOf>
void drawDepth(PBRMaps& maps, DepthOf depthOf) {
    for (int y = 0; y < maps.height; ++y)
        for (int x = 0; x < maps.width; ++x)
            maps.depthImage().at(x, y) = {static_cast<std::uint16_t>(depthOf(x, y))};
}

TEST(PBRPasses, NormalsAndCurvatureOfHandMadeDepths) {
    const float s = std::sqrt(0.5f);
    const struct {
        const char* name;
        int (*depth)(int x, int y);
        int x, y;
        RGBf normal;
        float curvature;
    } cases[] = {
        {"flat", [](int, int) { return 30000; }, 5, 5, {0, 0, 1}, 0},
        // 45 degrees: a rise of 4655 a pixel. The normal faces away from the higher side.
        {"rising to the right", [](int x, int) { return 4655 * x; }, 5, 5, {-s, 0, s}, 0},
        {"rising downwards", [](int, int y) { return 4655 * y; }, 5, 5, {0, s, s}, 0},
        // The border repeats the edge column: half the slope, and a second difference of 4655
        // in each of the three rows.
        {"left edge of a ramp",
         [](int x, int) { return 4655 * x; },
         0,
         5,
         {-0.4472136f, 0, 0.8944272f},
         (3 * 4655 / 256.0f) * (3 * 4655 / 256.0f)},
        // One pixel raised by 256: second differences of -512 in x and y at it, so
        // (-512 / 256)^2 + (-512 / 256)^2; beside it 256 in x and -512 in y.
        {"bump", [](int x, int y) { return x == 5 && y == 5 ? 1256 : 1000; }, 5, 5, {0, 0, 1}, 8},
        {"beside the bump",
         [](int x, int y) { return x == 5 && y == 5 ? 1256 : 1000; },
         6,
         5,
         {0.016973f, 0, 0.999856f},
         5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PBRMaps maps(12, 12);
        maps.fill(white, roughDielectric, 0);
        drawDepth(maps, c.depth);
        maps.finish();
        PassRunner runner(maps);
        runner.run(nullptr, c.x, c.y);
        const RGBf n = runner.normalAt(c.x, c.y);
        EXPECT_NEAR(n.r, c.normal.r, estimate);
        EXPECT_NEAR(n.g, c.normal.g, estimate);
        EXPECT_NEAR(n.b, c.normal.b, estimate);
        EXPECT_FLOAT_EQ(runner.curvature(c.x, c.y), c.curvature);
    }
}

TEST(PBRPasses, FlatWhiteRoughSurfaceUnderTheDefaultLights) {
    PBRMaps maps(12, 12);
    maps.fill(white, roughDielectric, ground);
    maps.finish();
    PassRunner runner(maps);

    PassAmbientOcclusion ambient(1);
    PassObliqueShadowLight oblique(1);
    PassDirectionalLight directional(1);
    PassSpecularLight specular(1);
    PassSkyboxReflections skybox(1);
    PassEmissiveContribution emissive(1);
    const struct {
        CompositorPass* pass;
        float expected;
    } cases[] = {
        {&ambient, 0.08125f},     // nothing occludes it
        {&oblique, 0.325f},       // nothing shades it
        {&directional, 0.30912f}, // wrapped: (0.0995037 x 0.5 + 0.5 + 0.26) / 1.26 x 0.481
        {&specular, 0.0f},        // fully rough
        {&skybox, 0.0f},          // no skybox
        {&emissive, 0.0f},        // nothing glows
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pass->name());
        for (const vec2i at : {vec2i{0, 0}, vec2i{6, 6}, vec2i{11, 11}}) {
            runner.run(c.pass, at.x, at.y);
            expectGrey(runner.light(at.x, at.y), c.expected, 1e-5f);
        }
    }
}

TEST(PBRPasses, DirectionalLightWrapsRoundRoughSlopesAndDarkensSmoothOnesFacingAway) {
    const struct {
        const char* name;
        int (*depth)(int x, int y);
        std::uint8_t roughness;
        float expected;
    } cases[] = {
        // N = (0, 0.7071, 0.7071): ((N . L) 0.5 + 0.5 + 0.26) / 1.26 x 0.481.
        {"rough, facing up", [](int, int y) { return 4655 * y; }, 255, 0.4378545f},
        // N = (0, -0.7071, 0.7071), t = 0.24: (-0.3166 + 0.5 - 0.24) / 0.76 x 0.481.
        {"smooth, facing down", [](int, int y) { return 60000 - 4655 * y; }, 0, -0.0358338f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PBRMaps maps(12, 12);
        maps.fill(white, {c.roughness, 0, 0, 0}, 0);
        drawDepth(maps, c.depth);
        maps.finish();
        PassRunner runner(maps);
        PassDirectionalLight directional(1);
        runner.run(&directional, 5, 5);
        expectGrey(runner.light(5, 5), c.expected, estimate);
    }
}

TEST(PBRPasses, ObliqueShadowsFollowTheUpwardDiagonals) {
    constexpr std::uint16_t tall = ground + 15360 + 1; // shades a pixel one step below it fully
    const struct {
        const char* name;
        int x, y;
        vec2i raised;
        std::uint16_t height;
        float expected;
    } cases[] = {
        // 0.325 x (1 - 0.181000292 x the weight of the shaded step).
        {"up-right, one step", 5, 5, {6, 4}, tall, 0.2791164f},
        {"up-left, two steps", 5, 5, {3, 3}, tall + 1, 0.2999476f},
        {"half shaded", 5, 5, {6, 4}, ground + 1 + 7680, 0.3020582f},
        {"below and to the right casts none", 5, 5, {6, 6}, tall, 0.325f},
        // On row 0 every step looks at row 0 itself.
        {"top row, three to the right", 5, 0, {8, 0}, tall + 2, 0.2970844f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PBRMaps maps(12, 12);
        maps.fill(white, roughDielectric, ground);
        maps.depthImage().at(c.raised.x, c.raised.y) = {c.height};
        maps.finish();
        PassRunner runner(maps);
        PassObliqueShadowLight oblique(1);
        runner.run(&oblique, c.x, c.y);
        expectGrey(runner.light(c.x, c.y), c.expected, 1e-5f);
    }
}

TEST(PBRPasses, SpecularHighlightOfTheMaterial) {
    // At the picture's centre the eye looks straight down z; with the light at (0, 0.6, 0.8) the
    // half vector is (0, 0.316, 0.949), so N . H = 0.949, and roughness 200 gives the exponent
    // e^((1 - 200 / 255) 5.5) x 2.24 = 7.3357: p = 0.6795, times 10 (1 - 200 / 255) x 0.26.
    const struct {
        RGBA material;
        float expected;
    } cases[] = {
        {{200, 0, 255, 0}, 0.3810348f}, {{200, 255, 255, 0}, 0.1905174f}, // metal halves it
        {{200, 0, 128, 0}, 0.1912645f}, // the specular amount scales it
        {{255, 0, 255, 0}, 0.0f},       // fully rough has none
        {{0, 0, 255, 0}, 0.0f},         // the exponent of 548 leaves nothing at 0.949
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.material.r) + " " +
                     testing::PrintToString(c.material.g) + " " +
                     testing::PrintToString(c.material.b));
        PBRMaps maps(12, 12);
        maps.fill(white, c.material, ground);
        maps.finish();
        PassRunner runner(maps);
        PassSpecularLight specular(1);
        specular.light3Dir = {0, 0.6f, 0.8f};
        runner.run(&specular, 6, 6);
        expectGrey(runner.light(6, 6), c.expected, 0.005f * c.expected + 1e-9f);
    }
}

TEST(PBRPasses, SpecularExponentsRunFromSmoothToRough) {
    PassSpecularLight specular(1);
    EXPECT_NEAR(specular.specularExponents[0], 548.11f, 0.01f);
    EXPECT_NEAR(specular.specularExponents[200], 7.33568f, 1e-4f);
    EXPECT_FLOAT_EQ(specular.specularExponents[255], 2.24f);
}

Owned<OwnedImage<RGBA>> skyPicture(int width, int height, RGBA left, RGBA right) {
    Owned<OwnedImage<RGBA>> picture = mallocNew<OwnedImage<RGBA>>();
    picture->setSize(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            picture->imageRef().at(x, y) = x < width / 2 ? left : right;
    return picture;
}

TEST(PBRPasses, SkyboxReflectsOnMetalOnly) {
    constexpr RGBA sky{200, 100, 50, 255};
    PBRMaps maps(12, 12);
    maps.fill(white, {0, 255, 0, 0}, ground);
    for (int x = 0; x < 12; ++x)
        maps.materialImage().at(x, 3) = {0, 0, 0, 0}; // one row of non-metal
    maps.finish();
    PassRunner runner(maps);
    PassSkyboxReflections skybox(1);

    runner.run(&skybox, 6, 6);
    expectGrey(runner.light(6, 6), 0, 0); // nothing before the skybox is set

    skybox.setSkybox(skyPicture(64, 32, sky, sky));
    runner.run(&skybox, 6, 6);
    // 0.52 / 255 x metal 1 x white x the sky's colour.
    const RGBAf light = runner.light(6, 6);
    EXPECT_NEAR(light.r, 0.4078431f, 1e-5f);
    EXPECT_NEAR(light.g, 0.2039216f, 1e-5f);
    EXPECT_NEAR(light.b, 0.1019608f, 1e-5f);
    runner.run(&skybox, 6, 3);
    expectGrey(runner.light(6, 3), 0, 0);
}

TEST(PBRPasses, SkyboxIsMirroredAcrossThePicture) {
    // The eye looks at the middle of the picture, so a flat mirror at the left edge reflects the
    // left of the skybox and one at the right edge its right.
    PBRMaps maps(12, 12);
    maps.fill(white, {0, 255, 0, 0}, ground);
    maps.finish();
    PassRunner runner(maps);
    PassSkyboxReflections skybox(1);
    skybox.setSkybox(skyPicture(64, 32, {255, 0, 0, 255}, {0, 0, 255, 255}));

    runner.run(&skybox, 0, 6);
    const RGBAf left = runner.light(0, 6);
    runner.run(&skybox, 11, 6);
    const RGBAf right = runner.light(11, 6);
    EXPECT_GT(left.r, 0.5f);
    EXPECT_EQ(left.b, 0);
    EXPECT_GT(right.b, 0.5f);
    EXPECT_EQ(right.r, 0);
}

TEST(PBRPasses, AmbientOcclusionComparesWithTheBlurredSurroundings) {
    // A 12 x 12 pit 23040 deep in a 64 x 48 picture, and a 12 x 12 plateau.
    PBRMaps maps(64, 48);
    maps.fill(white, roughDielectric, 40000);
    drawDepth(maps, [](int x, int y) {
        if (x >= 8 && x < 20 && y >= 8 && y < 20)
            return 40000 - 23040;
        if (x >= 40 && x < 52 && y >= 8 && y < 20)
            return 60000;
        return 40000;
    });
    maps.finish();
    PassRunner runner(maps);
    PassAmbientOcclusion ambient(1);

    const auto expected = [&](int x, int y) {
        float surroundings = 0;
        for (int level = 1; level <= 4; ++level)
            surroundings += maps.depth.linearSample(level, static_cast<float>(x) + 0.5f,
                                                    static_cast<float>(y) + 0.5f);
        const float depth = maps.depthImage().at(x, y).l;
        const float ao = std::clamp((depth - 0.25f * surroundings + 23040) / 23040, 0.0f, 1.0f);
        return 0.08125f * ao;
    };
    for (const vec2i at :
         {vec2i{13, 13}, vec2i{8, 8}, vec2i{21, 13}, vec2i{30, 40}, vec2i{45, 12}}) {
        SCOPED_TRACE(testing::PrintToString(at.x) + ", " + testing::PrintToString(at.y));
        runner.run(&ambient, at.x, at.y);
        expectGrey(runner.light(at.x, at.y), expected(at.x, at.y), 1e-6f);
    }
    runner.run(&ambient, 13, 13);
    EXPECT_LT(runner.light(13, 13).r, 0.75f * 0.08125f); // deep in the pit
    runner.run(&ambient, 45, 12);
    expectGrey(runner.light(45, 12), 0.08125f, 0); // raised pixels saturate
}

TEST(PBRPasses, EmissiveGlowIsTheSumOfTheCoarseLevels) {
    PBRMaps maps(64, 48);
    maps.fill(white, roughDielectric, ground);
    for (int y = 20; y < 28; ++y)
        for (int x = 24; x < 32; ++x)
            maps.diffuseImage().at(x, y) = {255, 128, 0, 255};
    maps.finish();
    PassRunner runner(maps);
    PassEmissiveContribution emissive(1);

    // The blue noise entry at (x mod 16, y mod 16), from its table.
    const struct {
        int x, y;
        int noise;
    } pixels[] = {{27, 23, 75}, {20, 9, 204}, {40, 30, 208}, {2, 44, 13}};
    for (const auto& p : pixels) {
        SCOPED_TRACE(testing::PrintToString(p.x) + ", " + testing::PrintToString(p.y));
        const float x = static_cast<float>(p.x) + 0.5f;
        const float y = static_cast<float>(p.y) + 0.5f;
        const Float4 near = maps.diffuse.linearSample(1, x, y) +
                            maps.diffuse.linearSample(2, x, y) +
                            maps.diffuse.linearSample(3, x, y) + maps.diffuse.cubicSample(4, x, y);
        const float noise = (static_cast<float>(p.noise) - 127.5f) * 0.003f + 1;
        const Float4 expected =
            0.00134f * near + (noise * 0.00134f) * maps.diffuse.cubicSample(5, x, y);
        runner.run(&emissive, p.x, p.y);
        const RGBAf light = runner.light(p.x, p.y);
        EXPECT_EQ(light.r, expected[0]);
        EXPECT_EQ(light.g, expected[1]);
        EXPECT_EQ(light.b, expected[2]);
    }
    runner.run(&emissive, 27, 23);
    EXPECT_GT(runner.light(27, 23).r, 0.1f); // orange glows
    EXPECT_GT(runner.light(27, 23).g, 0.02f);
    EXPECT_EQ(runner.light(27, 23).b, 0);
}

TEST(PBRPasses, ToneMappingSpillsTheExcessAndSaturates) {
    constexpr float inf = std::numeric_limits<float>::infinity();
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    const struct {
        RGBf light;
        float threshold, ratio;
        RGBA expected;
    } cases[] = {
        {{0.71537f, 0.71537f, 0.71537f}, 1.0f, 0.3f, {183, 183, 183, 255}},
        // Excess 1 in red: Y = 0.212655, of which 0.3 / 3 goes to every channel.
        {{2, 0, 0}, 1.0f, 0.3f, {255, 5, 5, 255}},
        {{0, 0, 0}, 1.0f, 0.3f, {0, 0, 0, 255}},
        {{-1, 0.5f, 0}, 1.0f, 0.3f, {0, 127, 0, 255}},
        // Excess 0.5 in red: Y = 0.1063275, of which 0.6 / 3 goes to every channel.
        {{1, 0.2f, 0.2f}, 0.5f, 0.6f, {255, 56, 56, 255}},
        // Beyond the int range, and NaN, saturate rather than wrap.
        {{1e30f, 0, 0}, 1.0f, 0.3f, {255, 255, 255, 255}},
        {{inf, 0.5f, -inf}, 1.0f, 0.3f, {255, 255, 0, 255}},
        {{nan, 0.5f, 0.5f}, 1.0f, 0.3f, {0, 127, 127, 255}},
    };
    const int count = static_cast<int>(std::size(cases));

    PBRMaps maps(count, 1);
    maps.fill(white, roughDielectric, ground);
    maps.finish();
    OwnedImage<RGBAf> accum;
    accum.setSize(count, 1, 0, 0, 16);
    const PBRTileBuffers views{{}, accum.imageRef(), {}};
    const ImageRef<RGBA> output = maps.output.imageRef();
    const PBRPassBuffers buffers =
        PBRPassBuffers::of(output, maps.diffuse, maps.material, maps.depth, std::span(&views, 1));
    for (int i = 0; i < count; ++i) {
        // Pixel i is the last of a tile i + 1 wide: a full or a partial group of four.
        const auto& c = cases[i];
        PassClampAndConvertTo8bit toneMap(1);
        toneMap.tonemapThreshold = c.threshold;
        toneMap.tonemapRatio = c.ratio;
        for (int x = 0; x <= i; ++x)
            accum.imageRef().at(x, 0) = {c.light.r, c.light.g, c.light.b, 0};
        toneMap.render(0, {0, 0, i + 1, 1}, buffers);
        EXPECT_EQ(output.at(i, 0), c.expected) << "case " << i;
    }
}

} // namespace
} // namespace varno
