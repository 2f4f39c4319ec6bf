/*
 * Checks that widgets follow parameters which another thread changes, and saves a lit picture of
 * them. The fixture puts a plate, a knob, a slider, a switch and a hint into one 200 x 100 window,
 * bound to the client's parameters. Tests change parameters as a host would, then run animation
 * and a frame before looking at the pixels.
 */
#include "support/lato_font.h"
#include "support/picture.h"
#include "support/threads.h"
#include "widget_bench.h"
#include "widgets/knob.h"
#include "widgets/on_off_switch.h"
#include "widgets/param_hint.h"
#include "widgets/slider.h"

#include <gmock/gmock.h>

#include <thread>

namespace varno {
namespace {

/// A light plate under the widgets, as the editor's background would be.
class Plate final : public UIElement {
public:
    explicit Plate(UIContext& context) : UIElement(context, flagPBR) {}

    // Fills just the rectangles it is asked for. The three maps are cropped alike, so colour,
    // depth and material stay in step.
    void onDrawPBR(ImageRef<RGBA> diffuse, ImageRef<L16> depth, ImageRef<RGBA> material,
                   std::span<const box2i> rects) override {
        for (const box2i& r : rects) {
            test::fillImage(diffuse.crop(r), RGBA{196, 186, 166, 0});
            test::fillImage(depth.crop(r), L16{38000});
            test::fillImage(material.crop(r), RGBA{170, 0, 40, 255});
        }
    }
};

class WidgetThreads : public test::WidgetBench {
protected:
    void populate() {
        place<Plate>({0, 0, 200, 100});
        place<UIKnob>({0, 0, 100, 100}, client.amount());
        place<UISlider>({110, 0, 130, 100}, client.steps());
        place<UIOnOffSwitch>({150, 20, 180, 80}, client.power());
        // The hint overlaps the knob's lower part, hence the higher z order. It must stay the last
        // widget placed, because the picture test takes the last child to be the hint.
        place<UIParamHint>({20, 70, 80, 90}, client.amount()).setZOrder(3);
    }
};

TEST_F(WidgetThreads, AutomationFromAnotherThreadMarksDirtyAndIsDrawnAtTheNextFrame) {
    populate();
    const ImageRef<RGBA> window = open();
    const std::vector<RGBA> before = test::pixelsOf(window);

    // Joining at once means both changes are complete before the pixels are compared, so the
    // comparison itself does not race with the other thread.
    std::thread([this] {
        client.amount().setFromHost(1);
        client.power().setFromHost(1);
    }).join();
    EXPECT_EQ(test::pixelsOf(window), before) << "nothing is drawn before the frame";
    animate(1); // the switch eases to its new state
    frame();
    const std::vector<RGBA> after = test::pixelsOf(window);
    // Stops at the first differing pixel. The index assumes the window's width of 200, and x2 and
    // y2 are exclusive.
    const auto changedIn = [&](box2i area) {
        for (int y = area.y1; y < area.y2; ++y)
            for (int x = area.x1; x < area.x2; ++x)
                if (!(after[std::size_t(y * 200 + x)] == before[std::size_t(y * 200 + x)]))
                    return true;
        return false;
    };
    EXPECT_TRUE(changedIn({0, 0, 100, 100}));
    EXPECT_TRUE(changedIn({150, 20, 180, 80}));
}

TEST_F(WidgetThreads, WidgetsGoAwayWhileAnotherThreadAutomatesTheirParameters) {
    rebuildWhileAutomated([this] { populate(); });
}

/// The widgets lit by the editor's compositor, for a person to look at.
class LitWidgets : public WidgetThreads {};

TEST_F(LitWidgets, SavesAPicture) {
    populate();
    const std::vector<std::uint8_t>& lato = test::latoBytes();
    Owned<Font> font;
    if (!lato.empty()) {
        font = mallocNew<Font>(std::span(lato.data(), lato.size()));
        // The cast is unchecked and relies on populate() placing the hint last.
        static_cast<UIParamHint&>(*gui->children().back()).font = font.get();
    }
    client.amount().setFromHost(0.7);
    client.steps().setFromHost(0.75);
    client.power().setFromHost(1);
    const ImageRef<RGBA> window = open();
    press(50, 50); // the knob's hint shows while it is held
    // Thirty steps of 1/60 s let half a second of animation pass before the frame is drawn.
    for (int i = 0; i < 30; ++i)
        animate(1.0 / 60);
    frame();
    EXPECT_NE(test::saveWindowPicture(window, "widgets_lit"), "");
    release();
    // The font is a local while the GUI belongs to the fixture, so without this the hint would
    // outlive the font it points to.
    gui.reset(); // before the font
}

} // namespace
} // namespace varno
