/*
 * Keeps resampled film strip frames in one tall image and blends pictures over the raw layer.
 * layOut sizes that image and drops the cache, frame fills a band on its first request and returns
 * a view of it, and blendOverRaw draws such a view. Until layOut has set a size and a count, frame
 * returns an empty view.
 */
#include "widgets/flat/filmstrip_frames.h"

#include "graphics/pixel_blend.h"

#include <algorithm>
#include <cstdint>

namespace varno {

void FilmstripFrames::layOut(int width, int height, int numFrames) {
    width = std::max(width, 0);
    height = std::max(height, 0);
    numFrames = std::max(numFrames, 0);
    if (width == frameWidth && height == frameHeight && int(frameCached.size()) == numFrames)
        return;
    frameWidth = width;
    frameHeight = height;
    resizedStrip.setSize(width, height * numFrames);
    frameCached.resize(std::size_t(numFrames));
    // Flags that survive the resize would vouch for bands of the old size.
    std::fill_n(frameCached.data(), frameCached.size(), false);
}

ImageRef<RGBA> FilmstripFrames::frame(const OwnedImage<RGBA>* strip, int k, int sourceHeight) {
    if (strip != cachedFrom) {
        std::fill_n(frameCached.data(), frameCached.size(), false);
        cachedFrom = strip;
    }
    const int count = int(frameCached.size());
    // The product is taken in 64 bits, as it can exceed an int. With 100 rows per frame, k = 3
    // needs a strip of 400 rows.
    if (!strip || k < 0 || k >= count || frameWidth == 0 || frameHeight == 0 || sourceHeight <= 0 ||
        strip->width() <= 0 || std::int64_t(k + 1) * sourceHeight > strip->height())
        return {};
    const ImageRef<RGBA> target =
        resizedStrip.imageRef().crop({0, k * frameHeight, frameWidth, (k + 1) * frameHeight});
    if (!frameCached[std::size_t(k)]) {
        const ImageRef<RGBA> source =
            strip->imageRef().crop({0, k * sourceHeight, strip->width(), (k + 1) * sourceHeight});
        resamplePicture(source, target, recipe);
        frameCached[std::size_t(k)] = true;
    }
    return target;
}

void blendOverRaw(ImageRef<RGBA> image, ImageRef<RGBA> picture,
                  std::span<const box2i> dirtyRects) noexcept {
    for (const box2i& dirty : dirtyRects) {
        // An empty picture leaves no rows or columns to visit, so callers need not test for one.
        const box2i rect = dirty.intersection(picture.bounds());
        for (int y = rect.y1; y < rect.y2; ++y) {
            const RGBA* from = picture.scanline(y);
            RGBA* to = image.scanline(y);
            for (int x = rect.x1; x < rect.x2; ++x)
                PixelBlend<RGBA>::blend(to[x], from[x], from[x].a);
        }
    }
}

} // namespace varno
