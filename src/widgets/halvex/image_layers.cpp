/*
 * Stretches a borrowed picture to an element's size, keeps the result, and blends the dirty parts
 * of it into the raw or the diffuse layer. Both draws first call their own `stretch`, which goes
 * through a shared helper that resamples only when the size differs, and then walk the dirty
 * pixels with a blend suited to the layer. Saturation is worked into the raw layer's kept copy, so
 * later draws at that size pay for blending alone.
 */
#include "widgets/halvex/image_layers.h"

#include "graphics/pixel_blend.h"
#include "widgets/pbr_paint.h"
#include "widgets/resampled_picture.h"

#include <algorithm>

namespace halvex {

using namespace varno;

namespace {

// The resizer's treatments: the raw layer's sRGB colours, weighted by alpha or premultiplied, and
// the diffuse map's four bytes alike, its alpha being the emissive amount.
constexpr Resampling resampleStraight{STBIR_RGBA, STBIR_TYPE_UINT8_SRGB,
                                      ocrin::ResampleFilter::mks2013HS};
constexpr Resampling resamplePremultiplied{STBIR_RGBA_PM, STBIR_TYPE_UINT8_SRGB,
                                           ocrin::ResampleFilter::mks2013HS};

/// Brings `resized` to `width` x `height` from `source`; false when there is nothing to show.
bool stretchTo(const OwnedImage<RGBA>* source, OwnedImage<RGBA>& resized, int width, int height,
               Resampling how, bool& rebuilt) {
    rebuilt = false;
    if (!source || source->width() <= 0 || source->height() <= 0 || width <= 0 || height <= 0)
        return false;
    // The size is the only thing compared. A new picture content, saturation or alpha treatment is
    // not noticed until the element changes size.
    if (resized.width() != width || resized.height() != height) {
        resized.setSize(width, height);
        resamplePicture(source->imageRef(), resized.imageRef(), how);
        rebuilt = true;
    }
    return true;
}

/// Calls `blend(source, destination)` for every pixel under the dirty rectangles.
template <class Blend>
void blendUnder(ImageRef<RGBA> copy, ImageRef<RGBA> image, std::span<const box2i> dirtyRects,
                Blend blend) {
    for (const box2i& rect : dirtyRects) {
        // Keeps reads inside the copy when a dirty rectangle reaches past it; an empty overlap
        // runs no loop.
        const box2i inside = rect.intersection(copy.bounds());
        for (int y = inside.y1; y < inside.y2; ++y) {
            const RGBA* s = copy.scanline(y);
            RGBA* d = image.scanline(y);
            for (int x = inside.x1; x < inside.x2; ++x)
                blend(s[x], d[x]);
        }
    }
}

} // namespace

void saturate(ImageRef<RGBA> image, float saturation) noexcept {
    for (int y = 0; y < image.height; ++y) {
        RGBA* row = image.scanline(y);
        for (int x = 0; x < image.width; ++x) {
            RGBA& p = row[x];
            // For (200, 100, 50) the luminance is 117.65. A saturation of 0.5 halves the distances
            // to it, giving about 159, 109 and 84. Above 1 results can leave the byte range: at 2,
            // red comes to about 282 before `toByte`. The added 0.5 is for rounding.
            const float l = 0.2126f * float(p.r) + 0.7152f * float(p.g) + 0.0722f * float(p.b);
            const auto apply = [&](std::uint8_t c) {
                return toByte((float(c) - l) * saturation + l + 0.5f);
            };
            p = {apply(p.r), apply(p.g), apply(p.b), p.a};
        }
    }
}

UIRawLayer::UIRawLayer(UIContext& context, const OwnedImage<RGBA>* image)
    : UIElement(context, flagRaw), source(image) {}

bool UIRawLayer::contains(int, int) {
    return false;
}

bool UIRawLayer::stretch() {
    bool rebuilt = false;
    // Read once, so one rebuild uses one treatment throughout.
    const bool pm = premultiplied.load();
    if (!stretchTo(source, resized, position().width(), position().height(),
                   pm ? resamplePremultiplied : resampleStraight, rebuilt))
        return false;
    // Only on a fresh copy. The copy is kept, so saturating it on each draw would compound: 0.5
    // applied twice is 0.25.
    if (rebuilt && saturation != 1)
        saturate(resized.imageRef(), saturation);
    return true;
}

void UIRawLayer::onDrawRaw(ImageRef<RGBA> rawMap, std::span<const box2i> dirtyRects) {
    if (!stretch())
        return;
    const ImageRef<RGBA> copy = resized.imageRef();
    if (premultiplied.load()) {
        blendUnder(copy, rawMap, dirtyRects, [](RGBA s, RGBA& d) {
            // The source is already weighted by its alpha, so only the destination is scaled. A
            // source of 128 with alpha 128 over 200 gives 128 + 200 * 127 / 255 = 227. Without the
            // cap, 255 with alpha 0 over 100 would make 355 and wrap to 99.
            const auto over = [&](std::uint8_t sc, std::uint8_t dc) {
                // Held to a byte: colours above their alpha are not truly premultiplied.
                return std::uint8_t(std::min(255u, sc + dc * (255u - s.a) / 255u));
            };
            d = {over(s.r, d.r), over(s.g, d.g), over(s.b, d.b), over(s.a, d.a)};
        });
    } else {
        // Straight colours still need weighting, so the alpha is handed to the blend.
        blendUnder(copy, rawMap, dirtyRects,
                   [](RGBA s, RGBA& d) { PixelBlend<RGBA>::blend(d, s, s.a); });
    }
}

UIDiffuseLayer::UIDiffuseLayer(UIContext& context, const OwnedImage<RGBA>* image)
    : UIElement(context, flagPBR), source(image) {}

bool UIDiffuseLayer::contains(int, int) {
    return false;
}

bool UIDiffuseLayer::stretch() {
    bool rebuilt = false;
    // `rebuilt` is not looked at here, as nothing more is done to the copy after resampling.
    return stretchTo(source, resized, position().width(), position().height(), resampleColour,
                     rebuilt);
}

void UIDiffuseLayer::onDrawPBR(ImageRef<RGBA> diffuse, ImageRef<L16>, ImageRef<RGBA>,
                               std::span<const box2i> dirtyRects) {
    if (!stretch())
        return;
    blendUnder(resized.imageRef(), diffuse, dirtyRects, [](RGBA s, RGBA& d) {
        using B = PixelBlend<RGBA>;
        // The fourth byte is the emissive amount, not a coverage. It is zeroed under transparent
        // source pixels too.
        d = {B::blendChannel(s.r, d.r, s.a), B::blendChannel(s.g, d.g, s.a),
             B::blendChannel(s.b, d.b, s.a), 0};
    });
}

} // namespace halvex
