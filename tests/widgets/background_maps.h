#pragma once

#include "gui/size_constraints.h"
#include "widgets/pbr_background_gui.h"

#include <cstdint>
#include <vector>

namespace test {

/// Background maps of a test, pixel by pixel, rows from the top.
struct BackgroundPixels {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;      // diffuse colour, 3 bytes a pixel
    std::vector<std::uint8_t> emissive; // 1 byte a pixel; empty for none
    std::vector<std::uint8_t> material; // 4 bytes a pixel
    std::vector<std::uint16_t> depth;   // 10-bit samples, 0 to 1023
    int skyboxWidth = 0;                // 0 for no skybox
    int skyboxHeight = 0;
    std::vector<std::uint8_t> skyboxRgb;

    /// Every map of one value, and no skybox.
    static BackgroundPixels uniform(int width, int height, varno::RGBA colour,
                                    varno::RGBA materialValue, std::uint16_t depth10);
};

/// The maps encoded as the editor's are: SQZ colour, QOIX emissive, material and depth, a JPEG
/// skybox. Keep it alive while a GUI is being built from `assets`.
struct EncodedBackground {
    std::vector<std::uint8_t> diffuse, emissive, material, depth, skybox;
    varno::BackgroundAssets assets() const;
};

EncodedBackground encodeBackground(const BackgroundPixels& pixels);

/// Sizes of `scales` times the default size.
varno::SizeConstraints scaleList(int defaultWidth, int defaultHeight,
                                 std::initializer_list<float> scales);

} // namespace test
