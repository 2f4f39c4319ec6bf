#pragma once

#include "gui/compositor/pbr_compositor.h"
#include "gui/ui_element.h"

namespace halvex {

/// What `UIPBRTuning` hands the compositor: directions normalised, intensities applied.
struct PBRLighting {
    varno::RGBf light1Color;
    varno::vec3f light2Dir;
    varno::RGBf light2Color;
    varno::vec3f light3Dir;
    varno::RGBf light3Color;
    float ambientLight;
    float skyboxAmount;
};

/// An invisible element that holds a set of lighting values and writes them into the GUI's
/// compositor whenever it draws on the PBR layer, so it must be dirty there for them to take
/// effect. It draws no pixel and takes no input.
///
/// The editor sets the values after construction, before the window opens; the element's draw
/// runs on the window's threads, before the frame is lit.
class UIPBRTuning : public varno::UIElement {
public:
    /// `compositor` is borrowed; the GUI that owns it outlives the element.
    UIPBRTuning(varno::UIContext& context, varno::PBRCompositor& compositor);

    float globalIntensity = 1; // with a fixed factor of 1.4, scales every value below
    float light1Intensity = 1;
    float light1Rgb[3] = {0.168f, 0.168f, 0.168f};
    float light2Intensity = 1;
    float light2Direction[3] = {-0.5f, 1.0f, 0.23f}; // normalised when applied
    float light2Rgb[3] = {0.3116f, 0.3116f, 0.3936f};
    float light3Intensity = 1;
    float light3Direction[3] = {0, 1, 0.1f};
    float light3Rgb[3] = {0.12f, 0.12f, 0.12f};
    float ambient = 0.03f;
    float skybox = 0.4f;

    /// The values as the compositor receives them.
    PBRLighting lighting() const noexcept;

    bool contains(int x, int y) override;
    void onDrawPBR(varno::ImageRef<varno::RGBA> diffuse, varno::ImageRef<varno::L16> depth,
                   varno::ImageRef<varno::RGBA> material,
                   std::span<const varno::box2i> dirtyRects) override;

private:
    varno::PBRCompositor& target;
};

} // namespace halvex
