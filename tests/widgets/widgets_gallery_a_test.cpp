/*
 * Draws ten widgets on one 400 x 200 panel, saves the window as a picture and checks the few
 * values that can be stated exactly. The helpers first compute the artwork in code: two knob caps
 * as sets of frames, and two strips with their frames stacked from top to bottom. The test then
 * places the widgets, drives them with clicks, keys and host changes, and gives the window its
 * buffer only at the end, so a single draw shows the final state.
 */
#include "gui/gui_graphics.h"
#include "gui/size_constraints.h"
#include "picture_strips.h"
#include "support/lato_font.h"
#include "widget_bench.h"
#include "widgets/flat/filmstrip_knob.h"
#include "widgets/flat/filmstrip_slider.h"
#include "widgets/flat/image_switch.h"
#include "widgets/halvex/channel_mixer.h"
#include "widgets/halvex/clickable_value.h"
#include "widgets/pbr_paint.h"
#include "widgets/ui_dropdown.h"
#include "widgets/ui_image_knob.h"
#include "widgets/ui_text_box.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace test {
namespace {

using varno::box2i;
using varno::RGBA;
using varno::RGBA16;

constexpr int galleryWidth = 400;
constexpr int galleryHeight = 200;

/// A flat, slightly rough panel for the widgets to sit on.
class GalleryGUI final : public varno::GUIGraphics {
public:
    GalleryGUI() : GUIGraphics(constraints(), flagPBR) {}

    void onDrawPBR(varno::ImageRef<RGBA> diffuse, varno::ImageRef<varno::L16> depth,
                   varno::ImageRef<RGBA> material, std::span<const box2i> dirtyRects) override {
        // Fills just the dirty boxes. The diffuse alpha is 0, so the panel adds no glow of its
        // own.
        for (const box2i& r : dirtyRects) {
            varno::fillBox(diffuse, r, RGBA{120, 112, 100, 0});
            varno::fillBox(depth, r, varno::L16{20000});
            varno::fillBox(material, r, RGBA{160, 10, 60, 255});
        }
    }

private:
    static varno::SizeConstraints constraints() {
        varno::SizeConstraints c;
        c.kind = varno::SizeConstraints::kindScaleList;
        c.defaultWidth = galleryWidth;
        c.defaultHeight = galleryHeight;
        c.numScales = 1;
        c.scales[0] = 1;
        return c;
    }
};

/// Distance of (x, y) from the centre of a square of `side` pixels.
float fromCentre(int x, int y, int side) {
    // Pixels 0 to side - 1 have their centre at (side - 1) / 2: for side 48 that is 23.5, between
    // the two middle pixels, which keeps the artwork symmetric.
    const float c = float(side - 1) / 2;
    return std::hypot(float(x) - c, float(y) - c);
}

/// How much of a pixel at `d` lies inside `radius`, with a one-pixel soft edge.
float inside(float d, float radius) {
    // For radius 22 this gives 1 up to d = 21.5, 0.5 at 22 and 0 from 22.5.
    return std::clamp(radius - d + 0.5f, 0.0f, 1.0f);
}

/// A legacy cap of side 48: a disc with a bevelled dome, a light face and a glowing pointer.
void legacyCap(varno::KnobImage& picture) {
    constexpr int side = 48;
    // Frame 0 holds the disc's coverage in red, 1 the face and pointer, 2 the dome, and 3 and 4
    // share one constant.
    fillKnobImage(picture, ocrin::PixelType::rgbaU8, 5, side, [](int frame, int x, int y) {
        const float d = fromCentre(x, y, side);
        const bool pointer = std::abs(float(x) - 23.5f) < 2.5f && y > 6 && y < 22;
        switch (frame) {
        case 0:
            return RGBA16{std::uint16_t(255 * inside(d, 22)), 0, 0, 255};
        case 1:
            return pointer ? RGBA16{255, 90, 40, 200} : RGBA16{214, 210, 200, 0};
        case 2: {
            // A hemisphere of radius 22, since 484 = 22 * 22: 255 at d = 0, 220 at d = 11. The max
            // keeps the root from a negative argument in the corners.
            const auto h = std::uint16_t(255 * std::sqrt(std::max(0.0f, 1 - d * d / 484)));
            return RGBA16{h, h, h, 255};
        }
        default:
            return RGBA16{90, 30, 120, 255};
        }
    });
    // The format has to match the frames filled above: 0 here for five 8-bit frames, 1 in cap16
    // for three premultiplied 16-bit ones.
    picture.format = 0;
}

/// A 16-bit cap of side 64, premultiplied: a dark disc with a light ring and pointer.
void cap16(varno::KnobImage& picture) {
    constexpr int side = 64;
    fillKnobImage(picture, ocrin::PixelType::rgbaPremulU16, 3, side, [](int frame, int x, int y) {
        const float d = fromCentre(x, y, side);
        const float a = inside(d, 29);
        const bool ring = d > 24 && d < 27;
        const bool pointer = std::abs(float(x) - 31.5f) < 2 && y > 8 && y < 30;
        // Scales by the coverage `a`, so premul(1) is the pixel's alpha and no colour exceeds it.
        // `v` must not pass 1, or the product would not fit 16 bits.
        const auto premul = [a](float v) { return std::uint16_t(v * a * 65535); };
        switch (frame) {
        case 0: {
            const float v = ring || pointer ? 0.9f : 0.18f;
            return RGBA16{premul(v), premul(v), premul(v * 1.1f > 1 ? 1 : v * 1.1f), premul(1)};
        }
        case 1:
            return RGBA16{0, premul(0.3f + 0.2f * (1 - d / 29)), 0, premul(1)};
        default:
            return RGBA16{premul(0.3f), premul(0.8f), premul(0.5f), premul(1)};
        }
    });
    picture.format = 1;
}

/// 32 frames of 40 x 40: a ring whose lit arc grows with the frame, from the lower left.
void arcStrip(varno::OwnedImage<RGBA>& strip) {
    constexpr int side = 40;
    constexpr int frames = 32;
    strip.setSize(side, side * frames);
    for (int k = 0; k < frames; ++k)
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x) {
                const float d = fromCentre(x, y, side);
                // Clockwise from straight down, in turns.
                const float c = float(side - 1) / 2;
                // The arguments are arranged to put 0 straight down: left is 0.25, up 0.5, and
                // right -0.25, which the next step turns into 0.75.
                float turn =
                    std::atan2(c - float(x), float(y) - c) / (2 * std::numbers::pi_v<float>);
                if (turn < 0)
                    turn += 1;
                const bool onRing = d > 13 && d < 18;
                // The arc begins at 0.125, the lower left. Frame 0 has none of it lit, and the
                // last, k = 31, reaches 0.875, the lower right.
                const bool lit = turn > 0.125f && turn < 0.125f + 0.75f * float(k) / (frames - 1);
                RGBA p{0, 0, 0, 0};
                if (onRing)
                    p = lit ? RGBA{250, 200, 60, 255} : RGBA{50, 45, 40, 255};
                else if (d < 11)
                    p = RGBA{200, 196, 186, std::uint8_t(255 * inside(d, 10.5f))};
                strip.imageRef().at(x, k * side + y) = p;
            }
}

