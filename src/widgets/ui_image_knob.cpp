#include "widgets/ui_image_knob.h"

#include "graphics/pixel_blend.h"
#include "gui/ui_context.h"
#include "widgets/pbr_paint.h"
#include "widgets/resampled_picture.h"

#include <algorithm>
#include <cmath>
#include <concepts>
#include <numbers>

namespace varno {
namespace {

constexpr int legacyFrames = 5;
constexpr int frames16 = 3;
constexpr float inverse65535 = 1.525902e-5f; // a 16-bit coverage as a fraction

// The legacy coverage frame; its colour frames are resampled as `resampleColour` says, and its
// depth as `resampleDepth`.
constexpr Resampling resampleCoverage{STBIR_1CHANNEL, STBIR_TYPE_UINT16,
                                      ocrin::ResampleFilter::defaultFilter};
// 16-bit frames: premultiplied colour, and the depth frame with the wider kernel.
constexpr Resampling resampleFrame16{STBIR_RGBA_PM, STBIR_TYPE_UINT16,
                                     ocrin::ResampleFilter::mks2013HS};
constexpr Resampling resampleDepthFrame16{STBIR_RGBA_PM, STBIR_TYPE_UINT16,
                                          ocrin::ResampleFilter::mks2021};

/// A 16-bit channel as a byte, rounded.
std::uint8_t toByte16(float v) noexcept {
    return toByte(v / 257 + 0.5f);
}

/// `source` over `d` at coverage `a` (0..255), the legacy layout's blend.
std::uint8_t coverByte(std::uint32_t source, std::uint32_t d, std::uint32_t a) noexcept {
    return std::uint8_t(std::min(PixelBlend<RGBA>::divideBy255(source * a + d * (255 - a)), 255u));
}

/// A premultiplied 16-bit sample over `d`, which keeps the share 255 - a8 of itself.
std::uint8_t overPremultiplied(std::uint8_t source, std::uint8_t d, std::uint32_t inverse) {
    return std::uint8_t(std::min(source + d * inverse / 255, 255u));
}

} // namespace

UIImageKnob::UIImageKnob(UIContext& context, Parameter& param, KnobImage* image)
    : UIKnob(context, param), knobImage(image) {}

template <class Color>
ImageRef<Color> UIImageKnob::strip(int framesAcross) const noexcept {
    constexpr ocrin::PixelType legacyType = ocrin::PixelType::rgbaU8;
    if (!knobImage)
        return {};
    const ocrin::Image& image = knobImage->image;
    const bool typed = std::same_as<Color, RGBA>
                           ? image.type == legacyType
                           : image.type == ocrin::PixelType::rgbaU16 ||
                                 image.type == ocrin::PixelType::rgbaPremulU16;
    const int n = image.width / framesAcross;
    if (!typed || !image.data || n <= 0 || image.height < n)
        return {};
    return {image.width, image.height, image.pitch, reinterpret_cast<Color*>(image.data)};
}

void UIImageKnob::reflow() {
    if (knobImage && !knobImage->isLegacy())
        lazyResizeBADAMA16(context().globalImageResizer());
    else
        prepareLegacy();
}

void UIImageKnob::prepareLegacy() {
    const ImageRef<RGBA> source = strip<RGBA>(legacyFrames);
    const int n = source.width / legacyFrames;
    const int w = position().width();
    const int h = position().height();
    if (n == 0 || w <= 0 || h <= 0) {
        // Nothing to draw from: the textures stay empty and `drawKnob` skips the cap.
        alphaTexture.size(0, 0, 0);
        return;
    }
    tempL16.setSize(n, n);
    tempRGBA.setSize(n, n);
    // Only level 0 is sampled.
    alphaTexture.size(0, w, h);
    depthTexture.size(0, w, h);
    diffuseTexture.size(0, w, h);
    materialTexture.size(0, w, h);

    const ImageRef<L16> grey = tempL16.imageRef();
    const ImageRef<RGBA> colour = tempRGBA.imageRef();
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x)
            grey.at(x, y).l = std::uint16_t(source.at(x, y).r * 257);
    resamplePicture(grey, alphaTexture.level(0).imageRef(), resampleCoverage);

    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            const RGBA p = source.at(2 * n + x, y);
            const float mean = float((p.r + p.g + p.b) * 257) / 3 + 0.5f;
            grey.at(x, y).l = std::uint16_t(mean);
        }
    resamplePicture(grey, depthTexture.level(0).imageRef(), resampleDepth);

    for (int y = 0; y < n; ++y)
        std::copy_n(&source.at(n, y), n, colour.scanline(y));
    resamplePicture(colour, diffuseTexture.level(0).imageRef(), resampleColour);

    for (int y = 0; y < n; ++y)
        std::copy_n(&source.at(3 * n, y), n, colour.scanline(y));
    resamplePicture(colour, materialTexture.level(0).imageRef(), resampleColour);
}

