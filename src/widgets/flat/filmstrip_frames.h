#pragma once

#include "core/vec.h"
#include "graphics/image_ref.h"
#include "graphics/owned_image.h"
#include "widgets/resampled_picture.h"

#include <span>

namespace varno {

/// The pictures of the sliders and switches: alpha-weighted sRGB, so that transparent edges do
/// not darken what they border.
inline constexpr Resampling resampleFlatPicture{STBIR_RGBA, STBIR_TYPE_UINT8_SRGB,
                                                ocrin::ResampleFilter::mks2013HS};

/// The frames of a film strip (every position of a control rendered one below the other) at the
/// size of the element that shows them. A frame is resampled the first time it is shown after a
/// change of size, so a strip of many frames costs nothing for the positions never reached.
///
/// The strip is borrowed. Used on the window's threads, one at a time.
class FilmstripFrames {
public:
    explicit FilmstripFrames(Resampling how) noexcept : recipe(how) {}

    /// Frames of `width` x `height`. Forgets every resampled frame when that or the count of
    /// frames changes; otherwise does nothing.
    void layOut(int width, int height, int numFrames);

    /// Frame `frame` of `strip`, whose frames are `sourceHeight` rows each from the top, at the
    /// laid-out size. Empty when there is no such frame: no strip, a frame out of range, or a
    /// strip too short to hold it.
    ImageRef<RGBA> frame(const OwnedImage<RGBA>* strip, int k, int sourceHeight);

private:
    Resampling recipe;
    OwnedImage<RGBA> resizedStrip; // the frames at the element's size, one below the other
    Vec<bool> frameCached;         // per frame: its band of `resizedStrip` is up to date
    const OwnedImage<RGBA>* cachedFrom = nullptr;
    int frameWidth = 0;
    int frameHeight = 0;
};

/// `picture` over `image` in the rectangles, both at the element's size, with the picture's
/// alpha: each channel becomes floor((p a + i (255 - a)) / 255).
void blendOverRaw(ImageRef<RGBA> image, ImageRef<RGBA> picture,
                  std::span<const box2i> dirtyRects) noexcept;

} // namespace varno
