/*
 * Passes the raw pixels already under the element through a colour matrix, in place, one dirty
 * rectangle at a time. A pixel shared by two rectangles would be transformed twice, so they must
 * not overlap.
 */
#include "widgets/halvex/channel_mixer.h"

#include "widgets/pbr_paint.h"

namespace halvex {

UIChannelMixer::UIChannelMixer(varno::UIContext& context) : UIElement(context, flagRaw) {}

bool UIChannelMixer::contains(int, int) {
    return false;
}

void UIChannelMixer::onDrawRaw(varno::ImageRef<varno::RGBA> rawMap,
                               std::span<const varno::box2i> dirtyRects) {
    if (!enabled)
        return;
    for (const varno::box2i& rect : dirtyRects)
        applyColorMatrix(rawMap.crop(rect));
}

void UIChannelMixer::applyColorMatrix(varno::ImageRef<varno::RGBA> image) const noexcept {
    const std::array<float, 12>& m = colorMatrix;
    for (int y = 0; y < image.height; ++y) {
        varno::RGBA* row = image.scanline(y);
        for (int x = 0; x < image.width; ++x) {
            varno::RGBA& p = row[x];
            // Copied first, since the new red is stored before green and blue are computed from
            // the old one.
            const float r = p.r;
            const float g = p.g;
            const float b = p.b;
            // The 0.5 rounds: 101 * 0.5 = 50.5 becomes 51.
            p.r = varno::toByte(m[0] * r + m[1] * g + m[2] * b + m[9] + 0.5f);
            p.g = varno::toByte(m[3] * r + m[4] * g + m[5] * b + m[10] + 0.5f);
            p.b = varno::toByte(m[6] * r + m[7] * g + m[8] * b + m[11] + 0.5f);
        }
    }
}

} // namespace halvex
