/*
 * Builds and tears down the widgets that draw from pictures while their parameters are being
 * automated. The fixture makes the artwork first, and the test hands the bench a function that
 * places one widget of each kind. The test states no expectation of its own.
 */
#include "picture_strips.h"
#include "support/lato_font.h"
#include "widget_bench.h"
#include "widgets/flat/filmstrip_knob.h"
#include "widgets/flat/filmstrip_slider.h"
#include "widgets/flat/image_switch.h"
#include "widgets/halvex/clickable_value.h"
#include "widgets/ui_dropdown.h"
#include "widgets/ui_image_knob.h"

#include <gtest/gtest.h>

namespace varno {
namespace {

// One name for each value of the parameter, 0 to 4.
constexpr std::string_view stepNames[] = {"0", "1", "2", "3", "4"};

class PictureWidgetsThreads : public test::WidgetBench {
protected:
    PictureWidgetsThreads() {
        // 16 frames of 20 x 20 make a strip of 20 x 320; the knob and the slider below are both
        // told 16 frames.
        test::fillFilmstrip(strip, 16, 20, 20);
        test::fillKnobImage(cap, ocrin::PixelType::rgbaU8, 5, 30, [](int, int, int) {
            return RGBA16{200, 150, 100, 255};
        });
        if (!test::latoBytes().empty())
            font = mallocNew<Font>(test::latoBytes());
    }

    OwnedImage<RGBA> strip;
    KnobImage cap;
    Owned<Font> font;
};

TEST_F(PictureWidgetsThreads, BuiltAndTornDownWhileAutomated) {
    // Made outside the function because the switch gets a bare pointer: the picture has to outlive
    // each widget placed with it.
    const auto on = test::plainPicture(10, 10, {0, 200, 0, 255});
    rebuildWhileAutomated([&] {
        place<UIImageKnob>({0, 0, 40, 40}, client.amount(), &cap);
        place<UIFilmstripKnob>({40, 0, 60, 20}, client.steps(), &strip, 16);
        place<UIFilmstripSlider>({60, 0, 80, 40}, client.amount(), &strip, 16, 20);
        place<UIImageSwitch>({80, 0, 90, 10}, client.power(), on.get(), nullptr);
        place<halvex::UIClickableValue>({90, 0, 100, 10}, client.amount());
        if (font)
            place<UIDropdown>({100, 0, 160, 100}, client.steps(), *font, stepNames);
    });
}

} // namespace
} // namespace varno
