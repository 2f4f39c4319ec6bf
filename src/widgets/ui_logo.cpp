/*
 * Keeps a copy of the picture resampled to the element's size, which reflow makes and drawing
 * reads. The animation tick moves the hover amount towards 0 or 1 and asks for a repaint, and
 * drawing turns that amount into the alpha written beside the blended colour.
 */
#include "widgets/ui_logo.h"

#include "graphics/pixel_blend.h"
#include "gui/ui_context.h"
#include "widgets/easing.h"
#include "widgets/open_link.h"

#include <algorithm>

namespace varno {

UILogo::UILogo(UIContext& context, Owned<OwnedImage<RGBA>> image)
    : UIElement(context, flagPBR | flagAnimated) {
    picture.setSource(std::move(image));
}

void UILogo::reflow() {
    picture.resampleTo(position().width(), position().height());
}

Click UILogo::onMouseClick(int, int, MouseButton, bool, MouseState) {
    if (targetURL.empty())
        return Click::unhandled;
    openLink(targetURL);
    // Held as pressed, and lit, until the button is released.
    return Click::startDrag;
}

void UILogo::onAnimate(double dt, double) {
    // Being dragged counts as well, so the logo stays lit when the pointer moves off it with the
    // button held.
    const bool active = context().hovered == this || context().dragged == this;
    if (animateToward(hover, active ? 1.0f : 0.0f, dt, animationSpeed))
        setDirtyWhole();
}

void UILogo::onDrawPBR(ImageRef<RGBA> diffuse, ImageRef<L16>, ImageRef<RGBA>,
                       std::span<const box2i> dirtyRects) {
    const ImageRef<RGBA> logo = picture.resampled();
    if (logo.width == 0 || logo.height == 0)
        return;
    const float h = hover;
    const auto level =
        // NOLINTNEXTLINE(bugprone-incorrect-roundings): not negative
        std::uint32_t(float(emissiveIdle) * (1 - h) + float(emissiveHovered) * h + 0.5f);
    // Fixed point with 8 fraction bits; the 128 is one half, so that the shift below rounds.
    const std::uint32_t base = std::uint32_t(emissiveBase) * 256 + 128;

    const box2i all = logo.bounds();
    for (const box2i& dirty : dirtyRects) {
        // Dirty rectangles may reach beyond the resampled picture, whose scanlines must not be
        // read there.
        const box2i rect = dirty.intersection(all);
        if (rect.empty())
            continue;
        for (int y = rect.y1; y < rect.y2; ++y) {
            const RGBA* from = logo.scanline(y);
            RGBA* to = diffuse.scanline(y);
            for (int x = rect.x1; x < rect.x2; ++x) {
                RGBA blended = to[x]; // the logo over the background, alpha included
                PixelBlend<RGBA>::blend(blended, from[x], from[x].a);
                // With a base of 10, a blended alpha of 255 and a level of 40, this is (2688 +
                // 10200) >> 8 = 50. The largest inputs give 509, hence the cut to 255.
                const std::uint32_t glow = (base + blended.a * level) >> 8;
                to[x] = {blended.r, blended.g, blended.b,
                         static_cast<std::uint8_t>(std::min(glow, 255u))};
            }
        }
    }
}

} // namespace varno
