#pragma once

#include "gui/ui_element.h"

#include <array>

namespace halvex {

/// A filter over the raw layer of its area: every pixel's red, green and blue pass through a
/// 3 x 4 colour matrix, alpha is kept. It never takes the pointer, so clicks reach what lies
/// below. Runs on the window's threads.
class UIChannelMixer : public varno::UIElement {
public:
    explicit UIChannelMixer(varno::UIContext& context);

    bool enabled = true;
    /// Rows for the output red, green and blue, each over the input red, green and blue, then
    /// the three offsets; channels in 0..255.
    std::array<float, 12> colorMatrix = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};

    bool contains(int x, int y) override;
    void onDrawRaw(varno::ImageRef<varno::RGBA> rawMap,
                   std::span<const varno::box2i> dirtyRects) override;
    /// Every pixel of `image`; each result is rounded and held to 0..255.
    void applyColorMatrix(varno::ImageRef<varno::RGBA> image) const noexcept;
};

} // namespace halvex
