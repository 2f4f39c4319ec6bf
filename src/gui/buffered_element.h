#pragma once

#include "graphics/image_ref.h"
#include "graphics/owned_image.h"
#include "gui/ui_element.h"

#include <atomic>
#include <cstdint>
#include <span>

// Elements that are costly to draw but change rarely. Each draws its whole picture, with a
// coverage mask, into buffers of its own size, and a frame only blends the dirty parts of those
// buffers into the target. The buffers are drawn again when the element is marked dirty or its
// size changes.

namespace varno {

/// Buffered drawing in the raw layer. A subclass draws in `onDrawBufferedRaw`.
class UIBufferedElementRaw : public UIElement {
public:
    UIBufferedElementRaw(UIContext& context, std::uint32_t flags) noexcept
        : UIElement(context, flags) {}

    /// Also makes the next draw redraw the buffers.
    void setDirtyWhole(UILayer layer = UILayer::guessFromFlags) noexcept override;
    void setDirty(box2i rect, UILayer layer = UILayer::guessFromFlags) noexcept override;
    void onDrawRaw(ImageRef<RGBA> rawMap, std::span<const box2i> dirtyRects) override;

    /// From now on a redraw starts from the previous picture and mask, unless the size changed.
    void doNotClearBuffers() noexcept { clearBuffers = false; }

protected:
    /// Draws the whole picture and its coverage (0 leaves the target as it is). Before, unless
    /// told otherwise, the colour is (0, 0, 0, 255) and the coverage 0 everywhere.
    virtual void onDrawBufferedRaw(ImageRef<RGBA> colour, ImageRef<L8> opacity) = 0;

private:
    OwnedImage<RGBA> colourBuffer;
    OwnedImage<L8> opacityBuffer;
    std::atomic<bool> buffersDirty = false; // set from any thread, taken by the drawing one
    bool clearBuffers = true;
};

/// Buffered drawing in the PBR layer, with one mask for each of the three maps. A subclass draws
/// in `onDrawBufferedPBR`.
class UIBufferedElementPBR : public UIElement {
public:
    UIBufferedElementPBR(UIContext& context, std::uint32_t flags) noexcept
        : UIElement(context, flags) {}

    void setDirtyWhole(UILayer layer = UILayer::guessFromFlags) noexcept override;
    void setDirty(box2i rect, UILayer layer = UILayer::guessFromFlags) noexcept override;
    void onDrawPBR(ImageRef<RGBA> diffuse, ImageRef<L16> depth, ImageRef<RGBA> material,
                   std::span<const box2i> dirtyRects) override;

protected:
    /// Draws the whole element. Before, every mask is 0, the diffuse (128, 128, 128, 0), the
    /// depth 15000 and the material (128, 255, 128, 255).
    virtual void onDrawBufferedPBR(ImageRef<RGBA> diffuse, ImageRef<L16> depth,
                                   ImageRef<RGBA> material, ImageRef<L8> diffuseOpacity,
                                   ImageRef<L8> depthOpacity, ImageRef<L8> materialOpacity) = 0;

private:
    OwnedImage<RGBA> diffuseBuffer;
    OwnedImage<L16> depthBuffer;
    OwnedImage<RGBA> materialBuffer;
    OwnedImage<L8> diffuseOpacityBuffer;
    OwnedImage<L8> depthOpacityBuffer;
    OwnedImage<L8> materialOpacityBuffer;
    std::atomic<bool> buffersDirty = false;
};

} // namespace varno