void UIImageKnob::lazyResizeBADAMA16(ImageResizer*) {
    const float f = resolutionFactor;
    const int tw = truncToInt(float(position().width()) * f + 0.5f);
    const int th = truncToInt(float(position().height()) * f + 0.5f);
    if (tw == resizedWidth && th == resizedHeight)
        return;
    const ImageRef<RGBA16> source = strip<RGBA16>(frames16);
    const int n = source.width / frames16;
    if (n == 0 || tw <= 0 || th <= 0) {
        // Tried again at the next call: the picture may have been set meanwhile.
        resizedImage16.size(0, 0, 0);
        resizedWidth = resizedHeight = -1;
        return;
    }
    resizedWidth = tw;
    resizedHeight = th;
    resizedImage16.size(0, frames16 * tw, th);
    const ImageRef<RGBA16> target = resizedImage16.level(0).imageRef();
    for (int k = 0; k < frames16; ++k)
        resamplePicture(source.crop({k * n, 0, (k + 1) * n, n}),
                        target.crop({k * tw, 0, (k + 1) * tw, th}),
                        k == 1 ? resampleDepthFrame16 : resampleFrame16);
}

std::uint8_t UIImageKnob::emissive() const noexcept {
    if (context().dragged == this)
        return imageEmissiveDragged;
    if (context().hovered == this)
        return imageEmissiveHovered;
    return imageEmissive;
}

void UIImageKnob::drawKnob(ImageRef<RGBA> diffuse, ImageRef<L16> depth, ImageRef<RGBA> material,
                           std::span<const box2i> dirtyRects) {
    if (knobImage && !knobImage->isLegacy()) {
        lazyResizeBADAMA16(nullptr);
        draw16(diffuse, depth, material, dirtyRects);
    } else {
        drawLegacy(diffuse, depth, material, dirtyRects);
    }
}

namespace {

/// Where the pixels of an element come from in its unrotated cap: the inverse of the turn by
/// the value's angle about the centre of the element's centred square.
struct CapRotation {
    float cx, cy, c, s;

    CapRotation(int w, int h, float valueAngle) noexcept {
        const int side = std::min(w, h);
        // The square starts on a whole pixel.
        const int left = (w - side) / 2;
        const int top = (h - side) / 2;
        cx = float(2 * left + side - 1) * 0.5f;
        cy = float(2 * top + side - 1) * 0.5f;
        // The value's angle counts from the right; the cap's pointer is drawn straight up.
        const float a = valueAngle + std::numbers::pi_v<float> / 2;
        c = std::cos(a);
        s = std::sin(a);
    }

