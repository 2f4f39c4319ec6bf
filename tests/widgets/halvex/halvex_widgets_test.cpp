// All the widgets of the set together: drawn into one picture, and built, drawn and destroyed
// while another thread automates their parameters.

#include "../background_gui.h"
#include "../widget_bench.h"
#include "canvas/canvas.h"
#include "raw_map.h"
#include "support/threads.h"
#include "widgets/halvex/global_hint.h"
#include "widgets/halvex/image_layers.h"
#include "widgets/halvex/pbr_tuning.h"
#include "widgets/halvex/power_toggle.h"
#include "widgets/halvex/raw_slider.h"
#include "widgets/halvex/value_labels.h"
#include "widgets/halvex/xy_pad.h"

#include <gmock/gmock.h>

#include <cmath>

namespace halvex {
namespace {

using varno::RGBA;

/// A disc that fades from orange to transparent, over a checkered square.
varno::Owned<varno::OwnedImage<RGBA>> badge() {
    auto picture = varno::mallocNew<varno::OwnedImage<RGBA>>();
    picture->setSize(32, 32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            // Distance from the picture's centre, which lies between pixels 15 and 16, in units of
            // half the width. The middle of an edge is near 1 and a corner near 1.37.
            const float d = std::hypot(float(x) - 15.5f, float(y) - 15.5f) / 16;
            // Opaque up to d = 0.2, then fading to nothing at 1.2: d = 0.7 gives 127. In the
            // corners the product is negative, and converting it unclamped to an unsigned byte
            // would be undefined.
            const auto a = std::uint8_t(std::clamp(255 * (1.2f - d), 0.0f, 255.0f));
            // Cells of 8 pixels, four by four, dark where the cell's column and row add up to an
            // even number.
            const bool dark = ((x / 8) + (y / 8)) % 2 == 0;
            picture->imageRef().at(x, y) =
                d < 0.7f ? RGBA{240, 130, 40, a}
                         : RGBA{dark ? std::uint8_t(40) : std::uint8_t(200), 60, 160, a};
        }
    return picture;
}

/// Every widget of the set, placed for a GUI of 360 x 200.
struct Gallery {
    // The root takes ownership of every widget, so the pointers kept here are good only while it
    // lives. The client, the font, the compositor and the picture are borrowed by the widgets and
    // have to outlive the root.
    Gallery(varno::UIElement& root, varno::UIContext& context, test::EditedClient& client,
            varno::Font& font, varno::PBRCompositor& compositor,
            const varno::OwnedImage<RGBA>& picture) {
        // The widget type is deduced from the owner passed in, so the caller gets back a reference
        // of the exact type and can set its fields after the move into the root.
        const auto add = [&]<class Widget>(varno::box2i at, varno::Owned<Widget> w) -> Widget& {
            Widget& added = root.addChild(std::move(w));
            added.setPosition(at);
            return added;
        };
        using varno::mallocNew;
        tuning = &add({0, 0, 360, 200}, mallocNew<UIPBRTuning>(context, compositor));
        tuning->globalIntensity = 1.1f;
        slider = &add({16, 16, 40, 176},
                      mallocNew<UIRawSlider>(context, client.amount(), &client.power()));
        UIRawSlider& flat =
            add({56, 150, 216, 174}, mallocNew<UIRawSlider>(context, client.steps()));
        flat.vertical = false;
        flat.handleShape = RawSliderHandle::rectangle;
        flat.gripLength = 0.3f;
        flat.gripColor[0] = {30, 30, 40, 255};
        UIXYController& xy =
            add({56, 16, 176, 136}, mallocNew<UIXYController>(context, client.amount(),
                                                              client.verbose(), &client.power()));
        xy.dotRadius = 4;
        add({196, 16, 236, 56}, mallocNew<UIPowerToggle>(context, client.power()));
        UIRawLayer& raw = add({252, 16, 292, 56}, mallocNew<UIRawLayer>(context, &picture));
        raw.saturation = 0.6f;
        add({304, 16, 344, 56}, mallocNew<UIDiffuseLayer>(context, &picture));
        UIValueLabel& value =
            add({196, 70, 344, 100}, mallocNew<UIValueLabel>(context, client.amount(), font));
        value.textColor = {30, 30, 36, 0};
        value.fontSizePx = 20;
        UIRawValueLabel& caption =
            add({196, 104, 344, 134}, mallocNew<UIRawValueLabel>(context, &client.steps(), font));
        caption.setLabel("STEPS");
        caption.captionColor = {250, 250, 240, 255};
        caption.alternate = true;
        hint = &add({16, 176, 344, 200}, mallocNew<UIGlobalHint>(context, client, font));
        hint->hintColor = {255, 255, 255, 230};
    }