/// 16 frames of 20 x 60: a groove with a handle from the bottom (frame 0) to the top.
void sliderStrip(varno::OwnedImage<RGBA>& strip) {
    constexpr int w = 20;
    constexpr int h = 60;
    constexpr int frames = 16;
    strip.setSize(w, h * frames);
    for (int k = 0; k < frames; ++k) {
        // Multiplying before the integer division gives even steps: 52 for k = 0, 52 - 308 / 15 =
        // 32 for k = 7 and 8 for k = 15. With three rows to either side the handle stays within
        // the groove's rows 5 to 55.
        const int handle = 52 - 44 * k / (frames - 1);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                RGBA p{0, 0, 0, 0};
                if (std::abs(x - 10) < 2 && y > 4 && y < 56)
                    p = {30, 26, 22, 255};
                if (std::abs(y - handle) < 4 && x > 2 && x < 18)
                    p = {230, 226, 216, 255};
                strip.imageRef().at(x, k * h + y) = p;
            }
    }
}

TEST(WidgetsGalleryA, EveryWidgetInOnePicture) {
    if (latoBytes().empty())
        GTEST_SKIP() << "no " << latoPath;
    EditedClient client;
    const varno::Owned<varno::Font> font = varno::mallocNew<varno::Font>(latoBytes());
    varno::KnobImage legacy;
    varno::KnobImage deep;
    legacyCap(legacy);
    cap16(deep);
    varno::OwnedImage<RGBA> arcs;
    varno::OwnedImage<RGBA> slides;
    arcStrip(arcs);
    sliderStrip(slides);
    const auto on = plainPicture(24, 24, {90, 230, 110, 255});
    const auto off = plainPicture(24, 24, {40, 60, 45, 200});
    static constexpr std::string_view modes[] = {"Soft", "Medium", "Hard", "Brutal", "Off"};

    // Declared after the client, the font and the pictures, so it is destroyed before them; its
    // widgets were given pointers and references to these.
    GalleryGUI gui;
    varno::UIContext& c = gui.context();
    auto& knob8 = gui.addChild(varno::mallocNew<varno::UIImageKnob>(c, client.amount(), &legacy));
    knob8.setPosition({10, 10, 70, 70});
    auto& knob16 = gui.addChild(varno::mallocNew<varno::UIImageKnob>(c, client.verbose(), &deep));
    knob16.resolutionFactor = 2;
    knob16.diffuseSampling = 1;
    knob16.imageEmissive = 40;
    knob16.setPosition({80, 10, 140, 70});
    auto& text = gui.addChild(varno::mallocNew<varno::UITextBox>(c, *font));
    text.textSize = 16;
    text.textColor = {240, 236, 220, 20};
    text.backgroundColor = {30, 28, 26, 0};
    text.setPosition({10, 90, 140, 120});
    auto& film =
        gui.addChild(varno::mallocNew<varno::UIFilmstripKnob>(c, client.amount(), &arcs, 32));
    film.setPosition({150, 10, 210, 70});
    auto& slider = gui.addChild(
        varno::mallocNew<varno::UIFilmstripSlider>(c, client.verbose(), &slides, 16, 60));
    slider.setPosition({220, 10, 240, 70});
    auto& toggle = gui.addChild(
        varno::mallocNew<varno::UIImageSwitch>(c, client.power(), on.get(), off.get()));
    toggle.setPosition({250, 10, 274, 34});
    auto& list = gui.addChild(varno::mallocNew<varno::UIDropdown>(c, client.steps(), *font, modes));
    list.setPosition({290, 10, 380, 110});
    auto& dot = gui.addChild(varno::mallocNew<halvex::UIClickableValue>(c, client.amount()));
    dot.markSize = 5;
    dot.setPosition({150, 90, 170, 110});
    auto& square = gui.addChild(varno::mallocNew<halvex::UIClickableValue>(c, client.amount()));
    square.markShape = halvex::MarkShape::square;
    square.colorIdle = {230, 80, 43, 120};
    square.setPosition({175, 90, 195, 110});
    auto& mixer = gui.addChild(varno::mallocNew<halvex::UIChannelMixer>(c));
    // Grey from the luminance, over the lower right corner and the end of the list.
    mixer.colorMatrix = {0.3f, 0.59f, 0.11f, 0.3f, 0.59f, 0.11f, 0.3f, 0.59f, 0.11f, 0, 0, 0};
    // All three rows of weights are equal, so the output channels are too. The check at (350, 100)
    // relies on this, in the part where the mixer overlaps the list.
    mixer.setPosition({335, 70, 400, 200});

    // Drive them as a user would: type, switch on, choose a mode and unfold the list again.
    const auto click = [&](int x, int y) {
        gui.mouseClick(x, y, varno::MouseButton::left, false, {.leftButtonDown = true});
        // Ends the press, so that the element does not stay dragged into the next click.
        gui.windowListener().onMouseRelease(x, y, varno::MouseButton::left, {});
    };
    click(70, 100);
    // Counting from A, 7 is H and 11 is l, so this types "Hala" into the text box that the click
    // has just armed.
    for (const varno::Key k : {varno::Key(int(varno::Key::upperA) + 7), varno::Key::lowerA,
                               varno::Key(int(varno::Key::lowerA) + 11), varno::Key::lowerA})
        gui.windowListener().onKeyDown(k);
    click(260, 20);
    // `amount` moves the first knob, the filmstrip knob and both clickable values; `verbose` moves
    // the other knob and the slider.
    client.amount().setFromHost(0.7);
    client.verbose().setFromHost(0.3);
    // Opens the list; the next click picks entry 3 and folds it, and the third opens it again,
    // which the checks on `steps` and `list` expect.
    click(300, 15);
    click(300, 75); // "Brutal"
    click(300, 15);
    gui.mouseMove(300, 50, 0, 0, {}, false);

    const varno::ImageRef<RGBA> window =
        gui.windowListener().onResized(galleryWidth, galleryHeight);
    gui.windowListener().recomputeDirtyAreas();
    gui.windowListener().onDraw(varno::WindowPixelFormat::BGRA8);
    EXPECT_FALSE(saveWindowPicture(window, "widgets_gallery_a").empty());

    EXPECT_EQ(text.getText(), "Hala");
    EXPECT_TRUE(client.power().value());
    EXPECT_EQ(client.steps().value(), 3);
    EXPECT_TRUE(list.isOpen());
    // In B, G, R order: the lit switch is green, and the mixer's corner is grey.
    const RGBA lit = window.at(262, 22);
    // Read through RGBA, `r` holds blue. The lit picture has green 120 above blue, the unlit one
    // 15, so 60 separates them with room for shading.
    EXPECT_GT(lit.g, lit.r + 60);
    const RGBA grey = window.at(350, 100); // on the row of "Off"
    EXPECT_EQ(grey.r, grey.g);
    EXPECT_EQ(grey.g, grey.b);
}

} // namespace
} // namespace test
