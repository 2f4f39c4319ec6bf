#pragma once

#include "core/vec.h"
#include "gui/ui_element.h"

#include <cstdint>

namespace varno {

/// An invisible element over the whole editor that grades the finished picture: every redrawn
/// pixel's red, green and blue bytes go through a table per channel, built from lift (raises the
/// black point), gamma (above 1 lightens the midtones), gain (scales) and contrast (0 keeps the
/// curve, 1 makes it an S-curve). Alpha is left alone. It never takes the pointer: events reach
/// the elements below it.
///
/// The tables start as the identity. Set them before the window opens, on the editor's thread;
/// no lock guards them from the drawing.
class UIColorCorrection : public UIElement {
public:
    explicit UIColorCorrection(UIContext& context);

    /// One setting for all three channels.
    void setLiftGammaGainContrast(float lift, float gamma, float gain, float contrast) noexcept;
    /// Contrast 0.
    void setLiftGammaGainRGB(float liftR, float gammaR, float gainR, float liftG, float gammaG,
                             float gainG, float liftB, float gammaB, float gainB) noexcept;
    void setLiftGammaGainContrastRGB(float liftR, float gammaR, float gainR, float contrastR,
                                     float liftG, float gammaG, float gainG, float contrastG,
                                     float liftB, float gammaB, float gainB,
                                     float contrastB) noexcept;
    /// Rows red, green, blue; columns lift, gamma, gain, contrast.
    void setLiftGammaGainContrastRGB(const float (&m)[3][4]) noexcept;

    /// Entry `i` of the table of channel 0 (red), 1 or 2.
    std::uint8_t tableEntry(int channel, int i) const noexcept { return tables[channel * 256 + i]; }

    bool contains(int x, int y) override;
    void onDrawRaw(ImageRef<RGBA> rawMap, std::span<const box2i> dirtyRects) override;

private:
    Vec<std::uint8_t, 32> tables; // red, green and blue, 256 entries each
};

} // namespace varno
