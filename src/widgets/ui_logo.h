#pragma once

#include "core/allocation.h"
#include "graphics/owned_image.h"
#include "gui/ui_element.h"
#include "widgets/resampled_picture.h"

#include <cstdint>
#include <string_view>

namespace varno {

/// A picture (the maker's logo) blended into the diffuse map, glowing while hovered or pressed,
/// that opens a link when clicked. The picture is resampled to the element's size at every
/// layout.
///
/// Set the fields after construction, before the window opens. Runs on the window's threads.
class UILogo : public UIElement {
public:
    /// Takes `picture` over; null shows nothing.
    UILogo(UIContext& context, Owned<OwnedImage<RGBA>> image);

    /// Opened on click; empty makes the logo inert, so that clicks reach what lies below.
    /// Borrowed: it must outlive the logo.
    std::string_view targetURL;
    float animationSpeed = 30;         // of the hover glow, per second
    std::uint8_t emissiveBase = 0;     // glow added under the whole logo
    std::uint8_t emissiveHovered = 40; // glow factor of the logo's own pixels at full hover
    std::uint8_t emissiveIdle = 0;     // and at rest

    void reflow() override;
    Click onMouseClick(int x, int y, MouseButton button, bool isDoubleClick,
                       MouseState state) override;
    void onDrawPBR(ImageRef<RGBA> diffuse, ImageRef<L16> depth, ImageRef<RGBA> material,
                   std::span<const box2i> dirtyRects) override;
    void onAnimate(double dt, double time) override;

    /// 0 at rest to 1 hovered or pressed.
    float hoverAnimation() const noexcept { return hover; }

private:
    ResampledPicture<RGBA> picture{resampleColour};
    float hover = 0;
};

} // namespace varno
