/*
 * Keeps an element's picture in buffers of its own size and blends it through 8-bit masks into the
 * target the GUI passes in. A dirty mark sets an atomic flag and then goes on to the base class.
 * The next draw compares the buffer size with the element's position, takes the flag, has the
 * subclass repaint if it was set, and blends each dirty rectangle. The raw and PBR classes follow
 * the same path, the second with three maps that each have a mask.
 */
#include "gui/buffered_element.h"

#include "graphics/pixel_blend.h"

#include <algorithm>
#include <cstdint>

namespace varno {
namespace {

template <class Color>
void fillImage(const OwnedImage<Color>& image, Color value) noexcept {
    const ImageRef<Color> ref = image.imageRef();
    for (int y = 0; y < ref.height; ++y)
        std::fill_n(ref.scanline(y), ref.width, value);
}

bool hasSize(const OwnedImage<RGBA>& image, box2i position) noexcept {
    return image.width() == position.width() && image.height() == position.height();
}

/// Where the target's view starts inside the element: past the part that lies left of or above
/// the picture, which the view leaves out.
vec2i viewOffset(box2i position) noexcept {
    // An element at x1 = -10 gives offset 10, so view column 0 shows buffer column 10. At x1 = 25
    // the offset is 0.
    return {std::max(0, -position.x1), std::max(0, -position.y1)};
}

/// `rect` (local to the target's view) in buffer coordinates, cut to the buffers.
box2i inBuffers(box2i rect, vec2i offset, int width, int height) noexcept {
    // The cut bounds the buffer reads only. Writes go back to the dirty rectangle's own
    // coordinates, so that rectangle has to lie inside the target.
    return rect.translate(offset.x, offset.y).intersection({0, 0, width, height});
}

/// Blends `source` into `target` over `rect` (buffer coordinates) wherever the mask is not 0.
void blendMasked(ImageRef<RGBA> target, vec2i offset, const OwnedImage<RGBA>& source,
                 const OwnedImage<L8>& mask, box2i rect) noexcept {
    const ImageRef<RGBA> colours = source.imageRef();
    const ImageRef<L8> opacities = mask.imageRef();
    for (int y = rect.y1; y < rect.y2; ++y) {
        RGBA* out = target.scanline(y - offset.y);
        const RGBA* in = colours.scanline(y);
        const L8* alpha = opacities.scanline(y);
        for (int x = rect.x1; x < rect.x2; ++x)
            if (const std::uint32_t a = alpha[x].l)
                PixelBlend<RGBA>::blend(out[x - offset.x], in[x], a);
    }
}

// Depth is mixed linearly on the 16-bit scale. The factor 257 maps mask 255 to 65535, so full
// coverage replaces the target exactly. With mask 51 the weight is 13107, and source 30000 over
// target 15000 gives 18000.
void blendMasked(ImageRef<L16> target, vec2i offset, const OwnedImage<L16>& source,
                 const OwnedImage<L8>& mask, box2i rect) noexcept {
    const ImageRef<L16> depths = source.imageRef();
    const ImageRef<L8> opacities = mask.imageRef();
    for (int y = rect.y1; y < rect.y2; ++y) {
        L16* out = target.scanline(y - offset.y);
        const L16* in = depths.scanline(y);
        const L8* alpha = opacities.scanline(y);
        for (int x = rect.x1; x < rect.x2; ++x)
            if (const std::uint32_t a = alpha[x].l) {
                // Up to 65535 x 65535: beyond int, inside uint32_t.
                const std::uint32_t weight = a * 257;
                L16& t = out[x - offset.x];
                const std::uint32_t sum = in[x].l * weight + t.l * (65535 - weight);
                t.l = static_cast<std::uint16_t>(sum / 65535);
            }
    }
}

} // namespace

void UIBufferedElementRaw::setDirtyWhole(UILayer layer) noexcept {
    // Before the rectangle is published, so that a frame that takes it redraws the buffers.
    buffersDirty = true;
    UIElement::setDirtyWhole(layer);
}

// The rectangle does not limit the repaint: any mark, in any layer, has the subclass draw its
// whole picture again.
void UIBufferedElementRaw::setDirty(box2i rect, UILayer layer) noexcept {
    buffersDirty = true;
    UIElement::setDirty(rect, layer);
}

void UIBufferedElementRaw::onDrawRaw(ImageRef<RGBA> rawMap, std::span<const box2i> dirtyRects) {
    const box2i p = position();
    bool clear = clearBuffers;
    // One buffer's size answers for both, because they are only ever resized together.
    if (!hasSize(colourBuffer, p)) {
        buffersDirty = true;
        colourBuffer.setSize(p.width(), p.height());
        opacityBuffer.setSize(p.width(), p.height());
        // A kept picture would belong to the old size, so this overrides `doNotClearBuffers`.
        clear = true;
    }
    // The flag is taken before drawing, so a mark that arrives during the drawing stays set and
    // causes another repaint next time. Resetting it afterwards would lose that mark.
    if (buffersDirty.exchange(false)) {
        if (clear) {
            fillImage(opacityBuffer, L8{0});
            fillImage(colourBuffer, RGBA{0, 0, 0, 255});
        }
        onDrawBufferedRaw(colourBuffer.imageRef(), opacityBuffer.imageRef());
    }
    const vec2i offset = viewOffset(p);
    for (const box2i& rect : dirtyRects)
        blendMasked(rawMap, offset, colourBuffer, opacityBuffer,
                    inBuffers(rect, offset, p.width(), p.height()));
}

void UIBufferedElementPBR::setDirtyWhole(UILayer layer) noexcept {
    buffersDirty = true;
    UIElement::setDirtyWhole(layer);
}

void UIBufferedElementPBR::setDirty(box2i rect, UILayer layer) noexcept {
    buffersDirty = true;
    UIElement::setDirty(rect, layer);
}

void UIBufferedElementPBR::onDrawPBR(ImageRef<RGBA> diffuse, ImageRef<L16> depth,
                                     ImageRef<RGBA> material, std::span<const box2i> dirtyRects) {
    const box2i p = position();
    const int w = p.width();
    const int h = p.height();
    if (!hasSize(diffuseBuffer, p)) {
        buffersDirty = true;
        diffuseBuffer.setSize(w, h);
        depthBuffer.setSize(w, h);
        materialBuffer.setSize(w, h);
        diffuseOpacityBuffer.setSize(w, h);
        depthOpacityBuffer.setSize(w, h);
        materialOpacityBuffer.setSize(w, h);
    }
    if (buffersDirty.exchange(false)) {
        // Masks start at 0, so whatever the subclass leaves uncovered keeps the target's pixels.
        // The map values below only show where it raises a mask without writing the map.
        fillImage(diffuseOpacityBuffer, L8{0});
        fillImage(depthOpacityBuffer, L8{0});
        fillImage(materialOpacityBuffer, L8{0});
        fillImage(diffuseBuffer, RGBA{128, 128, 128, 0});
        fillImage(depthBuffer, L16{15000});
        fillImage(materialBuffer, RGBA{128, 255, 128, 255});
        onDrawBufferedPBR(diffuseBuffer.imageRef(), depthBuffer.imageRef(),
                          materialBuffer.imageRef(), diffuseOpacityBuffer.imageRef(),
                          depthOpacityBuffer.imageRef(), materialOpacityBuffer.imageRef());
    }
    const vec2i offset = viewOffset(p);
    // A depth pixel inside two overlapping rectangles is blended twice: a half mask would then
    // give about three quarters of the source.
    for (const box2i& dirty : dirtyRects) {
        const box2i rect = inBuffers(dirty, offset, w, h);
        blendMasked(diffuse, offset, diffuseBuffer, diffuseOpacityBuffer, rect);
        blendMasked(depth, offset, depthBuffer, depthOpacityBuffer, rect);
        blendMasked(material, offset, materialBuffer, materialOpacityBuffer, rect);
    }
}

} // namespace varno
