/*
 * Turns the encoded asset files into a lit picture of the unit at one size. The maps are decoded,
 * resampled into level 0 of three mipmap chains, optionally drawn over with widgets, and then the
 * diffuse and depth are reduced to their smaller levels. The compositor reads the chains and
 * writes one RGBA image, which takes the raw widgets on top and is saved as a PNG. The order
 * matters: anything drawn on level 0 after its mipmaps are built would be missing from the smaller
 * levels.
 */
#include "preview.h"

#include "core/fatal.h"
#include "core/thread_pool.h"
#include "graphics/image_loaders.h"
#include "graphics/mipmap.h"
#include "gui/compositor/pbr_compositor.h"
#include "image/core/image.h"
#include "image/image_resize.h"
#include "image/png_writer.h"
#include "preview_widgets.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace artwork {

using namespace varno;

namespace {

constexpr int asRgba8 = 0x21A0C00;

Owned<OwnedImage<RGBA>> decodeRGBA(const std::vector<std::uint8_t>& bytes) {
    ocrin::Image image;
    require(image.loadFromMemory(bytes, asRgba8));
    return takeOverDecodedRGBA(image);
}

/// As the background does it: rows copied at the authored size, otherwise the resizer with the
/// map's own filter.
template <class Color>
void resample(const OwnedImage<Color>& from, OwnedImage<Color>& to, stbir_pixel_layout layout,
              stbir_datatype type, ocrin::ResampleFilter filter) {
    const ImageRef<Color> s = from.imageRef(), d = to.imageRef();
    if (s.width == d.width && s.height == d.height) {
        for (int y = 0; y < s.height; ++y)
            std::memcpy(d.scanline(y), s.scanline(y), std::size_t(s.width) * sizeof(Color));
        return;
    }
    require(ocrin::resizePixels(s.pixels, s.width, s.height, int(s.pitch), d.pixels, d.width,
                                d.height, int(d.pitch), layout, type, STBIR_EDGE_CLAMP, filter));
}

/// The editor's lights.
void tuneLights(PBRCompositor& compositor) {
    compositor.light1Color({0.2548f, 0.2352f, 0.2156f});
    compositor.light2Dir({-0.4380407f, 0.8760814f, 0.2014987f});
    compositor.light2Color({0.41328f, 0.43624f, 0.4592f});
    compositor.light3Dir({0, 0.9950372f, 0.0995037f});
    compositor.light3Color({0.168f, 0.168f, 0.168f});
    compositor.ambientLight(0.042f);
    compositor.skyboxAmount(0.56f);
}

} // namespace

bool renderPreview(const AssetFiles& files, int width, int height, bool withWidgets,
                   const std::string& path) {
    const Owned<OwnedImage<RGBA>> diffuseFull =
        loadImageSeparateAlpha(files.diffuse, files.emissive);
    const Owned<OwnedImage<RGBA>> materialFull = decodeRGBA(files.material);
    const Owned<OwnedImage<L16>> depthFull = loadOwnedImageDepth(files.depth);
    const Owned<OwnedImage<RGBA>> logo = decodeRGBA(files.logo);

    Mipmap<RGBA> diffuse, material;
    Mipmap<L16> depth;
    diffuse.size(5, width, height);
    depth.size(4, width, height);
    // Level 0 is sized again with a border, because replicateBordersTouching below needs pixels
    // around the picture to fill.
    depth.level(0).setSize(width, height, 1, 2);
    material.size(0, width, height);
    // Alpha holds the glow, not a coverage, so STBIR_4CHANNEL filters the four channels
    // independently; STBIR_RGBA would weight the colour by the glow.
    resample(*diffuseFull, diffuse.level(0), STBIR_4CHANNEL, STBIR_TYPE_UINT8,
             ocrin::ResampleFilter::mks2013HS);
    resample(*materialFull, material.level(0), STBIR_RGBA, STBIR_TYPE_UINT8_SRGB,
             ocrin::ResampleFilter::defaultFilter);
    resample(*depthFull, depth.level(0), STBIR_1CHANNEL, STBIR_TYPE_UINT16,
             ocrin::ResampleFilter::mks2021);

    // Layout boxes are in design pixels on a width of 626, so a picture 1252 wide gives a scale of
    // 2.
    const float scale = float(width) / 626;
    if (withWidgets)
        preview::drawPBRWidgets(
            {diffuse.level(0).imageRef(), depth.level(0).imageRef(), material.level(0).imageRef()},
            scale, logo->imageRef());

    const box2i whole{0, 0, width, height};
    depth.level(0).replicateBordersTouching(whole);
    box2i area = whole;
    diffuse.generateMipmaps(MipmapQuality::boxAlphaCovIntoPremul, std::span(&area, 1));
    // The span gives generateMipmaps write access to the box, so it is set back to the whole
    // picture for the second chain.
    area = whole;
    depth.generateMipmaps(MipmapQuality::box, std::span(&area, 1));

    ThreadPool pool(3);
    Owned<PBRCompositor> compositor = buildCompositor({&pool});
    tuneLights(*compositor);
    compositor->skyboxReflections().setSkybox(decodeRGBA(files.skybox));
    compositor->resizeBuffers(width, height, 64, 64);
    OwnedImage<RGBA> lit;
    lit.setSize(width, height, 0, 0, 16);
    std::vector<box2i> tiles;
    // Tiles are at most 64 by 64, the size given to resizeBuffers. Those at the right and bottom
    // edges are cut to the picture: at width 626 the tenth column runs from 576 to 626.
    for (int y = 0; y < height; y += 64)
        for (int x = 0; x < width; x += 64)
            tiles.push_back({x, y, std::min(x + 64, width), std::min(y + 64, height)});
    compositor->compositeTile(lit.imageRef(), tiles, diffuse, material, depth, nullptr);
    if (withWidgets)
        preview::drawRawWidgets(lit.imageRef(), scale);

    const ocrin::EncodedPng png = ocrin::encodePng8(
        {reinterpret_cast<const std::uint8_t*>(lit.pixels()), lit.pitch(), width, height, 4},
        {.level = 6, .unfiltered = false});
    // False stands for a failed encode or write; a failed decode in decodeRGBA or a failed resize
    // goes to require instead.
    return png && writeFile(path, {png.bytes(), png.bytes() + png.size()});
}

} // namespace artwork