    UIPBRTuning* tuning;
    UIRawSlider* slider;
    UIGlobalHint* hint;
};

TEST(HalvexWidgets, AllDrawnIntoOnePicture) {
    const varno::Owned<varno::Font> font = test::latoFont();
    if (!font)
        GTEST_SKIP() << "no " << test::latoPath;
    const test::EncodedBackground maps = test::encodeBackground(
        test::BackgroundPixels::uniform(8, 8, {120, 116, 110, 0}, {150, 0, 60, 255}, 600));
    test::EditedClient client;
    const varno::Owned<varno::OwnedImage<RGBA>> picture = badge();
    // Set away from the default so that the widgets are drawn in a state of their own. The click
    // further down must also move the slider from 0.7, not merely repeat its value.
    client.amount().setFromHost(0.7);
    client.verbose().setFromHost(0.3);
    client.power().setFromHost(1);
    client.steps().setFromHost(0.5);
    {
        // The GUI lives in an inner block, so it and its widgets are gone before the client,
        // picture, maps and font they refer to.
        test::BackgroundGUI gui(test::scaleList(360, 200, {1}), maps);
        Gallery gallery(gui, gui.context(), client, *font, gui.compositor(), *picture);
        gui.drawAt(360, 200);
        // An edit on the slider shows in the hint: 1 - (24 - 7.2) / 145.6 of the range.
        gui.mouseClick(28, 40, varno::MouseButton::left, false, {});
        gui.animate(0.1, 0.1);
        gui.drawFrame();
        // The slider covers rows 16 to 176, 160 in all, and 7.2 at each end is not travel, which
        // leaves 145.6. Row 40 is 24 below the top, so the value is 1 - 16.8 / 145.6 = 0.8846,
        // shown as a percentage of the 0 to 100 range.
        EXPECT_EQ(gallery.hint->shownText(), "Amount = 88.46%");
        EXPECT_FALSE(test::saveWindowPicture(gui.window, "widgets_gallery_b").empty());
        // Ends the edit that the click began before the GUI is destroyed.
        gui.windowListener().onMouseRelease(28, 40, varno::MouseButton::left, {});
    }
}

class HalvexWidgetsThreads : public test::WidgetBench {
protected:
    // The hint has to stay the last widget placed, because a test below takes the last child and
    // casts it to the hint's type without a check.
    void populate() {
        place<UIRawSlider>({0, 0, 20, 100}, client.amount(), &client.power());
        place<UIXYController>({20, 0, 80, 60}, client.amount(), client.verbose(), &client.power());
        place<UIPowerToggle>({80, 0, 100, 20}, client.power());
        place<UIValueLabel>({100, 0, 200, 20}, client.amount(), *font);
        place<UIRawValueLabel>({100, 20, 200, 40}, &client.steps(), *font).alternate = false;
        place<UIRawValueLabel>({100, 40, 200, 60}, &client.pair(), *font, true);
        place<UIGlobalHint>({0, 80, 200, 100}, client, *font).showOnHover = true;
    }

    varno::Owned<varno::Font> font = test::latoFont();
};

TEST_F(HalvexWidgetsThreads, WidgetsGoAwayWhileAnotherThreadAutomatesTheirParameters) {
    if (!font)
        GTEST_SKIP() << "no " << test::latoPath;
    // The font is loaded once for the fixture, so building the widgets again reuses it and the
    // rebuilding is confined to the widgets and their ties to the parameters.
    rebuildWhileAutomated([this] { populate(); });
}

TEST_F(HalvexWidgetsThreads, TheHintTakesEditsAndErrorsFromAnotherThreadWhileItIsDrawn) {
    if (!font)
        GTEST_SKIP() << "no " << test::latoPath;
    populate();
    UIGlobalHint& hint = static_cast<UIGlobalHint&>(*gui->children().back());
    open();
    // Atomic because the editing thread counts while this one reads. It is declared outside the
    // block so that it outlives the thread.
    std::atomic<int> rounds = 0;
    {
        // The thread object joins when the block ends, which stops the use of hint and parameter
        // before the GUI is reset.
        const std::jthread editor = test::repeatInBackground([&] {
            varno::FloatParameter& p = client.verbose();
            p.beginParamEdit();
            // Runs through 0, 0.25, 0.5, 0.75 and 1 in turn, so successive rounds always send a
            // different value.
            p.setFromGUINormalized((rounds++ % 5) / 4.0);
            p.endParamEdit();
            p.beginParamHover();
            p.endParamHover();
            // Odd rounds show the message for 10 ms and even rounds pass 0, which ends it, so
            // messages start and stop between and during frames.
            hint.displayErrorMessage("busy", rounds % 2 ? 10 : 0);
        });
        // Goes on until both 100 frames are drawn and 100 rounds are done, so neither thread can
        // finish before the other has had its share.
        for (int i = 0; i < 100 || rounds < 100; ++i) {
            animate(1.0 / 60);
            frame();
            // The text must stay shorter than the capacity whichever thread changed it last.
            EXPECT_LT(hint.shownText().size(), UIGlobalHint::textCapacity);
        }
    }
    gui.reset(); // before the font
}

} // namespace
} // namespace halvex
