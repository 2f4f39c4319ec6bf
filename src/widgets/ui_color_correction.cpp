/*
 * Bakes a grading curve for each colour channel into a 256-entry table, then grades pixels by
 * lookup alone. The setters all end in the overload taking twelve floats, which refills the tables
 * through `buildTable` and asks for a full redraw; `onDrawRaw` applies the same tables to the
 * picture in place. The tables lie end to end in one array, so the builder calls and the drawing
 * must agree on the order red, green, blue.
 */
#include "widgets/ui_color_correction.h"

#include <algorithm>
#include <cmath>

namespace varno {
namespace {

constexpr int tableSize = 256;

float smoothstep(float p) noexcept {
    if (p <= 0)
        return 0;
    if (p >= 1)
        return 1;
    return (3 - 2 * p) * p * p;
}

void buildTable(std::uint8_t* table, float lift, float gamma, float gain, float contrast) noexcept {
    const float exponent = 1.0f / gamma;
    for (int i = 0; i < tableSize; ++i) {
        const float x = float(i) / 255.0f;
        // Lift moves black and leaves white where it is: with lift 0.2, gamma 1, gain 1 and
        // contrast 0, entry 0 becomes 51 and entry 255 stays 255. The clamp also keeps a negative
        // base out of `pow`, which would give NaN for a fractional exponent.
        const float y = std::clamp((lift * (1 - x) + x) * gain, 0.0f, 1.0f);
        const auto power =
            std::pow(static_cast<long double>(y), static_cast<long double>(exponent));
        const float p = std::clamp(static_cast<float>(power), 0.0f, 1.0f);
        // 0.25 becomes (3 - 0.5) * 0.0625 = 0.156 while 0, 0.5 and 1 stay put, so a positive
        // contrast darkens the lower half and lightens the upper.
        const float s = smoothstep(p);
        // A contrast outside 0 to 1 pushes the mix past the byte's range: clamp, never wrap.
        const float level = (p * (1 - contrast) + s * contrast) * 255 + 0.5f;
        const float byte = level >= 255 ? 255.0f : level > 0 ? level : 0.0f; // NaN gives 0
        table[i] = static_cast<std::uint8_t>(byte);
    }
}

} // namespace

UIColorCorrection::UIColorCorrection(UIContext& context) : UIElement(context, flagRaw) {
    tables.resize(3 * tableSize);
    // The remainder restarts the ramp for each channel: index 300 is green's entry 44 and holds
    // 44.
    for (int i = 0; i < 3 * tableSize; ++i)
        tables[i] = static_cast<std::uint8_t>(i % tableSize);
}

void UIColorCorrection::setLiftGammaGainContrast(float lift, float gamma, float gain,
                                                 float contrast) noexcept {
    setLiftGammaGainContrastRGB(lift, gamma, gain, contrast, lift, gamma, gain, contrast, lift,
                                gamma, gain, contrast);
}

void UIColorCorrection::setLiftGammaGainRGB(float liftR, float gammaR, float gainR, float liftG,
                                            float gammaG, float gainG, float liftB, float gammaB,
                                            float gainB) noexcept {
    setLiftGammaGainContrastRGB(liftR, gammaR, gainR, 0, liftG, gammaG, gainG, 0, liftB, gammaB,
                                gainB, 0);
}

void UIColorCorrection::setLiftGammaGainContrastRGB(const float (&m)[3][4]) noexcept {
    setLiftGammaGainContrastRGB(m[0][0], m[0][1], m[0][2], m[0][3], m[1][0], m[1][1], m[1][2],
                                m[1][3], m[2][0], m[2][1], m[2][2], m[2][3]);
}

void UIColorCorrection::setLiftGammaGainContrastRGB(float liftR, float gammaR, float gainR,
                                                    float contrastR, float liftG, float gammaG,
                                                    float gainG, float contrastG, float liftB,
                                                    float gammaB, float gainB,
                                                    float contrastB) noexcept {
    buildTable(tables.data(), liftR, gammaR, gainR, contrastR);
    buildTable(tables.data() + tableSize, liftG, gammaG, gainG, contrastG);
    buildTable(tables.data() + 2 * tableSize, liftB, gammaB, gainB, contrastB);
    setDirtyWhole();
}

bool UIColorCorrection::contains(int, int) {
    return false;
}

void UIColorCorrection::onDrawRaw(ImageRef<RGBA> rawMap, std::span<const box2i> dirtyRects) {
    const std::uint8_t* red = tables.data();
    const std::uint8_t* green = red + tableSize;
    const std::uint8_t* blue = green + tableSize;
    for (const box2i& rect : dirtyRects)
        for (int y = rect.y1; y < rect.y2; ++y) {
            // Pixels are read and rewritten in place, so one covered by two rectangles would be
            // graded twice.
            RGBA* row = rawMap.scanline(y);
            for (int x = rect.x1; x < rect.x2; ++x)
                row[x] = {red[row[x].r], green[row[x].g], blue[row[x].b], row[x].a};
        }
}

} // namespace varno
