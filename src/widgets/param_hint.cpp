#include "widgets/param_hint.h"

#include "graphics/primitives.h"
#include "widgets/pbr_paint.h"

#include <algorithm>
#include <cstring>

namespace varno {

namespace {

constexpr float shrunkPlate = 0.8f; // of the element, as the plate starts to grow
// Large enough that the glyph box of "x" measured at it gives the x-height to a fraction of a
// pixel once scaled down.
constexpr float measuringSize = 1000;

/// The top of the glyph "x" above the baseline, in pixels at `size`; the ascent when the font
/// has no box for it.
float xHeight(const Font& font, float size) noexcept {
    const box2i box = font.measureText("x", measuringSize, 0);
    const float scale = size / float(font.ascent() - font.descent());
    if (box.y1 >= 0)
        return float(font.ascent()) * scale;
    return float(-box.y1) * size / measuringSize;
}

} // namespace

UIParamHint::UIParamHint(UIContext& context, Parameter& param)
    : UIBufferedElementPBR(context, flagPBR | flagAnimated),
      binding(*this, param, RedrawOn::never) {}

bool UIParamHint::contains(int, int) {
    return false;
}

std::string_view UIParamHint::paramString() {
    binding.param().toDisplayN(std::span(textBuffer, valueCapacity));
    std::size_t length = std::strlen(textBuffer);
    const std::string_view label = binding.param().label();
    const std::size_t room = textCapacity - 1 - length;
    textBuffer[length++] = ' ';
    const std::size_t kept = std::min(label.size(), room - 1);
    std::memcpy(textBuffer + length, label.data(), kept);
    length += kept;
    textBuffer[length] = 0;
    return {textBuffer, length};
}

void UIParamHint::onAnimate(double dt, double) {
    const bool changed = binding.takeChangeInEdit();
    const bool begun = binding.takeEditBegun();
    if (changed)
        timeSinceChange = 0;
    const bool refreshed = changed || begun;
    if (refreshed) {
        const ScopedLock lock(textLock);
        paramString();
    }

    const float target = binding.openEdits() > 0 || timeSinceChange < holdDuration ? 1.0f : 0.0f;
    if (target > visibility) {
        visibility = std::min(target, float(visibility + dt / fadeInDuration));
        setDirtyWhole();
    } else if (target < visibility) {
        visibility = std::max(target, float(visibility - dt / fadeOutDuration));
        setDirtyWhole();
    } else if (refreshed) {
        setDirtyWhole();
    }
    timeSinceChange += dt;
}

void UIParamHint::onDrawBufferedPBR(ImageRef<RGBA> diffuse, ImageRef<L16> depth,
                                    ImageRef<RGBA> material, ImageRef<L8> diffuseOpacity,
                                    ImageRef<L8> depthOpacity, ImageRef<L8> materialOpacity) {
    const auto W = float(diffuse.width);
    const auto H = float(diffuse.height);
    const float v = visibility;
    const float u = std::clamp(2 * v, 0.0f, 1.0f);     // the slide, first half of the fade
    const float s = std::clamp(2 * v - 1, 0.0f, 1.0f); // the plate, second half

    // The area slides up from the bottom.
    const float top = H - u * H;
    aaFillRectFloat(material, 0, 0, W, top, backgroundMaterial, backgroundMaterialOpacity);
    if (W == 0 || u == 0)
        return;
    aaFillRectFloat(depth, 0, 0, W, H, L16{0}, 1);
    aaFillRectFloat(diffuse, 0, top, W, H, backgroundDiffuse, 1);

    // The plate grows to the element's size, inside the revealed part.
    const float k = shrunkPlate + (1 - shrunkPlate) * s;
    const float mx = (W - k * W) * 0.5f;
    const float my = (H - k * H) * 0.5f;
    const box2f plate{mx, std::max(my, top), W - mx, H - my};
    const box2i pixels{truncToInt(plate.x1 + 0.5f), truncToInt(plate.y1 + 0.5f),
                       truncToInt(plate.x2 + 0.5f), truncToInt(plate.y2 + 0.5f)};
    const bool plateShows = plate.x2 > plate.x1 && plate.y2 > plate.y1 && pixels.x2 > pixels.x1 &&
                            pixels.y2 > pixels.y1;
    if (!plateShows)
        return;
    {
        const float plateDepth =
            float(plateDepthHidden) + (float(plateDepthShown) - float(plateDepthHidden)) * s;
        aaFillRectFloat(depth, plate.x1, plate.y1, plate.x2, plate.y2,
                        L16{std::uint16_t(clampOrLow(plateDepth, 0, 65535))}, 1);
        aaFillRectFloat(material, plate.x1, plate.y1, plate.x2, plate.y2, plateMaterial, 1);
        aaFillRectFloat(diffuse, plate.x1, plate.y1, plate.x2, plate.y2,
                        mixRounded(plateDiffuseHidden, plateDiffuseShown, s), 1);
        if (font) {
            char text[textCapacity];
            {
                const ScopedLock lock(textLock);
                std::memcpy(text, textBuffer, textCapacity);
            }
            const float size = k * textSize;
            const ImageRef<RGBA> view = diffuse.crop(pixels.intersection(diffuse.bounds()));
            // Centred on the plate when it fills the element; the baseline half an x-height
            // below the plate's middle, measured from the bottom of the revealed part.
            const float x = float(pixels.width()) - (plate.x1 + plate.x2) / 2;
            const float y = float(pixels.height()) - (H - 2 * my) / 2 + xHeight(*font, size) / 2;
            fillText(view, *font, text, size, 0, mixRounded(textColorHidden, textColorShown, s), x,
                     y, HorizontalAlignment::center, VerticalAlignment::baseline);
        }
    }

    // The whole element fades with the slide.
    const L8 opacity{toByte(u * 255 + 0.5f)};
    for (const ImageRef<L8> mask : {diffuseOpacity, depthOpacity, materialOpacity})
        fillBox(mask, mask.bounds(), opacity);
}

} // namespace varno
