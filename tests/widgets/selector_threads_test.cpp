/*
 * Puts several selector widgets on one painted panel, sharing the parameters `steps`, `power`,
 * `pair` and `amount`, and changes those parameters from the host side while the widgets are
 * shown. The tests compare window pixels before and after a change made on another thread, rebuild
 * the widgets during automation, and save pictures of the disabled and enabled states. populate
 * builds the same scene for all of them.
 */
#include "support/picture.h"
#include "support/threads.h"
#include "widget_bench.h"
#include "widgets/conditional_widgets.h"
#include "widgets/push_radio.h"
#include "widgets/radio_button_set.h"

#include <array>
#include <thread>

namespace varno {
namespace {

/// A dark recessed panel with a row of raised button faces, as the editor's background would be.
class Panel final : public UIElement {
public:
    explicit Panel(UIContext& context) : UIElement(context, flagPBR) {}

    // Paints only inside the rectangles to be redrawn. The recessed ground goes down first and the
    // part of a face that overlaps the rectangle over it, so the reverse order would erase the
    // faces.
    void onDrawPBR(ImageRef<RGBA> diffuse, ImageRef<L16> depth, ImageRef<RGBA> material,
                   std::span<const box2i> rects) override {
        for (const box2i& r : rects) {
            test::fillImage(diffuse.crop(r), RGBA{52, 50, 48, 0});
            test::fillImage(depth.crop(r), L16{9000});
            test::fillImage(material.crop(r), RGBA{170, 0, 40, 255});
            for (const box2i& face : faces) {
                const box2i f = face.intersection(r);
                if (!f.empty()) {
                    test::fillImage(diffuse.crop(f), RGBA{150, 146, 140, 0});
                    test::fillImage(depth.crop(f), L16{52000});
                }
            }
        }
    }

    // Faces of 14 x 14 pixels, 16 apart. The panel sits at the window's origin, so these are
    // window coordinates too, and the tests use them as such.
    static constexpr std::array<box2i, 5> faces = {{
        {112, 8, 126, 22},
        {128, 8, 142, 22},
        {144, 8, 158, 22},
        {160, 8, 174, 22},
        {176, 8, 190, 22},
    }};
};

class SelectorThreads : public test::WidgetBench {
protected:
    void populate() {
        place<Panel>({0, 0, 200, 100});
        auto& radio = place<UIPushRadio>({110, 6, 192, 24}, client.steps(), &client.power());
        // Button positions are relative to the radio's own corner at (110, 6): the first face, at
        // (112, 8), becomes (2, 2) to (16, 16). This keeps the widget's buttons on the painted
        // faces.
        std::array<box2i, 5> boxes{};
        for (std::size_t i = 0; i < boxes.size(); ++i)
            boxes[i] = Panel::faces[i].translate(-110, -6);
        radio.setButtonsPositions(boxes);
        radio.setVisualOrder(std::array{0, 1, 2, 3, 4});
        radio.forceEnableOnClick = true;
        radio.disabledSelectedEmissive = 25;
        auto& tabs = place<UITabBar>({110, 30, 150, 40}, client.pair());
        tabs.setButtonsPositions(std::array{box2i{0, 0, 20, 10}, box2i{20, 0, 40, 10}});
        place<UIRadioButtonSet>({110, 45, 190, 95}, client.steps());
        auto& knob = place<UICondKnob>({0, 0, 100, 100}, client.amount());
        knob.addCondition(client.power(), 1);
        knob.forceEnableOnClick = true;
        auto& rocker = place<UICondSwitch>({160, 30, 190, 42}, client.pair());
        rocker.orientation = SwitchOrientation::horizontal;
        rocker.addCondition(client.power(), 1);
        rocker.addCondition(client.steps(), 2);
    }
};

TEST_F(SelectorThreads, AutomationFromAnotherThreadIsDrawnAtTheNextFrame) {
    populate();
    const ImageRef<RGBA> window = open();
    // One second of frames settles the first easing, so that a difference found later comes from
    // the host's changes.
    for (int i = 0; i < 60; ++i)
        animate(1.0 / 60);
    frame();
    // A copy of the pixels, since the next frame draws into the same window.
    const std::vector<RGBA> before = test::pixelsOf(window);
    // Joining at once means both changes are complete before the next frame starts; the test is
    // about the change being picked up, not about a race.
    std::thread([this] {
        client.steps().setFromHost(1);
        client.power().setFromHost(1);
    }).join();
    for (int i = 0; i < 60; ++i)
        animate(1.0 / 60);
    frame();
    const std::vector<RGBA> after = test::pixelsOf(window);
    // The copies are stored row by row, 200 pixels to a row, hence y * 200 + x. One differing
    // pixel is enough.
    const auto changedIn = [&](box2i area) {
        for (int y = area.y1; y < area.y2; ++y)
            for (int x = area.x1; x < area.x2; ++x)
                if (!(after[std::size_t(y * 200 + x)] == before[std::size_t(y * 200 + x)]))
                    return true;
        return false;
    };
    EXPECT_TRUE(changedIn(Panel::faces[4])) << "the new button sank";
    // The list starts at row 45 with rows of 10, so the mark of value 4 lies at 45 + 40 = 85.
    EXPECT_TRUE(changedIn({110, 85, 130, 95})) << "the last radio mark lit";
    EXPECT_TRUE(changedIn({0, 0, 100, 100})) << "the knob enabled";
}

TEST_F(SelectorThreads, WidgetsGoAwayWhileAnotherThreadAutomatesTheirParameters) {
    // The scene is passed as a function, so that the helper can build it again whenever it needs
    // to.
    rebuildWhileAutomated([this] { populate(); });
}

TEST_F(SelectorThreads, SavesALitPicture) {
    // With five values, 0.75 selects value 3. `power` is left alone until the first picture is
    // saved, which is what keeps the group disabled there.
    client.steps().setFromHost(0.75);
    client.amount().setFromHost(0.6);
    populate();
    const ImageRef<RGBA> window = open();
    moveTo(150, 15); // hovering a button of the disabled group
    for (int i = 0; i < 60; ++i)
        animate(1.0 / 60);
    frame();
    EXPECT_NE(test::saveWindowPicture(window, "selectors_disabled"), "");
    client.power().setFromHost(1);
    client.steps().setFromHost(0.5);
    // Row (62 - 45) / 10 = 1 of the radio list, next to the selected row 2, so the second picture
    // shows a hover and a selection side by side.
    moveTo(120, 62);
    for (int i = 0; i < 60; ++i)
        animate(1.0 / 60);
    frame();
    EXPECT_NE(test::saveWindowPicture(window, "selectors_enabled"), "");
}

} // namespace
} // namespace varno
