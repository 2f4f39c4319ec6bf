#pragma once

#include "canvas/canvas.h"
#include "client/discrete_parameter.h"
#include "client/float_parameter.h"
#include "gui/ui_element.h"
#include "widgets/param_binding.h"

#include <array>

namespace velmora {

/// The small frequency plot beside the Weighting selector: glowing bars from 20 Hz to 20 kHz
/// showing how strongly the transient detector listens to each frequency, that is the chosen
/// weighting summed by power with the bass path at the "Detector Bass" level. It draws into the
/// PBR diffuse map, so the bars are lit and glow.
///
/// The parameters must outlive the display. It redraws when either of them changes, from any
/// thread; it reads their values when it draws, on the GUI's drawing threads.
class WeightDisplay final : public varno::UIElement {
public:
    /// Bins 0 to 128 of a 256-point spectrum at 44.1 kHz.
    static constexpr int binCount = 129;

    WeightDisplay(varno::UIContext& context, varno::FloatParameter& detectorBassDb,
                  varno::IntegerParameter& weighting);

    /// Rebuilds the curve from the parameters' present values.
    void recomputeWeights() noexcept;
    /// The curve at `frequency` Hz, in dB, interpolated between bins.
    float pickWeight(float frequency) const noexcept;

    void onDrawPBR(varno::ImageRef<varno::RGBA> diffuse, varno::ImageRef<varno::L16> depth,
                   varno::ImageRef<varno::RGBA> material,
                   std::span<const varno::box2i> dirtyRects) override;

private:
    varno::FloatParameter& detectorBass;
    varno::IntegerParameter& weightingChoice;
    std::array<float, binCount> weights{}; // dB
    varno::Canvas canvas;
    // Last, so that they register after the display is built and leave before it is torn down.
    varno::ParamBinding<WeightDisplay> weightingBinding{*this, weightingChoice};
    varno::ParamBinding<WeightDisplay> bassBinding{*this, detectorBass};
};

} // namespace velmora
