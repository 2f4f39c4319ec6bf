#pragma once

#include "graphics/owned_image.h"
#include "gui/ui_element.h"

#include <atomic>

namespace halvex {

/// A picture laid over the raw layer, stretched to the element. The stretched copy is made the
/// first time the element draws at a size, and kept. It takes no pointer events, so clicks reach
/// what lies below.
///
/// The creator sets `premultiplied` and `saturation` after construction, before the window opens;
/// the saturation is applied when the copy is made. Window threads only.
class UIRawLayer : public varno::UIElement {
public:
    /// `image` is borrowed and outlives the layer; null or empty draws nothing.
    UIRawLayer(varno::UIContext& context, const varno::OwnedImage<varno::RGBA>* image);

    std::atomic<bool> premultiplied = false; // the picture's colours are multiplied by its alpha
    float saturation = 1;                    // 0 grey, 1 as it is

    bool contains(int x, int y) override;
    void onDrawRaw(varno::ImageRef<varno::RGBA> rawMap,
                   std::span<const varno::box2i> dirtyRects) override;

private:
    /// False when there is nothing to draw.
    bool stretch();

    const varno::OwnedImage<varno::RGBA>* source;
    varno::OwnedImage<varno::RGBA> resized;
};

/// A picture blended into the PBR diffuse map, stretched and kept like `UIRawLayer`'s. Nothing
/// glows under it: it clears the emissive amount over its whole area, and leaves depth and
/// material alone.
class UIDiffuseLayer : public varno::UIElement {
public:
    /// `image` as for `UIRawLayer`.
    UIDiffuseLayer(varno::UIContext& context, const varno::OwnedImage<varno::RGBA>* image);

    bool contains(int x, int y) override;
    void onDrawPBR(varno::ImageRef<varno::RGBA> diffuse, varno::ImageRef<varno::L16> depth,
                   varno::ImageRef<varno::RGBA> material,
                   std::span<const varno::box2i> dirtyRects) override;

private:
    bool stretch();

    const varno::OwnedImage<varno::RGBA>* source;
    varno::OwnedImage<varno::RGBA> resized;
};

/// Moves the colours of `image` towards their luminance (0.2126 R + 0.7152 G + 0.0722 B) or
/// away from it: 0 gives grey, 1 leaves them. Alpha stays.
void saturate(varno::ImageRef<varno::RGBA> image, float saturation) noexcept;

} // namespace halvex
