/*
 * Decodes the pictures of a lit background once, during construction, and copies them into the PBR
 * maps wherever the window needs redrawing. The constructor hands the skybox to the reflections
 * once decoding is done, while the other three pictures stay here as maps. Drawing resamples those
 * maps first if the element's size has changed, then copies the dirty rectangles. Job indices 0, 1
 * and 2 mean diffuse, material and depth both when decoding and when resampling, so the two
 * switches must stay in step.
 */
#include "widgets/pbr_background_gui.h"

#include "core/fatal.h"
#include "graphics/image_loaders.h"
#include "image/core/image.h"

#include <algorithm>

namespace varno {
namespace {

// Drawing alone is what leaves the pool free for the resampling in `onDrawPBR`.
constexpr std::uint32_t backgroundFlags =
    UIElement::flagPBR | UIElement::flagAnimated | UIElement::flagDrawAlonePBR;

constexpr int asRGBA8 = ocrin::loadStraightAlpha | ocrin::loadAs8Bit | ocrin::loadAsRgb |
                        ocrin::loadWithAlpha | ocrin::layout::downward |
                        ocrin::layout::contiguousRows;

/// Our pictures are compiled in, so one that does not decode is a broken build.
Owned<OwnedImage<RGBA>> decodeRGBA(std::span<const std::uint8_t> bytes) noexcept {
    ocrin::Image decoded;
    // The load has to succeed and also leave no error message behind.
    require(decoded.loadFromMemory(bytes, asRGBA8) && decoded.error == nullptr);
    return takeOverDecodedRGBA(decoded);
}

// `rect` must lie inside both images, as nothing is clipped here; its right and bottom edges are
// exclusive.
template <class Color>
void copyRows(ImageRef<Color> from, ImageRef<Color> to, const box2i& rect) noexcept {
    for (int y = rect.y1; y < rect.y2; ++y)
        std::copy(from.scanline(y) + rect.x1, from.scanline(y) + rect.x2, to.scanline(y) + rect.x1);
}

} // namespace

PBRBackgroundGUI::PBRBackgroundGUI(SizeConstraints sizes, const BackgroundAssets& assets,
                                   int maxWorkers)
    : GUIGraphics(sizes, backgroundFlags, maxWorkers) {
    loadBackgroundImages(assets, &threadPool());
    // Null when no skybox was given, and then the reflections are not touched.
    if (skyboxPicture)
        compositor().skyboxReflections().setSkybox(std::move(skyboxPicture));
}

PBRBackgroundGUI::~PBRBackgroundGUI() {
    // The window's threads draw from the maps until it is closed.
    closeUI();
}

void PBRBackgroundGUI::loadBackgroundImages(const BackgroundAssets& assets, ThreadPool* workers) {
    // The skybox has the last index, so leaving it out just shortens the run: three jobs without
    // it, four with it.
    const int count = assets.skybox.empty() ? numMaps : numMaps + 1;
    if (!workers) {
        for (int i = 0; i < count; ++i)
            loadOneImage(i, assets);
        return;
    }
    // Each job writes only its own picture.
    workers->parallelFor(count, [&](int index, int) { loadOneImage(index, assets); });
}

void PBRBackgroundGUI::loadOneImage(int index, const BackgroundAssets& assets) {
    switch (index) {
    case 0:
        // Alpha carries the glow, so without an emissive picture it is filled with 0.
        diffuseMap.setSource(assets.emissive.empty()
                                 ? loadImageWithFilledAlpha(assets.diffuse, 0)
                                 : loadImageSeparateAlpha(assets.diffuse, assets.emissive));
        break;
    case 1:
        materialMap.setSource(decodeRGBA(assets.material));
        break;
    case 2:
        depthMap.setSource(loadOwnedImageDepth(assets.depth));
        break;
    case 3:
        skyboxPicture = decodeRGBA(assets.skybox);
        break;
    default:
        break;
    }
}

void PBRBackgroundGUI::resizeOne(int index, int width, int height) noexcept {
    switch (index) {
    case 0:
        diffuseMap.resampleTo(width, height);
        break;
    case 1:
        materialMap.resampleTo(width, height);
        break;
    case 2:
        depthMap.resampleTo(width, height);
        break;
    default:
        break;
    }
}

void PBRBackgroundGUI::onDrawPBR(ImageRef<RGBA> diffuse, ImageRef<L16> depth,
                                 ImageRef<RGBA> material, std::span<const box2i> dirtyRects) {
    const int width = position().width();
    const int height = position().height();
    const ImageRef<RGBA> current = diffuseMap.resampled();
    // The three maps always change size together. The root draws alone, on the calling thread,
    // so the pool is free.
    if (current.width != width || current.height != height)
        threadPool().parallelFor(numMaps, [&](int index, int) { resizeOne(index, width, height); });

    const box2i all = diffuseMap.resampled().bounds();
    for (const box2i& dirty : dirtyRects) {
        // Clipped to the maps, because `copyRows` does no bounds checks of its own.
        const box2i rect = dirty.intersection(all);
        if (rect.empty())
            continue;
        copyRows(diffuseMap.resampled(), diffuse, rect);
        copyRows(depthMap.resampled(), depth, rect);
        copyRows(materialMap.resampled(), material, rect);
    }
}

} // namespace varno
