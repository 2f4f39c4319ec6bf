#include "display_scene.h"
#include "editor/weight_display.h"
#include "support/picture.h"
#include "weight_client.h"

#include <gmock/gmock.h>

#include <cmath>

namespace test {
namespace {

/// A second of a drum-like input and the gain that a transient shaper would answer it with.
void feedASecond(DisplayScene& scene) {
    std::vector<float> in(512);
    std::vector<float> out(512);
    std::vector<float> level(512);
    std::vector<float> gain(512);
    int t = 0;
    for (int block = 0; block < 86; ++block) {
        for (std::size_t i = 0; i < in.size(); ++i, ++t) {
            const float beat = static_cast<float>(t % 11025) / 44100.0f; // seconds since a hit
            const float envelope = std::exp(-beat * 18);
            in[i] = 0.8f * envelope * std::sin(static_cast<float>(t) * 0.031f);
            gain[i] = 1 + 1.5f * std::exp(-beat * 60) - 0.4f * (1 - envelope);
            out[i] = in[i] * gain[i];
            level[i] = 20 * std::log10(envelope * 0.8f + 1e-5f);
        }
        scene.feed(in, out, level, gain);
        if (block % 4 == 0)
            scene.gui.animate(0.02, 0);
    }
}

varno::RGBA windowPixel(const DisplayScene& scene, int x, int y) {
    const varno::RGBA bgra = scene.gui.rendered[std::size_t(y * scene.gui.width + x)];
    return {bgra.b, bgra.g, bgra.r, bgra.a};
}

TEST(DisplayPictures, TheDisplaysMoveWithTheAudioOverTheLitPicture) {
    for (const int width : {626, 1252}) {
        WeightClient client; // its parameters outlive the display
        DisplayScene scene;
        client.bass().setPlainFromGUI(3);
        client.choice().setPlainFromGUI(1); // Loudness
        auto& weights = scene.gui.addChild(varno::mallocNew<velmora::WeightDisplay>(
            scene.gui.context(), client.bass(), client.choice()));
        scene.gui.layout = [&](BackgroundGUI& g) {
            const float s = velmora::layout::scaleOf(g.position().x2);
            scene.place(s);
            weights.setPosition(velmora::layout::scaleBox(
                velmora::layout::boxOf(velmora::layout::Element::weightingDisplay), s));
        };
        scene.open();
        scene.gui.drawAt(width, width * 487 / 626);
        feedASecond(scene);
        scene.gui.drawFrame();
        const std::string name = "editor_displays_" + std::to_string(width);
        EXPECT_FALSE(saveWindowPicture({scene.gui.width, scene.gui.height, scene.gui.width * 4,
                                        scene.gui.rendered.data()},
                                       name)
                         .empty());

        const float s = static_cast<float>(width) / 626.0f;
        const auto at = [&](int x, int y) {
            return windowPixel(scene, static_cast<int>(std::lround(static_cast<float>(x) * s)),
                               static_cast<int>(std::lround(static_cast<float>(y) * s)));
        };
        const varno::RGBA plate = at(300, 20);
        // The strips' band glows white where the signal is.
        for (const int left : {11, 475}) {
            int brightest = 0;
            for (int x = left + 20; x < left + 120; ++x)
                for (int y = 80; y < 136; ++y)
                    brightest = std::max<int>(brightest, at(x, y).g);
            EXPECT_GT(brightest, plate.g + 60) << left;
        }
        // The weighting display's bars glow lighter than the plate, lit with it.
        EXPECT_GT(at(95, 350).g, plate.g + 20);
        // The gain display's red curve: somewhere in its width a pixel is much redder than grey.
        bool red = false;
        for (int x = 180; x < 440 && !red; ++x)
            for (int y = 70; y < 245 && !red; ++y) {
                const varno::RGBA p = at(x, y);
                red = p.r > p.g + 60;
            }
        EXPECT_TRUE(red);
    }
}

TEST(DisplayPictures, AFrozenHoveredGainDisplayShowsItsViewBarsAndPlaySign) {
    DisplayScene scene;
    scene.open();
    scene.gui.drawAt(626, 487);
    feedASecond(scene);
    // The pointer comes onto the freeze button and presses it.
    scene.gui.windowListener().onMouseMove(300, 150, 0, 0, {});
    scene.gui.windowListener().onMouseMove(185, 232, 0, 0, {});
    scene.gui.windowListener().onMouseClick(185, 232, varno::MouseButton::left, false, {});
    scene.gui.windowListener().onMouseRelease(185, 232, varno::MouseButton::left, {});
    ASSERT_TRUE(scene.gains->frozen());
    scene.gui.drawFrame();
    EXPECT_FALSE(saveWindowPicture({scene.gui.width, scene.gui.height, scene.gui.width * 4,
                                    scene.gui.rendered.data()},
                                   "editor_gain_frozen")
                     .empty());
    // The range bar at the right edge spans the view on the fixed scale from +80 to -160 dB.
    const varno::RGBA bar = windowPixel(scene, 174 + 277, 69 + 177 * 100 / 240);
    EXPECT_GT(bar.g, 110);
}

} // namespace
} // namespace test
