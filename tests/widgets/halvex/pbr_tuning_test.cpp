/*
 * Checks that the tuning element turns its fields into light settings and that the compositor
 * renders with them. One test reads the computed lighting directly. The other renders the first
 * frame of three separate GUIs, one tuned through the element, one given the same values by hand
 * and one left alone, and compares them pixel by pixel. All three show the same plate, so
 * differences come from the settings.
 */
#include "widgets/halvex/pbr_tuning.h"

#include "../widget_bench.h"

#include <gmock/gmock.h>

#include <cstdlib>

namespace halvex {
namespace {

using varno::RGBA;

/// Squares of two colours on a surface that rises to the right, for the lights to fall on.
class Plate final : public varno::UIElement {
public:
    explicit Plate(varno::UIContext& context) : UIElement(context, flagPBR) {}

    void onDrawPBR(varno::ImageRef<RGBA> diffuse, varno::ImageRef<varno::L16> depth,
                   varno::ImageRef<RGBA> material, std::span<const varno::box2i>) override {
        // Alpha 0 leaves the plate without glow. On 200 x 100 pixels the depth peaks at 20000 +
        // 150 x 199 = 49850 and the material's second channel at 2 x 99 = 198, so neither
        // overflows its type.
        for (int y = 0; y < diffuse.height; ++y)
            for (int x = 0; x < diffuse.width; ++x) {
                diffuse.at(x, y) =
                    (x / 10 + y / 10) % 2 ? RGBA{200, 180, 150, 0} : RGBA{60, 90, 140, 0};
                depth.at(x, y).l = std::uint16_t(20000 + 150 * x);
                material.at(x, y) = {std::uint8_t(x), std::uint8_t(y * 2), 128, 255};
            }
    }
};

class PBRTuning : public test::WidgetBench {
protected:
    /// The first frame of a GUI of the bench's size, whose compositor `prepare` sets.
    static std::vector<RGBA> frameOf(const std::function<void(varno::GUIGraphics&)>& prepare) {
        const varno::Owned<varno::GUIGraphics> g =
            varno::mallocNew<varno::GUIGraphics>(oneSize(), 0, 1);
        g->addChild(varno::mallocNew<Plate>(g->context())).setPosition({0, 0, 200, 100});
        // The settings have to be in place before the draw below, since no second frame follows.
        prepare(*g);
        const varno::ImageRef<RGBA> window = g->windowListener().onResized(200, 100);
        g->windowListener().recomputeDirtyAreas();
        g->windowListener().onDraw(varno::WindowPixelFormat::BGRA8);
        // The pixels are copied out because the GUI is destroyed on return.
        return test::pixelsOf(window);
    }

    static int largestDifference(const std::vector<RGBA>& a, const std::vector<RGBA>& b) {
        // Alpha is left out, and `b` needs at least as many pixels as `a`. The bytes are
        // subtracted as int, so 10 - 20 gives -10 and does not wrap.
        int d = 0;
        for (std::size_t i = 0; i < a.size(); ++i)
            d = std::max({d, std::abs(a[i].r - b[i].r), std::abs(a[i].g - b[i].g),
                          std::abs(a[i].b - b[i].b)});
        return d;
    }
};

TEST_F(PBRTuning, TheDefaultsComeOutTimesTheFixedFactorWithUnitDirections) {
    const UIPBRTuning tuning(gui->context(), gui->compositor());
    const PBRLighting l = tuning.lighting();
    // 0.168 x 1.4 = 0.2352, where 1.4 is the fixed factor. The ambient light, 0.03 x 1.4 = 0.042,
    // is scaled the same way.
    EXPECT_NEAR(l.light1Color.r, 0.2352, 1e-5);
    EXPECT_NEAR(l.light1Color.b, 0.2352, 1e-5);
    EXPECT_NEAR(l.light2Dir.x, -0.4380, 1e-4);
    EXPECT_NEAR(l.light2Dir.y, 0.8761, 1e-4);
    EXPECT_NEAR(l.light2Dir.z, 0.2015, 1e-4);
    EXPECT_NEAR(l.light2Color.g, 1.4 * 0.3116, 1e-5);
    EXPECT_NEAR(l.light2Color.b, 1.4 * 0.3936, 1e-5);
    EXPECT_NEAR(l.light3Dir.y, 1 / std::sqrt(1.01), 1e-5);
    EXPECT_NEAR(l.light3Color.r, 0.168, 1e-5);
    EXPECT_NEAR(l.ambientLight, 0.042, 1e-6);
    EXPECT_NEAR(l.skyboxAmount, 0.56, 1e-6);
}

TEST_F(PBRTuning, TheFrameIsLitWithTheTunedValues) {
    const std::vector<RGBA> tuned = frameOf([](varno::GUIGraphics& g) {
        UIPBRTuning& t = g.addChild(varno::mallocNew<UIPBRTuning>(g.context(), g.compositor()));
        t.setPosition({0, 0, 200, 100});
        t.globalIntensity = 1.2f;
    });
    // The same values by hand: 1.4 x 1.2 = 1.68 times each intensity.
    const std::vector<RGBA> byHand = frameOf([](varno::GUIGraphics& g) {
        varno::PBRCompositor& c = g.compositor();
        const float w = 1.68f;
        c.light1Color({0.168f * w, 0.168f * w, 0.168f * w});
        c.light2Dir({-0.43799f, 0.87599f, 0.20148f});
        c.light2Color({0.3116f * w, 0.3116f * w, 0.3936f * w});
        c.light3Dir({0, 0.99504f, 0.099504f});
        c.light3Color({0.12f * w, 0.12f * w, 0.12f * w});
        c.ambientLight(0.03f * w);
        c.skyboxAmount(0.4f * w);
    });
    // Without this third frame the comparison would also pass if neither way of setting the lights
    // had any effect.
    const std::vector<RGBA> untouched = frameOf([](varno::GUIGraphics&) {});
    EXPECT_LE(largestDifference(tuned, byHand), 1);
    EXPECT_GT(largestDifference(tuned, untouched), 10);
}

} // namespace
} // namespace halvex