    void source(int x, int y, float& rx, float& ry) const noexcept {
        const float dx = float(x) - cx;
        const float dy = float(y) - cy;
        rx = c * dx + s * dy;
        ry = c * dy - s * dx;
    }
};

/// (u, v) lies half a pixel or more inside a frame of `width` x `height`, so that bilinear samples
/// stay in it.
bool insideFrame(float u, float v, float width, float height) noexcept {
    return u >= 0.5f && u < width - 0.5f && v >= 0.5f && v < height - 0.5f;
}

/// Calls `visit(x, y, u, v)` for each pixel (x, y) of `dirtyRects` that `turn` takes, scaled by
/// `scale`, to a point (u, v) inside a frame of `width` x `height`.
template <class Visit>
void forEachPixelInFrame(std::span<const box2i> dirtyRects, const CapRotation& turn, float scale,
                         float width, float height, Visit&& visit) {
    for (const box2i& rect : dirtyRects)
        for (int y = rect.y1; y < rect.y2; ++y)
            for (int x = rect.x1; x < rect.x2; ++x) {
                float rx;
                float ry;
                turn.source(x, y, rx, ry);
                const float u = scale * rx + width / 2;
                const float v = scale * ry + height / 2;
                if (insideFrame(u, v, width, height))
                    visit(x, y, u, v);
            }
}

/// The frames at (u, v), by cubic sampling if `sampling` asks for it, else bilinear.
Float4 sampleFrames(const Mipmap<RGBA16>& frames, std::int32_t sampling, float u,
                    float v) noexcept {
    return sampling != 0 ? frames.cubicSample(0, u, v) : frames.linearSample(0, u, v);
}

/// Covers `d` with the 8-bit-scaled sample `p` by `coverage`, its alpha raised by `alphaBoost`.
void cover(RGBA& d, Float4 p, std::uint32_t coverage, float alphaBoost) noexcept {
    d = {coverByte(toByte(p[0] + 0.5f), d.r, coverage),
         coverByte(toByte(p[1] + 0.5f), d.g, coverage),
         coverByte(toByte(p[2] + 0.5f), d.b, coverage),
         coverByte(toByte(p[3] + 0.5f + alphaBoost), d.a, coverage)};
}

/// Lays a premultiplied 16-bit sample `p` over `d`; its coverage glows at `emissive`.
void blendDiffuse16(RGBA& d, Float4 p, std::uint32_t emissive) noexcept {
    if (!(p[3] > 0)) // and when it is NaN
        return;
    const std::uint32_t a8 = toByte16(p[3]);
    const std::uint32_t i = 255 - a8;
    d = {overPremultiplied(toByte16(p[0]), d.r, i), overPremultiplied(toByte16(p[1]), d.g, i),
         overPremultiplied(toByte16(p[2]), d.b, i),
         std::uint8_t(std::min(a8 * emissive / 255 + d.a * i / 255, 255u))};
}

/// Lays a premultiplied 16-bit material sample `p` over `d`.
void blendMaterial16(RGBA& d, Float4 p) noexcept {
    if (!(p[3] > 0)) // and when it is NaN
        return;
    const std::uint32_t i = 255 - toByte16(p[3]);
    d = {overPremultiplied(toByte16(p[0]), d.r, i), overPremultiplied(toByte16(p[1]), d.g, i),
         overPremultiplied(toByte16(p[2]), d.b, i), std::uint8_t(d.a * i / 255)};
}

/// Lays a depth sample `p` (its height in lane 1, premultiplied; its coverage in lane 3) over `d`.
void blendDepth16(L16& d, Float4 p) noexcept {
    if (!(p[3] > 0)) // and when it is NaN
        return;
    const float z = (1 - p[3] * inverse65535) * float(d.l) + p[1];
    // NOLINTNEXTLINE(bugprone-incorrect-roundings): not negative
    d.l = std::uint16_t(std::clamp(z, 0.0f, 65535.0f) + 0.5f);
}

} // namespace

void UIImageKnob::draw16(ImageRef<RGBA> diffuse, ImageRef<L16> depth, ImageRef<RGBA> material,
                         std::span<const box2i> dirtyRects) {
    if (resizedWidth <= 0 || strip<RGBA16>(frames16).width == 0)
        return;
    const Mipmap<RGBA16>& frames = resizedImage16;
    const auto W = float(resizedWidth);
    const auto H = float(resizedHeight);
    const float f = resolutionFactor;
    const std::uint32_t E = emissive();
    const CapRotation turn(position().width(), position().height(), getValueAngle());

    forEachPixelInFrame(dirtyRects, turn, f, W, H, [&](int x, int y, float u, float v) {
        if (drawToDiffuse)
            blendDiffuse16(diffuse.at(x, y), sampleFrames(frames, diffuseSampling, u, v), E);
        if (drawToMaterial)
            blendMaterial16(material.at(x, y),
                            sampleFrames(frames, materialSampling, u + 2 * W, v));
        if (drawToDepth)
            blendDepth16(depth.at(x, y), sampleFrames(frames, depthSampling, u + W, v));
    });
}

void UIImageKnob::drawLegacy(ImageRef<RGBA> diffuse, ImageRef<L16> depth, ImageRef<RGBA> material,
                             std::span<const box2i> dirtyRects) {
    const int w = position().width();
    const int h = position().height();
    // The textures are made at the layout; a picture set or sized since then waits for the next.
    if (strip<RGBA>(legacyFrames).width == 0 || alphaTexture.numLevels() == 0 ||
        alphaTexture.level(0).width() != w || alphaTexture.level(0).height() != h)
        return;
    const std::uint32_t E = emissive();
    const CapRotation turn(w, h, getValueAngle());

    forEachPixelInFrame(
        dirtyRects, turn, 1, float(w), float(h), [&](int x, int y, float u, float v) {
            const float a = alphaTexture.linearSample(0, u, v);
            if (!(a > 0))
                return;
            const std::uint32_t A = toByte16(a);
            if (drawToDiffuse)
                cover(diffuse.at(x, y), diffuseTexture.linearSample(0, u, v), A, float(E));
            if (drawToMaterial)
                cover(material.at(x, y), materialTexture.linearSample(0, u, v), A, 0);
            if (drawToDepth) {
                const float t = a * inverse65535;
                L16& d = depth.at(x, y);
                const float z = (1 - t) * float(d.l) + t * depthTexture.linearSample(0, u, v);
                d.l = std::uint16_t(std::clamp(z + 0.5f, 0.0f, 65535.0f));
            }
        });
}

} // namespace varno
