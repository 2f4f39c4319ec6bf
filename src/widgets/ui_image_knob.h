#pragma once

#include "graphics/mipmap.h"
#include "graphics/owned_image.h"
#include "gui/image_resizer.h"
#include "image/core/image.h"
#include "widgets/knob.h"

#include <cstdint>

namespace varno {

/// A knob's pre-rendered picture strip: square frames of side n placed side by side from x = 0,
/// read from rows 0 to n - 1. Its creator decodes the strip into `image` and chooses the layout.
///
/// Legacy layout, 8-bit RGBA, n = width / 5: coverage in the red channel, diffuse colour with the
/// emissive amount in alpha, depth as the mean of red, green and blue, material; the fifth frame
/// is not read. The other layout, 16-bit RGBA with premultiplied alpha (alpha = coverage), n =
/// width / 3: diffuse colour, depth in the green channel, material.
class KnobImage {
public:
    std::int32_t format = 0; // 0 for the legacy layout, any other value for the 16-bit one
    ocrin::Image image;

    bool isLegacy() const noexcept { return format == 0; }
};

/// A knob whose cap is a picture strip, turned with the value and written into the three PBR
/// maps, so that the compositor lights it like the rest of the interface. All else is the knob's:
/// the binding, the mouse, the trail and the drag state; the knob's own cap fields are not used.
///
/// The knob borrows its `KnobImage`; without one, or with a strip too small for its layout or of
/// another pixel type, it draws no cap. The picture is prepared at every layout (the legacy
/// layout) or whenever the target size changes (the 16-bit one); drawing samples only pictures
/// already at the element's size. `reflow` runs on the layout's thread and `drawKnob` on a
/// drawing thread; they touch only the knob's own pictures, so neither takes a lock.
class UIImageKnob : public UIKnob {
public:
    /// `param` as for `UIKnob`; `image` may be null and set later, before the first layout.
    UIImageKnob(UIContext& context, Parameter& param, KnobImage* image);

    bool drawToDiffuse = true;
    bool drawToDepth = true;
    bool drawToMaterial = true;
    std::uint8_t imageEmissive = 0;
    std::uint8_t imageEmissiveHovered = 0; // while the knob is the hovered element
    std::uint8_t imageEmissiveDragged = 0; // while it is dragged; wins over hovered
    float resolutionFactor = 1; // 16-bit layout: frames are resampled to the size times this
    // 16-bit layout, per map: 0 samples bilinearly, any other value bicubically.
    std::int32_t diffuseSampling = 0;
    std::int32_t depthSampling = 0;
    std::int32_t materialSampling = 0;
    KnobImage* knobImage = nullptr; // borrowed

    void reflow() override;
    /// Resamples the 16-bit frames when the target size changed since the last time; a new
    /// picture of the same target size is not resampled. The resizer's memory is not needed: the
    /// frames are resampled with working memory of their own.
    void lazyResizeBADAMA16(ImageResizer* resizer);

protected:
    void drawKnob(ImageRef<RGBA> diffuse, ImageRef<L16> depth, ImageRef<RGBA> material,
                  std::span<const box2i> dirtyRects) override;

private:
    /// The strip when it suits its layout, else an empty view.
    template <class Color>
    ImageRef<Color> strip(int framesAcross) const noexcept;
    void prepareLegacy();
    std::uint8_t emissive() const noexcept;
    void drawLegacy(ImageRef<RGBA> diffuse, ImageRef<L16> depth, ImageRef<RGBA> material,
                    std::span<const box2i> dirtyRects);
    void draw16(ImageRef<RGBA> diffuse, ImageRef<L16> depth, ImageRef<RGBA> material,
                std::span<const box2i> dirtyRects);

    // 16-bit layout: the three frames side by side in level 0, at `resizedWidth` x
    // `resizedHeight` each; -1 before the first resampling.
    Mipmap<RGBA16> resizedImage16;
    int resizedWidth = -1;
    int resizedHeight = -1;

    // Legacy layout: each frame at the element's size in level 0, rebuilt at every layout. Empty
    // when the strip cannot be used.
    Mipmap<L16> alphaTexture;
    OwnedImage<L16> tempL16; // scratch frames at the strip's size
    OwnedImage<RGBA> tempRGBA;
    Mipmap<L16> depthTexture;
    Mipmap<RGBA> diffuseTexture;
    Mipmap<RGBA> materialTexture;
};

} // namespace varno
