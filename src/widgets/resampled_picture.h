#pragma once

#include "core/allocation.h"
#include "graphics/image_ref.h"
#include "graphics/owned_image.h"
#include "image/image_resize.h"

#include <utility>

namespace varno {

/// How one kind of picture is resampled: the resizer's pixel layout, sample type and filter.
/// Edges are always clamped.
struct Resampling {
    stbir_pixel_layout layout;
    stbir_datatype type;
    ocrin::ResampleFilter filter;
};

/// Colour with the emissive amount in alpha, and logos: the four bytes are filtered alike, so
/// that a dark, non-glowing pixel does not darken its glowing neighbour.
inline constexpr Resampling resampleColour{STBIR_4CHANNEL, STBIR_TYPE_UINT8,
                                           ocrin::ResampleFilter::mks2013HS};
/// Roughness, metalness and specular amount, weighted by alpha as the material's own sRGB bytes.
inline constexpr Resampling resampleMaterial{STBIR_RGBA, STBIR_TYPE_UINT8_SRGB,
                                             ocrin::ResampleFilter::defaultFilter};
/// 16-bit depth, with the wider kernel that keeps bevels smooth.
inline constexpr Resampling resampleDepth{STBIR_1CHANNEL, STBIR_TYPE_UINT16,
                                          ocrin::ResampleFilter::mks2021};

/// Resamples all of `source` into all of `target`; rows are copied when the sizes are equal.
/// `Color` is `RGBA`, `RGBA16` or `L16`, matching `how`. Allocates only the resizer's working
/// memory, and running out of it stops the program.
template <class Color>
void resamplePicture(ImageRef<Color> source, ImageRef<Color> target, Resampling how) noexcept;

/// A picture kept at the size it was authored at, and a copy resampled to the size it is shown
/// at, made again only when that size changes. Widgets and the background keep one per picture.
///
/// One thread at a time; two caches share nothing, so several may resample at once.
template <class Color>
class ResampledPicture {
public:
    explicit ResampledPicture(Resampling how) noexcept : recipe(how) {}

    /// Takes `picture` over (null for none); the copy is made again by the next `resampleTo`.
    void setSource(Owned<OwnedImage<Color>> picture) noexcept {
        authored = std::move(picture);
        resized.setSize(0, 0);
    }

    bool hasSource() const noexcept { return authored != nullptr; }
    /// Null without a source.
    const OwnedImage<Color>* source() const noexcept { return authored.get(); }

    /// Brings the copy to `width` x `height`. True when it resampled; false when the copy already
    /// had that size, or when there is no source (the copy then stays empty). Only a resampling
    /// allocates.
    bool resampleTo(int width, int height) noexcept {
        if (!authored || width <= 0 || height <= 0)
            return false;
        if (resized.width() == width && resized.height() == height)
            return false;
        resized.setSize(width, height); // no border: rows of exactly `width` pixels
        resamplePicture(authored->imageRef(), resized.imageRef(), recipe);
        return true;
    }

    /// Empty (0 x 0) until the first `resampleTo` after a source was set.
    ImageRef<Color> resampled() const noexcept { return resized.imageRef(); }

private:
    Resampling recipe;
    Owned<OwnedImage<Color>> authored;
    OwnedImage<Color> resized;
};

} // namespace varno
