/*
 * Renders a background with a label, a logo and a resize grip at 240 x 150 and again at 480 x 300,
 * and saves both pictures. The background's maps are computed pixel by pixel, then encoded and
 * handed to the GUI. A layout callback places the widgets from the current size, and two pixels of
 * the second rendering are checked to tell the plate from the panel.
 */
#include "background_gui.h"
#include "canvas/canvas.h"
#include "support/lato_font.h"
#include "widgets/ui_label.h"
#include "widgets/ui_logo.h"
#include "widgets/ui_window_resizer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace test {
namespace {

using varno::RGBA;

constexpr int mapWidth = 480; // twice the editor's 240 x 150
constexpr int mapHeight = 300;

/// A warm raised plate with bevelled edges, a dark recessed panel and a red glowing dot.
BackgroundPixels panelMaps() {
    BackgroundPixels p;
    p.width = mapWidth;
    p.height = mapHeight;
    const varno::box2i panel{30, 150, 250, 270};
    for (int y = 0; y < mapHeight; ++y)
        for (int x = 0; x < mapWidth; ++x) {
            const int edge = std::min({x, y, mapWidth - 1 - x, mapHeight - 1 - y});
            // Distance inwards from the panel's walls, negative outside it. x2 and y2 are
            // exclusive, so column 249 can have inset 0 while column 250 has -1.
            const int inset =
                std::min({x - panel.x1, y - panel.y1, panel.x2 - 1 - x, panel.y2 - 1 - y});
            const bool inPanel = inset >= 0;
            // A repeatable pattern from -6 to 6, which shifts red by at most 3.6.
            const float grain = float((x * 7919 + y * 104729) % 13) - 6;
            RGBA colour = inPanel ? RGBA{38, 38, 44, 0} : RGBA{206, 194, 172, 0};
            colour.r = std::uint8_t(std::clamp(colour.r + grain * 0.6f, 0.0f, 255.0f));
            const bool dot = std::hypot(float(x) - 400, float(y) - 60) < 9;
            if (dot)
                colour = {230, 40, 30, 200};
            p.rgb.insert(p.rgb.end(), {colour.r, colour.g, colour.b});
            // The alpha channel carries the glow, so the dot, with 200, is the one part that emits
            // light.
            p.emissive.push_back(colour.a);

            float depth = 600 + 24 * std::min(1.0f, float(edge) / 16); // the plate's bevel
            // Replaces the plate's depth: 600 at the top of the wall, 370 at inset 5 and a flat
            // 140 from inset 10 inwards.
            if (inPanel)
                depth = 140 + 460 * std::max(0.0f, 1 - float(inset) / 10); // the panel's walls
            p.depth.push_back(std::uint16_t(depth));
            const std::uint8_t rough = inPanel ? 200 : 120;
            p.material.insert(p.material.end(), {rough, std::uint8_t(dot ? 0 : 30), 80, 255});
        }
    p.skyboxWidth = 64;
    p.skyboxHeight = 32;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 64; ++x) {
            // Falls from 230 in the top row to 75 in row 31, so taking 10 off for blue cannot
            // wrap.
            const auto v = std::uint8_t(230 - y * 5);
            p.skyboxRgb.insert(p.skyboxRgb.end(), {v, v, std::uint8_t(v - 10)});
        }
    return p;
}

/// A red disc with a dark core, on transparency.
varno::Owned<varno::OwnedImage<RGBA>> logoPicture() {
    auto picture = varno::mallocNew<varno::OwnedImage<RGBA>>();
    picture->setSize(96, 96);
    // The discs leave the corners of the square untouched, and those keep this zero alpha.
    fillImage(picture->imageRef(), RGBA{0, 0, 0, 0});
    varno::Canvas canvas;
    canvas.initialize(picture->imageRef());
    canvas.fillStyle(RGBA{200, 40, 30, 255});
    canvas.fillCircle(48, 48, 44);
    canvas.fillStyle(RGBA{40, 30, 30, 255});
    canvas.fillCircle(48, 48, 26);
    return picture;
}

TEST(WidgetsPicture, ABackgroundWithALabelAndTheLogo) {
    if (latoBytes().empty())
        GTEST_SKIP() << "no " << latoPath;
    const EncodedBackground maps = encodeBackground(panelMaps());
    BackgroundGUI gui(scaleList(240, 150, {1, 2}), maps);
    const varno::Owned<varno::Font> font = varno::mallocNew<varno::Font>(latoBytes());
    auto& label = gui.addChild(varno::mallocNew<varno::UILabel>(gui.context()));
    label.font(font.get());
    label.text("VELMORA");
    label.textSize(22);
    label.letterSpacing(2);
    label.textColor({50, 44, 40, 0});
    auto& logo = gui.addChild(varno::mallocNew<varno::UILogo>(gui.context(), logoPicture()));
    logo.emissiveBase = 10;
    auto& grip = gui.addChild(varno::mallocNew<varno::UIWindowResizer>(gui.context()));
    // The callback refers to the three widgets, which are children of the GUI that holds it. At
    // 240 x 150 the label gets {20, 15, 140, 45} and the grip {225, 135, 240, 150}; at 480 x 300
    // these numbers double.
    gui.layout = [&](BackgroundGUI& g) {
        const int w = g.position().width();
        const int h = g.position().height();
        label.setPosition({w / 12, h / 10, w * 7 / 12, h * 3 / 10});
        logo.setPosition({w * 8 / 12, h / 12, w * 8 / 12 + h / 4, h / 12 + h / 4});
        grip.setPosition({w - w / 16, h - w / 16, w, h});
    };

    gui.drawAt(240, 150);
    EXPECT_FALSE(saveWindowPicture(gui.window, "widgets_background").empty());
    gui.drawAt(480, 300);
    EXPECT_FALSE(saveWindowPicture(gui.window, "widgets_background_x2").empty());
    // The plate is light, the panel dark.
    EXPECT_GT(gui.rendered[std::size_t(40 * 480 + 40)].g, 120);
    // Pixel (140, 200) of the 480-wide rendering lies 50 pixels inside the panel, on its flat
    // floor.
    EXPECT_LT(gui.rendered[std::size_t(200 * 480 + 140)].g, 80);
}

} // namespace
} // namespace test
